/*
 * Checks the life of a notification banner: setup fills it from a JSON record, play_entrance fades
 * and slides it in with one sound, a timer starts the exit after 4500 ms, and the end of the exit
 * emits banner_finished and frees the widget. The fixture writes translations, characters and
 * pictures into the test roots before a banner looks them up. Simulated time moves through
 * env.advance, so the tests can stop one millisecond before a deadline and look at the banner
 * there.
 */
#include "ui/push_banner.h"

#include "core/i18n.h"
#include "support/recording_audio_backend.h"
#include "platform/color_util.h"
#include "platform/widgets/transform_effect.h"
#include "support/ui_env.h"
#include "ui/cover_picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>

namespace {

json::object record(const char* app, const char* item, const char* second, const char* title, const char* body) {
    json::object r;
    r["app_id"] = app;
    r["dialogue_id"] = item;
    r["character_id"] = second;
    r["title"] = title;
    r["body"] = body;
    return r;
}

class PushBannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio = RecordingAudioBackend::install(*env.engine);
        env.roots.write_packaged("assets/free/global/sfx/notif_soft.ogg", "ogg");
        env.roots.write_packaged("data/translations/es.json", R"({"app.messaging": "Mensajes", "app.email": "Correo"})");
        env.roots.write_packaged("data/free/characters/vivav.json", R"({"display_name": "Vivav", "avatar": "asset:avatar_vivav"})");
        // nobody has no avatar key and broken names an asset that the manifest below lacks; the
        // two cases must end differently, with the messaging icon and with no picture.
        env.roots.write_packaged("data/free/characters/nobody.json", R"({"display_name": "Nobody"})");
        env.roots.write_packaged("data/free/characters/broken.json", R"({"display_name": "Broken", "avatar": "asset:missing"})");
        env.roots.write_packaged("data/free/config/asset_manifest.json",
                                 R"({"assets": {"avatar_vivav": {"file": "characters/vivav/avatar.png", "media_type": "image"}}})");
        picture(env.roots.packaged() + "/assets/free/characters/vivav/avatar.png", Qt::red);
        picture(env.roots.packaged() + "/assets/free/global/ui/app_icons/messaging.png", Qt::green);
        Engine::i18n()->start();
        layer.resize(400, 700);
        layer.show();
    }

    // The parent folder is made first, because QImage::save creates none and would just return
    // false. The 8 x 8 fill is a single colour, so one pixel tells which file was loaded.
    static void picture(const QString& path, Qt::GlobalColor colour) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        image.save(path);
    }
    // The layer owns the banner as its Qt parent, so tests use the raw pointer and free nothing.
    // setup comes before show, and offset becomes the top edge of the banner.
    PushBanner* banner(const json::object& r, int offset = 16) {
        auto* b = new PushBanner(&layer);
        b->setup(r, offset);
        b->show();
        return b;
    }
    static QColor picture_colour(PushBanner* b) {
        // No picture gives an invalid QColor, which equals neither red nor green, so the
        // comparison fails without touching a null label.
        return b->picture() ? b->picture()->pixmap().toImage().pixelColor(4, 4) : QColor();
    }

    // Members are destroyed in reverse order: layer and the banners in it go before the
    // environment they were built on.
    UiEnv env;
    RecordingAudioBackend* audio = nullptr;
    QWidget layer;
};

TEST_F(PushBannerTest, BuildsAcrossTheTopWithAppNameTitleAndTwoBodyLines) {
    PushBanner* b = banner(record("messaging", "d1", "vivav", "Vivav", "one\ntwo\nthree"), 34);
    EXPECT_EQ(b->objectName(), "PushBanner");
    // 12 pixels stay free on either side: 400 - 24 = 376 wide, then 476 once the layer is 500.
    EXPECT_EQ(b->geometry(), QRect(12, 34, 400 - 24, 72));
    EXPECT_TRUE(b->text().isEmpty());
    // The name is looked up as app.messaging, gives Mensajes, and is then put in capitals.
    EXPECT_EQ(b->app_label()->text(), "MENSAJES");
    EXPECT_EQ(b->title_label()->text(), "Vivav");
    EXPECT_EQ(b->body_text(), "one\ntwo");
    layer.resize(500, 700);  // anchored: follows its layer
    EXPECT_EQ(b->geometry(), QRect(12, 34, 500 - 24, 72));
    // Every control inside lets the pointer through to the banner.
    for (QWidget* w : b->findChildren<QWidget*>()) {
        EXPECT_TRUE(w->testAttribute(Qt::WA_TransparentForMouseEvents)) << qPrintable(w->objectName());
    }
}

