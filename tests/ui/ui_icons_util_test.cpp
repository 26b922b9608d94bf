/*
 * Checks how icon ids become pictures or glyphs on real widgets. An id is looked up in
 * ui_icons.json and its file loaded from the packaged ui folder; without a usable file a text
 * glyph takes its place, and some ids have no glyph either. The button, status row and icon rect
 * helpers build on that lookup. Pictures are cached until the content loader reports a change, so
 * tests that rewrite a file also touch it and notify the loader. Tests outside the fixture run
 * without an engine or with the sample data.
 */
#include "ui/ui_icons_util.h"

#include "core/content_loader.h"
#include "platform/color_util.h"
#include "platform/widgets/picture_box.h"
#include "platform/widgets/transform_effect.h"
#include "support/ui_env.h"
#include "ui/press_fx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// A button that can tell how many slots listen to its clicked signal.
class CountingButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // receivers is protected in QObject, so a subclass is needed to call it. It takes the signal
    // as a SIGNAL string.
    int click_receivers() const { return receivers(SIGNAL(clicked(bool))); }
};

class IconsFixture : public ::testing::Test {
protected:
    void write_registry(const QByteArray& json) {
        registry_path = env.roots.write_packaged("data/free/config/ui_icons.json", json);
    }
    QString write_icon(const QString& relative, const QColor& color, QSize size = QSize(24, 24)) {
        const QString path = env.roots.packaged() + "/assets/free/global/ui/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage img(size, QImage::Format_ARGB32);
        img.fill(color);
        img.save(path, "PNG");
        return path;
    }

    UiEnv env;
    QString registry_path;
};

TEST_F(IconsFixture, LooksUpImagesAndFallsBackToGlyphs) {
    // Four kinds of entry: a name with spaces around it, which are trimmed; an empty name; a file
    // that does not exist; and a path that climbs out of the ui folder.
    write_registry(R"({"icons": {"chevron_left": " icons/chevron.png ", "heart": "", "spy_eye": "missing.png",
                        "escape": "../../../../outside.png"}})");
    write_icon("icons/chevron.png", Qt::red);
    // Four steps up from assets/free/global/ui is the packaged root, so this file exists where
    // escape points. The empty answer therefore comes from the path leaving its folder, not from a
    // missing file.
    env.roots.write_packaged("outside.png", "x");

    EXPECT_TRUE(UiIconsUtil::resolve_path("chevron_left").endsWith("/assets/free/global/ui/icons/chevron.png"));
    EXPECT_TRUE(UiIconsUtil::has_icon("chevron_left"));
    EXPECT_EQ(UiIconsUtil::get_texture("chevron_left").size(), QSize(24, 24));
    EXPECT_EQ(UiIconsUtil::resolve_path("heart"), "");
    EXPECT_EQ(UiIconsUtil::resolve_path("spy_eye"), "");
    EXPECT_EQ(UiIconsUtil::resolve_path("escape"), "");
    EXPECT_FALSE(UiIconsUtil::has_icon("not_registered"));

    EXPECT_EQ(UiIconsUtil::emoji_fallback("spy_eye"), QString::fromUcs4(U"\U0001F441"));
    EXPECT_EQ(UiIconsUtil::emoji_fallback("chevron_left"), QString(QChar(0x2039)));
    EXPECT_EQ(UiIconsUtil::emoji_fallback("heart"), "");
}

