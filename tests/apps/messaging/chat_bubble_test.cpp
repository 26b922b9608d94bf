/*
 * Checks chat bubbles one at a time, built straight in the fixture's window without a running
 * conversation. Each test makes a bubble, calls setup() and then reads its child widgets, colours,
 * sizes or drawn pixels. Tests about holding and entrances move the manual clock with advance(),
 * so their timings are exact. The media viewer is reached through a static call, so a test that
 * opens it dismisses it again before going on.
 */
#include "chat_fixture.h"

#include "ui/round_avatar.h"
#include "platform/color_util.h"
#include "platform/user_preferences.h"
#include "platform/widgets/gesture_filter.h"
#include "platform/widgets/picture_box.h"
#include "platform/widgets/transform_effect.h"
#include "ui/media_inspector.h"

#include <QCoreApplication>
#include <QLabel>

using BubbleTest = ChatFixture;

namespace {

// The parent owns the bubble, so tests need not delete it. It has a size but no content until
// setup() is called.
ChatBubble* make(QWidget* parent) {
    auto* b = new ChatBubble(parent);
    b->resize(400, 80);
    return b;
}

}  // namespace

TEST_F(BubbleTest, SidesSenderLabelAndAvatar) {
    const QString avatar = picture(QStringLiteral("avatars/vivav.png"));
    ChatBubble* player = make(window.get());
    player->setup(QStringLiteral("player"), QStringLiteral("hola"), {}, true, {}, {}, avatar);
    // isVisibleTo() asks whether the child would show if the bubble itself were shown, so no
    // show() is needed here.
    EXPECT_TRUE(player->findChild<QWidget*>(QStringLiteral("LeftSpacer"))->isVisibleTo(player));
    EXPECT_FALSE(player->findChild<QWidget*>(QStringLiteral("RightSpacer"))->isVisibleTo(player));
    EXPECT_FALSE(player->avatar()->isVisibleTo(player)) << "a player bubble never shows an avatar";
    EXPECT_FALSE(player->sender_label()->isVisibleTo(player));

    ChatBubble* other = make(window.get());
    other->setup(QStringLiteral("vivav_rerera"), QStringLiteral("hola"), {}, false, {}, {}, avatar);
    EXPECT_FALSE(other->findChild<QWidget*>(QStringLiteral("LeftSpacer"))->isVisibleTo(other));
    EXPECT_TRUE(other->avatar()->isVisibleTo(other));
    EXPECT_TRUE(other->avatar()->has_picture());
    EXPECT_DOUBLE_EQ(other->avatar()->mask_radius(), 0.44);
    // This id matches no character the fixture wrote, and the label falls back to the id with its
    // first letter in upper case.
    EXPECT_EQ(other->sender_label()->text(), QStringLiteral("Vivav_rerera"));

    ChatBubble* missing = make(window.get());
    missing->setup(QStringLiteral("vivav"), QStringLiteral("x"), {}, false, {}, {}, QStringLiteral("res://assets/none.png"));
    EXPECT_FALSE(missing->avatar()->isVisibleTo(missing)) << "an avatar that does not load stays hidden";
}