TEST_F(PushBannerTest, AppNameKeysAndPictureChoice) {
    EXPECT_EQ(PushBanner::app_name_key("spy"), "app.spy");
    EXPECT_EQ(PushBanner::app_name_key("pov"), "pov");
    EXPECT_EQ(banner(record("pov", "", "", "t", "b"))->app_label()->text(), "POV");
    // The avatar of the character; one without avatar shows the messaging icon; one whose
    // avatar does not load shows nothing.
    EXPECT_EQ(picture_colour(banner(record("messaging", "d", "vivav", "t", "b"))), QColor(Qt::red));
    EXPECT_EQ(picture_colour(banner(record("messaging", "d", "nobody", "t", "b"))), QColor(Qt::green));
    EXPECT_EQ(banner(record("messaging", "d", "broken", "t", "b"))->picture(), nullptr);
    EXPECT_EQ(banner(record("email", "m", "", "t", "b"))->picture(), nullptr);  // no email icon file
    PushBanner* empty = banner(record("", "", "", "", ""));
    EXPECT_EQ(empty->app_label()->text(), "");
    EXPECT_EQ(empty->picture(), nullptr);
    EXPECT_EQ(empty->title_label()->text(), "");
}

TEST_F(PushBannerTest, EntranceSlidesInPlaysThePopAndLeavesAfterFourAndAHalfSeconds) {
    PushBanner* b = banner(record("email", "m1", "", "Mail", "Hi"));
    const QPointer<PushBanner> guard(b);
    int finished = 0;
    QObject::connect(b, &PushBanner::banner_finished, [&finished] { ++finished; });
    b->play_entrance();
    TransformEffect* fx = TransformEffect::find(b);
    ASSERT_NE(fx, nullptr);
    EXPECT_DOUBLE_EQ(fx->opacity(), 0.0);
    EXPECT_EQ(fx->offset(), QPointF(0, -16));
    ASSERT_EQ(audio->one_shots.size(), 1);
    EXPECT_TRUE(audio->one_shots.first().path.endsWith("global/sfx/notif_soft.ogg"));
    env.advance(110);
    EXPECT_NEAR(fx->opacity(), 0.5, 0.05);
    env.advance(120);
    EXPECT_DOUBLE_EQ(fx->opacity(), 1.0);
    EXPECT_EQ(fx->offset(), QPointF(0, 0));
    // 110 + 120 = 230 ms have passed, so this reaches 4499 ms, the last moment before the exit
    // begins at 4500.
    env.advance(4500 - 230 - 1);
    EXPECT_FALSE(b->is_exiting());
    env.advance(1);
    EXPECT_TRUE(b->is_exiting());
    // The fade is over 150 ms into the exit, yet banner_finished has not come; it follows by 310
    // ms, with the banner 8 pixels higher.
    env.advance(150);
    EXPECT_DOUBLE_EQ(fx->opacity(), 0.0);
    EXPECT_EQ(finished, 0);
    env.advance(160);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(fx->offset(), QPointF(0, -8));
    UiEnv::flush_deletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(finished, 1);
}