TEST_F(IconsFixture, ButtonIconOrGlyph) {
    write_registry(R"({"icons": {"send": "send.png"}, "defaults": {"secondary_modulate": [1, 0, 0, 0.5]}})");
    write_icon("send.png", Qt::green, QSize(40, 20));

    QPushButton with("old text");
    // The result tells whether a picture was set. 40 x 20 fitted into a width of 20 gives 20 x 10,
    // and the final true asks for the secondary tint, here red at 0.5, whose alpha 127.5 rounds to
    // 128, 0x80.
    EXPECT_TRUE(UiIconsUtil::apply_button_icon(&with, "send", 20, true));
    EXPECT_EQ(with.text(), "");
    EXPECT_FALSE(with.icon().isNull());
    EXPECT_EQ(with.iconSize(), QSize(20, 10));  // not stretched, at most 20 wide
    ASSERT_NE(TransformEffect::find(&with), nullptr);
    EXPECT_EQ(ColorUtil::to_hex_alpha(TransformEffect::find(&with)->tint()), "#FF000080");

    // heart has neither image nor glyph: no text, the old icon stays.
    QPushButton heart("old");
    QPixmap dot(4, 4);
    dot.fill(Qt::magenta);
    const QIcon old(dot);
    heart.setIcon(old);
    EXPECT_FALSE(UiIconsUtil::apply_button_icon(&heart, "heart"));
    EXPECT_EQ(heart.text(), "");
    EXPECT_EQ(heart.icon().cacheKey(), old.cacheKey());
    EXPECT_EQ(TransformEffect::find(&heart), nullptr);

    QPushButton glyph;
    EXPECT_FALSE(UiIconsUtil::apply_button_icon(&glyph, "audio_play"));
    EXPECT_EQ(glyph.text(), QString(QChar(0x25B6)));
}

TEST_F(IconsFixture, SecondaryTintFallsBackOnBadDefaults) {
    // White at 0.6: 0.6 * 255 = 153.
    const QColor dflt(255, 255, 255, 153);
    write_registry(R"({"icons": {}})");
    EXPECT_EQ(UiIconsUtil::secondary_modulate(), dflt);
    // One list too short, one value of the wrong type, one list with a string inside: each is
    // rejected as a whole, so the good numbers in a bad list are not used in part.
    for (const char* bad : {R"({"defaults": {"secondary_modulate": [1, 1, 1]}})",
                            R"({"defaults": {"secondary_modulate": "white"}})",
                            R"({"defaults": {"secondary_modulate": [1, "a", 1, 1]}})"}) {
        write_registry(bad);
        // The path is the same in every round. Touching the file and clearing the cache make the
        // loader read the new text and not answer from an earlier round.
        TestRoots::touch(registry_path, 10);
        Engine::content_loader()->clear_cache();
        EXPECT_EQ(UiIconsUtil::secondary_modulate(), dflt) << bad;
    }
}

TEST_F(IconsFixture, BackButtonShowsTheChevronOnlyAndClicksOnce) {
    CountingButton glyph_button;
    // No registry is written yet, so the chevron is a glyph. The label text is dropped, leaving
    // the glyph and a space.
    UiIconsUtil::apply_back_button(&glyph_button, "Back to inbox");
    EXPECT_EQ(glyph_button.text(), QString(QChar(0x2039)) + " ");
    EXPECT_TRUE(PressFx::is_attached(&glyph_button));
    EXPECT_EQ(PressFx::press_scale(&glyph_button), PressFx::ICON_PRESS_SCALE);
    // Counted after the first styling; later calls may change the text but must not connect the
    // click again, or one click would be handled twice.
    const int listeners = glyph_button.click_receivers();
    UiIconsUtil::apply_back_button(&glyph_button, "again");
    UiIconsUtil::apply_icon_label_button(&glyph_button, "send", "Send");
    EXPECT_EQ(glyph_button.click_receivers(), listeners);
    EXPECT_EQ(glyph_button.text(), QString(QChar(0x27A4)) + " Send");
    glyph_button.click();  // no sound device here: the click must stay harmless

    write_registry(R"({"icons": {"chevron_left": "chevron.png"}})");
    write_icon("chevron.png", Qt::white);
    QPushButton image_button;
    auto* stray = new QLabel("stray child", &image_button);
    QPointer<QLabel> stray_guard(stray);
    UiIconsUtil::apply_back_button(&image_button, "Back");
    EXPECT_EQ(image_button.text(), "");
    EXPECT_FALSE(image_button.icon().isNull());
    // Removal may be deferred, so the deletes are flushed before the guard is read.
    UiEnv::flush_deletes();
    EXPECT_TRUE(stray_guard.isNull());  // child controls are freed
}