TEST_F(BubbleTest, PanelAndTextColoursFallBackInOrder) {
    struct Case {
        bool player;
        const char* bubble;
        const char* bubble_text;
        const char* text;
        QColor panel;
        QColor message;
    };
    // An invalid QColor as the message colour means that it is not checked. In the third row the
    // bubble's own text colour wins over the general one. In the fourth neither bubble colour can
    // be parsed, so the panel takes the slate default and the text takes #0000ff.
    const Case cases[] = {
        {true, "", "", "", ChatBubble::player_blue(), QColor()},
        {false, "", "", "", ChatBubble::other_slate(), QColor()},
        {false, "#ff0000", "#00ff00", "#0000ff", QColor(255, 0, 0), QColor(0, 255, 0)},
        {false, "not-a-colour", "zzz", "#0000ff", ChatBubble::other_slate(), QColor(0, 0, 255)},
        {true, "#12345680", "", "#ffffff", ColorUtil::rgb(0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 0x80 / 255.0), QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        ChatBubble* b = make(window.get());
        b->setup(c.player ? "player" : "vivav", "texto", {}, c.player, c.text, {}, {}, c.bubble, c.bubble_text);
        EXPECT_EQ(b->panel_color(), c.panel) << c.bubble;
        if (c.message.isValid()) EXPECT_EQ(b->message_text_color(), c.message) << c.bubble_text;
    }
    // A recolour replaces the override and falls back to the colour given at setup.
    ChatBubble* b = make(window.get());
    b->setup("vivav", "x", {}, false, "#0000ff", {}, {}, "#ff0000", "#00ff00");
    // The empty second argument drops #00ff00, which leaves the #0000ff that setup() received as
    // the general text colour.
    b->set_bubble_colors("#00ffff", "");
    EXPECT_EQ(b->panel_color(), QColor(0, 255, 255));
    EXPECT_EQ(b->message_text_color(), QColor(0, 0, 255));
    b->set_bubble_colors();
    EXPECT_EQ(b->panel_color(), ChatBubble::other_slate());
    ChatBubble fresh(nullptr);
    fresh.set_bubble_colors("#ff0000");
    EXPECT_FALSE(fresh.panel_color().isValid()) << "nothing happens before setup";
}

TEST_F(BubbleTest, PanelWidthCountsCodePoints) {
    struct Case {
        QString text;
        bool large;
        int width;
    };
    const QString emoji = QString::fromUtf8("😀");  // one code point, two UTF-16 units
    // The widths fit 11 px a character, times 1.35 for large text, held between 120 and 360: 20
    // characters give 220 or 297, 5 give 120 instead of 55, and 25 large ones give 360 instead of
    // 371. The 20 emoji are 40 UTF-16 units, so counting units would give 360 where 220 is
    // expected.
    const Case cases[] = {
        {QStringLiteral("hola!"), false, 120},
        {QString(20, QChar(u'a')), false, 220},
        {QString(40, QChar(u'a')), false, 360},
        {emoji.repeated(20), false, 220},
        {QString(20, QChar(u'a')), true, 297},
        {QString(25, QChar(u'a')), true, 360},
    };
    for (const Case& c : cases) {
        // Set before setup(), as the width is expected to follow the preference in force when the
        // text is set.
        Engine::user_preferences()->set_large_text(c.large);
        ChatBubble* b = make(window.get());
        b->setup("vivav", c.text);
        EXPECT_EQ(b->panel()->minimumWidth(), c.width) << c.text.size() << (c.large ? " large" : "");
    }
    Engine::user_preferences()->set_large_text(false);
}

TEST_F(BubbleTest, MediaKinds) {
    const QString photo = picture(QStringLiteral("media/photo.png"));
    // The bytes are no playable video, yet the tile must appear: what counts here is that the file
    // exists.
    roots.write_packaged(QStringLiteral("assets/media/clip.ogv"), "not a real video");
    ChatBubble* image = make(window.get());
    image->setup("vivav", "mira", photo);
    EXPECT_TRUE(image->picture()->isVisibleTo(image));
    EXPECT_FALSE(image->picture()->pixmap().isNull());
    EXPECT_EQ(image->findChild<QWidget*>(QStringLiteral("MediaPlaceholder")), nullptr);

    ChatBubble* video = make(window.get());
    video->setup("vivav", "", QStringLiteral("res://assets/media/clip.ogv"));
    EXPECT_TRUE(video->picture()->isVisibleTo(video)) << "a video that exists shows its tile";
    EXPECT_TRUE(video->picture()->property(ChatBubble::VIDEO_PROPERTY).toBool());
    EXPECT_FALSE(video->picture()->pixmap().isNull());
    EXPECT_EQ(video->findChild<QWidget*>(QStringLiteral("MediaPlaceholder")), nullptr) << "an existing video is not missing";
    EXPECT_EQ(video->findChild<QWidget*>(QStringLiteral("InlineAudioPlayer")), nullptr);
    // The window is already on screen, and Qt keeps a child added after that hidden until it is
    // shown.
    video->show();
    press(video->picture(), QPoint(5, 5));
    release(video->picture(), QPoint(5, 5));
    // Delivers whatever the release posted before the viewer is looked up.
    flush();
    auto* viewer = qobject_cast<MediaInspector*>(MediaInspector::active());
    ASSERT_NE(viewer, nullptr) << "a tap on the tile opens the viewer";
    EXPECT_EQ(viewer->media_ref(), QStringLiteral("res://assets/media/clip.ogv"));
    // Without this, the later checks could find this viewer still active.
    MediaInspector::_dismiss_active();
    flush();

    ChatBubble* gone_video = make(window.get());
    gone_video->setup("vivav", "", QStringLiteral("res://assets/media/gone.ogv"));
    EXPECT_FALSE(gone_video->picture()->isVisibleTo(gone_video));
    EXPECT_NE(gone_video->findChild<QWidget*>(QStringLiteral("MediaPlaceholder")), nullptr) << "a missing video is missing";

    ChatBubble* lost = make(window.get());
    lost->setup("vivav", "x", QStringLiteral("res://assets/media/gone.png"));
    EXPECT_NE(lost->findChild<QWidget*>(QStringLiteral("MediaPlaceholder")), nullptr);

    roots.write_packaged(QStringLiteral("assets/media/voice.wav"), "RIFF");
    ChatBubble* audio = make(window.get());
    audio->setup("vivav", "", QStringLiteral("res://assets/media/voice.wav"));
    ASSERT_NE(audio->audio_row(), nullptr);
    EXPECT_EQ(audio->audio_row()->objectName(), QStringLiteral("InlineAudioPlayer"));
    EXPECT_FALSE(audio->picture()->isVisibleTo(audio));
    // A second setup drops the audio row and shows the new media.
    audio->setup("vivav", "", photo);
    // Also runs deferred deletions, so a row dropped with deleteLater() is gone before the checks.
    flush();
    EXPECT_EQ(audio->audio_row(), nullptr);
    EXPECT_TRUE(audio->picture()->isVisibleTo(audio));
}

TEST_F(BubbleTest, LongPressReportsItsMarksOnceAndNeverFromThePicture) {
    const QString photo = picture(QStringLiteral("media/photo.png"), 200, 150);
    ChatBubble* b = make(window.get());
    b->setup("vivav", "hola", photo);
    // The signal must report exactly this id and group index.
    b->set_marks("m1", 2, false);
    b->show();
    QList<QPair<QString, int>> got;
    QObject::connect(b, &ChatBubble::long_pressed, [&](const QString& id, int g) { got << qMakePair(id, g); });

    press(b->message_label(), QPoint(2, 2));
    // Brackets the hold time: nothing may fire after 400 ms, and one signal must have fired after
    // 600 ms in all.
    advance(400);
    EXPECT_TRUE(got.isEmpty());
    advance(200);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], qMakePair(QStringLiteral("m1"), 2));
    // Holding on for another second must not repeat the signal, and neither must the release.
    advance(1000);
    release(b->message_label(), QPoint(2, 2));
    EXPECT_EQ(got.size(), 1) << "one long press emits once";

    press(b->message_label(), QPoint(2, 2));
    // A move of 28 px to the right, well past the limit of 16.
    move(b->message_label(), QPoint(30, 2));
    advance(800);
    release(b->message_label(), QPoint(30, 2));
    EXPECT_EQ(got.size(), 1) << "moving farther than 16 px stops holding";

    press(b->picture(), QPoint(5, 5));
    // The same 800 ms that would be a long press on the text still counts as a tap on the picture.
    advance(800);
    release(b->picture(), QPoint(5, 5));
    EXPECT_EQ(got.size(), 1) << "a press on the picture is no long press";
    flush();
    EXPECT_NE(MediaInspector::active(), nullptr) << "a tap on the picture opens the viewer";
    MediaInspector::_dismiss_active();
    flush();

    // This bubble gets no set_marks() call, so it has no node id to report and its group index
    // stays at -1.
    ChatBubble* plain = make(window.get());
    plain->setup("player", "sin nodo", {}, true);
    plain->show();
    bool fired = false;
    QObject::connect(plain, &ChatBubble::long_pressed, [&] { fired = true; });
    press(plain->message_label(), QPoint(2, 2));
    advance(700);
    release(plain->message_label(), QPoint(2, 2));
    EXPECT_FALSE(fired) << "a bubble without a node id never emits";
    EXPECT_EQ(b->group_index(), 2);
    EXPECT_EQ(plain->group_index(), -1);
}