TEST_F(PushBannerTest, RefreshRestartsTheTimerAndIsRefusedOnceLeaving) {
    PushBanner* b = banner(record("messaging", "d1", "vivav", "Vivav", "first"));
    b->play_entrance();
    // 500 ms before the exit is due. The refresh sets the count back to zero, so the exit moves to
    // 4000 + 4500 = 8500 ms.
    env.advance(4000);
    ASSERT_TRUE(b->update_content(record("messaging", "d2", "vivav", "Vivav 2", "second")));
    EXPECT_EQ(b->title_label()->text(), "Vivav 2");
    EXPECT_EQ(b->body_text(), "second");
    EXPECT_EQ(rec::text(b->notification_data(), "dialogue_id"), "d2");
    EXPECT_EQ(audio->one_shots.size(), 1);  // no sound on a refresh
    env.advance(4499);
    EXPECT_FALSE(b->is_exiting());  // 8.499 s after the entrance
    env.advance(1);
    EXPECT_TRUE(b->is_exiting());
    // A leaving banner answers false and keeps its old content, so the caller learns that this
    // record was not taken.
    EXPECT_FALSE(b->update_content(record("messaging", "d3", "vivav", "Late", "late")));
    EXPECT_EQ(b->title_label()->text(), "Vivav 2");
}

TEST_F(PushBannerTest, WithoutSlideItIsOpaqueAtOnceStillSoundsAndLeavesAtOnce) {
    env.set_variable("settings:fx_slide", false);
    PushBanner* b = banner(record("email", "m1", "", "Mail", "Hi"));
    int finished = 0;
    QObject::connect(b, &PushBanner::banner_finished, [&finished] { ++finished; });
    b->play_entrance();
    EXPECT_DOUBLE_EQ(TransformEffect::find(b)->opacity(), 1.0);
    EXPECT_EQ(audio->one_shots.size(), 1);
    // Without slide the exit takes no time: banner_finished comes with the 4500 ms timer, where
    // the animated exit needs up to 310 ms more.
    env.advance(4500);
    EXPECT_EQ(finished, 1);
    b->play_exit();  // a second exit changes nothing
    EXPECT_EQ(finished, 1);
}

TEST_F(PushBannerTest, ExitDuringTheEntranceStartsFromWhereTheBannerIs) {
    PushBanner* b = banner(record("email", "m1", "", "Mail", "Hi"));
    b->play_entrance();
    env.advance(110);
    TransformEffect* fx = TransformEffect::find(b);
    const double opacity = fx->opacity();
    const QPointF offset = fx->offset();
    ASSERT_GT(opacity, 0.3);
    b->play_exit();
    env.advance(16);
    EXPECT_LT(fx->opacity(), opacity);  // fading out, not in
    EXPECT_EQ(fx->offset(), offset);    // the entrance's slide stopped
    env.advance(300);
    EXPECT_TRUE(b->is_finished());
    // The exit slides 8 pixels up from the offset it found. Had the entrance stopped at -6, the
    // end would be -14, not -8.
    EXPECT_EQ(fx->offset(), offset - QPointF(0, 8));
}

}  // namespace

// What shows through the banner once it has come in: its panel is drawn at 96 % over what
// lies below, so a white screen under it lightens the dark panel by a few steps only.
TEST_F(PushBannerTest, AfterTheEntranceThePanelIsNearlyOpaqueOverTheScreenBelow) {
    layer.setObjectName(QStringLiteral("Below"));
    layer.setAttribute(Qt::WA_StyledBackground, true);
    layer.setStyleSheet(QStringLiteral("#Below { background: white; }"));
    PushBanner* b = banner(record("email", "m1", "", "Mail", "Hi"));
    b->play_entrance();
    env.advance(PushBanner::ENTRANCE_MS + 50);
    const QImage shot = layer.grab().toImage();
    // A point inside the panel away from its texts and corners: the right end of the banner.
    const QColor seen = shot.pixelColor(b->geometry().right() - 30, b->geometry().center().y());
    const QColor panel = ColorUtil::rgb(0.12, 0.12, 0.16);
    // For red this gives 0.96 * 0.12 * 255 + 0.04 * 255 = about 39.6, against 30.6 for the panel
    // alone. The gap is wider than the tolerance of 3, so a fully opaque panel fails too.
    const auto expected = [](double panel_channel) { return 0.96 * panel_channel * 255 + 0.04 * 255; };
    EXPECT_NEAR(seen.red(), expected(panel.redF()), 3);
    EXPECT_NEAR(seen.green(), expected(panel.greenF()), 3);
    EXPECT_NEAR(seen.blue(), expected(panel.blueF()), 3);
}