TEST_F(IconsFixture, StatusRowKeepsItsBatteryLabel) {
    write_registry(R"({"icons": {"status_wifi": "wifi.png"}})");
    write_icon("wifi.png", Qt::white);
    QWidget row;
    new QHBoxLayout(&row);
    auto* first = new QLabel();
    UiIconsUtil::setup_status_row(&row, first);
    EXPECT_EQ(first->text(), "85%");
    EXPECT_EQ(first->textFormat(), Qt::PlainText);

    // Again with the label already in the row: it is kept, not freed.
    UiIconsUtil::setup_status_row(&row, first);
    UiEnv::flush_deletes();
    EXPECT_EQ(first->parentWidget(), &row);
    auto* second = new QLabel();
    // second replaces first, which is no longer among the row's children afterwards; do not use
    // first past this point.
    UiIconsUtil::setup_status_row(&row, second);
    UiEnv::flush_deletes();

    // Both counts are checked, since a widget can leave the layout and still be a child of the
    // row. Direct children are enough: parts nested inside an icon do not count.
    const auto children = row.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(children.size(), 4);
    EXPECT_EQ(row.layout()->count(), 4);
    EXPECT_EQ(row.layout()->itemAt(3)->widget(), second);
    EXPECT_NE(qobject_cast<PictureBox*>(row.layout()->itemAt(1)->widget()), nullptr);
    auto* signal = qobject_cast<QLabel*>(row.layout()->itemAt(0)->widget());
    ASSERT_NE(signal, nullptr);
    EXPECT_EQ(signal->text(), QString::fromUcs4(U"\U0001F4F6"));
    EXPECT_EQ(signal->font().pixelSize(), 14);
    EXPECT_NE(TransformEffect::find(signal), nullptr);  // tinted as secondary
}

TEST_F(IconsFixture, IconRectsAndSmallPieces) {
    write_registry(R"({"icons": {"wallpaper": "wide.png"}})");
    write_icon("wide.png", Qt::white, QSize(32, 16));
    std::unique_ptr<QWidget> picture(UiIconsUtil::make_icon_rect("wallpaper", 16));
    auto* box = qobject_cast<PictureBox*>(picture.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->minimumHeight(), 16);
    EXPECT_EQ(box->minimumWidth(), 32);  // width follows height in the picture's aspect
    // Shown first, because Qt delays resize events for hidden widgets. At height 30 the 2:1
    // picture needs 60.
    box->show();
    box->resize(64, 30);
    EXPECT_EQ(box->minimumWidth(), 60);

    std::unique_ptr<QWidget> empty(UiIconsUtil::make_icon_rect("heart"));
    auto* label = qobject_cast<QLabel*>(empty.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "");

    std::unique_ptr<QWidget> dot(UiIconsUtil::make_typing_dot(6.0, 0.5));
    EXPECT_EQ(dot->minimumSize(), QSize(6, 6));
    // The markup in the name must appear as typed, so the label is set to plain text.
    std::unique_ptr<QWidget> legend(UiIconsUtil::make_legend_entry("<b>route</b>", Qt::red, 11));
    auto* text = legend->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_EQ(text->font().pixelSize(), 11);
}

TEST_F(IconsFixture, ChangedIconFileIsLoadedAgainAfterContentChanged) {
    write_registry(R"({"icons": {"notify": "bell.png"}})");
    const QString path = write_icon("bell.png", Qt::red);
    EXPECT_EQ(QColor(UiIconsUtil::get_texture("notify").toImage().pixel(1, 1)), QColor(Qt::red));
    write_icon("bell.png", Qt::blue);
    TestRoots::touch(path, 10);
    // Still the cached picture until the content loader reports a change.
    EXPECT_EQ(QColor(UiIconsUtil::get_texture("notify").toImage().pixel(1, 1)), QColor(Qt::red));
    // Emitted by hand, without check_for_changes, so the test depends on the signal alone.
    emit Engine::content_loader()->content_changed();
    EXPECT_EQ(QColor(UiIconsUtil::get_texture("notify").toImage().pixel(1, 1)), QColor(Qt::blue));
}