TEST_F(BubbleTest, EntranceDurationsFollowThePacing) {
    struct Case {
        bool player;
        double pacing;
        int ms;
    };
    // Full pacing gives 250 ms for the player and 300 ms for others, and 0.4 scales these to 100
    // and 120. A pacing of 0 does not give 0 but 63, about a quarter of 250, so the entrance keeps
    // a minimum length.
    const Case cases[] = {{true, 1.0, 250}, {true, 0.4, 100}, {true, 0.0, 63}, {false, 1.0, 300}, {false, 0.4, 120}};
    for (const Case& c : cases) {
        ChatBubble* b = make(window.get());
        b->setup(c.player ? "player" : "vivav", "hola", {}, c.player);
        b->play_entrance(c.pacing);
        ASSERT_NE(b->entrance(), nullptr);
        EXPECT_EQ(b->entrance()->total_ms(), c.ms) << c.player << " " << c.pacing;
        TransformEffect* fx = TransformEffect::find(b);
        // The bubble must be fully transparent before the first frame, or it would flash at its
        // final look.
        EXPECT_DOUBLE_EQ(fx->opacity(), 0.0);
        // Goes 32 ms past the nominal end, because the animation can only finish on a frame.
        advance(c.ms + 32);
        EXPECT_TRUE(fx->is_identity()) << "after the entrance a live bubble looks like a rebuilt one";
    }
    set(QStringLiteral("settings:fx_fade"), false);
    // The fade setting is off by now, so even full pacing must create no animation and leave
    // nothing transparent.
    ChatBubble* still = make(window.get());
    still->setup("vivav", "x");
    still->play_entrance(1.0);
    EXPECT_EQ(still->entrance(), nullptr);
    EXPECT_TRUE(TransformEffect::find(still)->is_identity()) << "without fades the bubble shows at once";
}