TEST_F(IconsFixture, RegistryEditsTakeEffectForUncachedIds) {
    write_registry(R"({"icons": {}})");
    write_icon("bell.png", Qt::red);
    // This lookup fails before the entry exists. A miss must not be remembered past the edit, or
    // notify would stay without an icon.
    EXPECT_FALSE(UiIconsUtil::has_icon("notify"));
    write_registry(R"({"icons": {"notify": "bell.png"}})");
    TestRoots::touch(registry_path, 10);
    Engine::content_loader()->check_for_changes();
    EXPECT_TRUE(UiIconsUtil::has_icon("notify"));
}

// No engine exists here: the registry is empty and the tint and glyph come from built-in values.
TEST(UiIconsUtilNoEngine, EverythingFallsBack) {
    EXPECT_TRUE(UiIconsUtil::get_registry().empty());
    EXPECT_FALSE(UiIconsUtil::has_icon("send"));
    EXPECT_EQ(UiIconsUtil::secondary_modulate(), ColorUtil::rgb(1, 1, 1, 0.6));
    QPushButton b;
    EXPECT_FALSE(UiIconsUtil::apply_button_icon(&b, "send"));
    EXPECT_EQ(b.text(), QString(QChar(0x27A4)));
}

TEST(UiIconsUtilStyles, SharedControlStyles) {
    QScrollArea area;
    UiIconsUtil::thin_scrollbar(&area);
    EXPECT_TRUE(area.verticalScrollBar()->styleSheet().contains("rgba(255, 255, 255, 89)"));  // grabber at 0.35
    EXPECT_TRUE(area.verticalScrollBar()->styleSheet().contains("rgba(255, 255, 255, 13)"));  // track at 0.0525
    EXPECT_TRUE(area.horizontalScrollBar()->styleSheet().contains("::add-line"));
    UiIconsUtil::cancel_scroll_drag(&area);
    UiIconsUtil::cancel_scroll_drag(nullptr);
    UiIconsUtil::style_follow_button(nullptr);
    QPushButton follow;
    UiIconsUtil::style_follow_button(&follow);
    EXPECT_TRUE(follow.styleSheet().contains(":hover"));
}

}  // namespace

namespace {

TEST(UiIconsUtilShipped, TheSampleRegistryCoversEveryIconTheKitNames) {
    TestRoots roots;
    // Declared after roots, so the engine is destroyed before the folders it reads.
    const auto engine = roots.make_sample_engine();
    const QStringList ids = {
        "status_signal", "status_wifi",   "status_battery", "nav_back",     "nav_home",          "back",
        "chevron_left",  "star_filled",   "star_outline",   "notify",       "notify_off",        "bookmark",
        "bookmark_filled", "heart",       "heart_filled",   "message_circle", "zizodu_home",     "zizodu_search",
        "zizodu_notif",  "spy_eye",       "audio_play",     "audio_pause",  "audio_rewind",      "audio_forward",
        "highlight_default", "wallpaper", "send",           "phone_missed",
    };
    for (const QString& id : ids) {
        // get_texture gives no glyph, so a null pixmap here means a missing or unreadable picture,
        // even for ids whose glyph would hide the gap in the interface.
        const QPixmap pixmap = UiIconsUtil::get_texture(id);
        EXPECT_FALSE(pixmap.isNull()) << qPrintable(id);
        EXPECT_GT(pixmap.width(), 0) << qPrintable(id);
    }
    EXPECT_EQ(ColorUtil::to_hex_alpha(UiIconsUtil::secondary_modulate()), "#FFFFFF99");
}

}  // namespace