TEST_F(BubbleTest, RewindHint) {
    ChatBubble* b = make(window.get());
    b->setup("vivav", "x");
    // The hint is created on first use. Switching it off later hides it but keeps the widget.
    EXPECT_EQ(b->rewind_hint(), nullptr);
    b->set_rewind_tap_hint(true);
    ASSERT_NE(b->rewind_hint(), nullptr);
    EXPECT_EQ(b->rewind_hint()->objectName(), QStringLiteral("RewindTapHint"));
    EXPECT_TRUE(b->rewind_hint()->isVisibleTo(b));
    // The fixture's translations have no entry for this key, so the label shows the key itself.
    EXPECT_EQ(b->rewind_hint()->text(), QStringLiteral("messaging.rewind_tap_hint"));
    b->set_rewind_tap_hint(false);
    EXPECT_FALSE(b->rewind_hint()->isVisibleTo(b));
}

// The panel's corners as drawn: 16 px round, but for the bottom right of a player bubble,
// which is 4 px, whether or not the bubble shows a time.
TEST_F(BubbleTest, CornersAreRoundButThePlayersTailWithOrWithoutATime) {
    struct Case {
        bool player;
        const char* time;
    };
    for (const Case& c : {Case{true, "00:01"}, Case{true, ""}, Case{false, "00:01"}, Case{false, ""}}) {
        SCOPED_TRACE(std::string(c.player ? "player " : "other ") + c.time);
        ChatBubble* b = make(window.get());
        b->setup(c.player ? QStringLiteral("player") : QStringLiteral("vivav"), QStringLiteral("Voy, dame un minuto."),
                 {}, c.player, {}, QLatin1String(c.time));
        b->show();
        QCoreApplication::processEvents();
        // The panel's place in window coordinates, since the picture is taken of the window and so
        // includes what lies behind the cut corners.
        const QRect panel(b->panel()->mapTo(window.get(), QPoint(0, 0)), b->panel()->size());
        const QImage shot = window->grab(panel).toImage();
        const QColor fill = b->panel_color();
        // rgb() leaves the alpha out, so only the colour itself is compared.
        const auto is_fill = [&](int x, int y) { return shot.pixelColor(x, y).rgb() == fill.rgb(); };
        const int r = shot.width() - 1;
        const int d = shot.height() - 1;
        // The panel must be taller than two radii, or the upper and lower curves would meet and
        // the corner samples would mean nothing.
        ASSERT_GT(d, 2 * ChatBubble::RADIUS);
        EXPECT_TRUE(is_fill(shot.width() / 2, d / 2));
        // The samples lie 2 px in from each edge. In a 16 px corner that point is 14 px from the
        // curve's centre on both axes, about 19.8 px away, so it is outside the fill. In a 4 px
        // corner it is about 2.8 px away, so it is inside.
        EXPECT_FALSE(is_fill(2, 2));
        EXPECT_FALSE(is_fill(r - 2, 2));
        EXPECT_FALSE(is_fill(2, d - 2));
        EXPECT_EQ(is_fill(r - 2, d - 2), c.player) << "the player's tail";
        // Every bubble starts at the window's top left, so one left behind could show through the
        // next one's cut corners.
        delete b;
    }
}
