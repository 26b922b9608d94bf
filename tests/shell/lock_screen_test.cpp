/*
 * Boots a 420 by 860 phone shell, feeds it notifications and update manifests through the Engine's
 * managers, and reads the lock screen's widgets back by object name. Time moves in explicit steps
 * through the harness, so a test can stop halfway through a slide, a resize or a pulse and look at
 * it. The fixtures boot during SetUp. Tests that need settings, files or update information in
 * place beforehand build their own harness and boot it themselves. The last tests measure the
 * swipe hint: its wrapped height at several widths and text scales, and the contrast of its drawn
 * pixels over different wallpapers.
 */
#include "lockhome_support.h"

#include "engine/update_checker.h"
#include "platform/widgets/color_rect.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "shell/notification_card.h"
#include "ui/cover_picture.h"
#include "ui/external_links.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_text_scale.h"

#include <gtest/gtest.h>

#include <QMap>

#include <cmath>

#include <QHostAddress>
#include <QTcpServer>

#include <QLabel>
#include <QLayout>
#include <QScrollArea>

namespace {

using namespace lockhome;
using State = PhoneShell::ShellState;

// The harness is a member, so each test gets a fresh shell, and lock is only a borrowed pointer
// into it. The fatal assertion in SetUp keeps googletest from running the body with a null lock.
class LockTest : public ::testing::Test {
protected:
    LockTest() : h(QSize(420, 860), false, write_content) {}
    void SetUp() override {
        h.boot();
        lock = lock_of(h);
        ASSERT_NE(lock, nullptr);
    }
    ShellHarness h;
    LockScreen* lock = nullptr;
};

TEST_F(LockTest, WithNothingToShowTheListHoldsOnlyTheEmptyLabel) {
    EXPECT_EQ(lock->objectName(), "LockScreen");
    // These two Spanish texts are not among the translations write_content writes, so they do not
    // depend on it. The empty label below behaves differently and shows its bare key.
    EXPECT_EQ(label_text(lock, "SectionTitle"), "Notificaciones");
    EXPECT_EQ(label_text(lock, "Hint"), "Desliza hacia arriba para desbloquear");
    EXPECT_EQ(lock->clock_label()->text(), "08:00");
    EXPECT_TRUE(cards(lock).isEmpty());
    EXPECT_EQ(lock->list()->findChild<QWidget*>("UpdateCard"), nullptr);
    auto* empty = lock->list()->findChild<QLabel*>("EmptyLabel");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "lockscreen.no_notifications");  // no fallback text
    EXPECT_DOUBLE_EQ(TransformEffect::find(empty)->opacity(), 0.4);
    // No wallpaper: the veil is the opaque deepest background.
    EXPECT_FALSE(lock->wallpaper()->isVisibleTo(lock));
    EXPECT_EQ(lock->veil()->color(), PhoneThemeUtil::COLOR_BG_DEEP);
}

// The five messaging calls and one email make three groups. Vivav's group counts distinct chats,
// so chat_a, chat_b and chat_c give 3 although four calls were made. Its place is fixed by the
// first arrival at 09:05, and the refresh at 09:40 does not move it behind the email.
TEST_F(LockTest, OneCardPerChatCharacterAndPerAppInTheOrderTheyArrived) {
    notify("messaging", "chat_a", "vivav", "Vivav", "hola", "09:05");
    notify("email", "mail_1", "boss", "Factura", "Su factura\nDetalles abajo", "09:10");
    notify("messaging", "chat_b", "vivav", "Vivav", "segundo", "10:00");
    notify("messaging", "chat_c", "vivav", "Vivav", "tercero", "09:30");
    notify("messaging", "chat_a", "vivav", "Vivav", "otra vez", "09:40");  // same chat: refreshed, not counted
    notify("messaging", "chat_z", "zozeda", "Zozeda", "hey", "09:50");
    const QList<QPushButton*> list = cards(lock);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(qobject_cast<NotificationCard*>(list[0])->character_id(), "vivav");
    EXPECT_EQ(label_text(list[0], "Title"), "Vivav");
    EXPECT_EQ(label_text(list[0], "Body"), "3 mensajes nuevos");
    EXPECT_EQ(qobject_cast<NotificationCard*>(list[1])->app_id(), "email");
    EXPECT_EQ(label_text(list[1], "Title"), "Factura");
    // The second line of the mail is dropped, because a group with a single record shows the first
    // line of its body instead of a count.
    EXPECT_EQ(label_text(list[1], "Body"), "Su factura");
    EXPECT_EQ(label_text(list[2], "Body"), "hey");
    EXPECT_EQ(lock->list()->findChild<QLabel*>("EmptyLabel"), nullptr);
    EXPECT_GE(list[0]->minimumHeight(), 56);

    // Icons: the avatar in a round box, the app icon in a square one, none without a file.
    auto* avatar_box = list[0]->findChild<QWidget*>("IconBox");
    ASSERT_NE(avatar_box, nullptr);
    EXPECT_EQ(avatar_box->size(), QSize(40, 40));
    // Test pictures are filled with one flat colour, so a single pixel tells the red avatar from
    // the green messaging icon and the blue email icon.
    EXPECT_EQ(avatar_box->findChild<CoverPicture*>()->pixmap().toImage().pixelColor(2, 2), QColor(Qt::red));
    // A radius of 20 is half the 40 px side, which makes the box a circle.
    EXPECT_EQ(StyleSheet::box(avatar_box, ControlLook::NORMAL)->radius_top_left, 20);
    auto* mail_box = list[1]->findChild<QWidget*>("IconBox");
    ASSERT_NE(mail_box, nullptr);
    EXPECT_EQ(StyleSheet::box(mail_box, ControlLook::NORMAL)->radius_top_left, 4);
    // zozeda has no avatar: a messaging group with a character shows the messaging app icon.
    auto* plain = list[2]->findChild<QWidget*>("IconBox");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->findChild<CoverPicture*>()->pixmap().toImage().pixelColor(2, 2), QColor(Qt::green));

    // A tap carries the group's latest record by the clock: chat_b at 10:00.
    json::object tapped;
    // The last record added to this group was chat_a at 09:40, so picking by arrival would give
    // the wrong chat. Only a comparison of times yields chat_b.
    QObject::connect(lock, &LockScreen::notification_tapped, [&tapped](const json::object& r) { tapped = r; });
    list[0]->click();
    EXPECT_EQ(rec::text(tapped, "dialogue_id"), "chat_b");

    notifications()->clear_all();
    EXPECT_TRUE(cards(lock).isEmpty());
    EXPECT_NE(lock->list()->findChild<QLabel*>("EmptyLabel"), nullptr);
}

// The limit counts code points, not UTF-16 units: 62 emoji take 124 units and still pass whole,
// while 63 are cut to 62. The three dots come on top of the limit, so a cut text has 65
// characters. Spaces around the first line are trimmed, and an empty body stays empty without
// dots.
TEST(LockCardBody, FirstLineCutAtSixtyTwoCharacters) {
    const QString a62(62, QChar(u'a'));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two UTF-16 units
    struct Case {
        QString body;
        QString shown;
    };
    const Case cases[] = {
        {a62, a62},
        {a62 + "b", a62 + "..."},
        {"  first line  \nsecond line", "first line"},
        {emoji.repeated(62), emoji.repeated(62)},
        {emoji.repeated(63), emoji.repeated(62) + "..."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LockScreen::first_line_cut(c.body), c.shown) << qPrintable(c.body);
}

// Tries three distances: 4 px does not move the screen, 40 px moves it but slides back, and 51 px
// unlocks. Since 51 is odd, drag_up adds a last move after its 2 px steps, so the pointer really
// reaches 51 and not 50.
TEST_F(LockTest, SwipeUpUnlocksBeyondFiftyPixelsAndSlidesBackOtherwise) {
    auto unlocked = count_signal(lock, &LockScreen::unlocked);
    const QPoint start(200, 600);
    drag_up(lock, start, 4, false);
    EXPECT_EQ(lock->y(), 0);  // within the dead zone
    // The screen has not moved, so the pointer's place is computed by hand as 4 px above the
    // start.
    mouse_at(lock, QEvent::MouseButtonRelease, lock->mapToGlobal(start - QPoint(0, 4)));

    drag_up(lock, start, 40, false);
    EXPECT_EQ(lock->y(), -40);
    // The screen followed the pointer up by 40 px, so mapping the unchanged local point now gives
    // a global point 40 px higher.
    mouse_at(lock, QEvent::MouseButtonRelease, lock->mapToGlobal(start));  // where the pointer is
    EXPECT_EQ(*unlocked, 0);
    // At 100 ms the screen must be strictly between -40 and 0, and at 220 ms exactly at 0. A
    // slower or an instant return fails one of the two checks.
    h.advance(100);
    EXPECT_LT(lock->y(), 0);
    EXPECT_GT(lock->y(), -40);
    h.advance(120);
    EXPECT_EQ(lock->y(), 0);
    EXPECT_EQ(h.shell()->state(), State::LOCKED);
    // An abandoned swipe must leave no trace in the game state. The variable is still null here
    // and becomes true only after the successful swipe below.
    EXPECT_TRUE(Engine::game_state()->get_variable(LockScreen::UNLOCKED_KEY).is_null());

    drag_up(lock, start, 51);
    EXPECT_EQ(*unlocked, 1);
    EXPECT_EQ(h.shell()->state(), State::HOME);
    EXPECT_EQ(Engine::game_state()->get_variable(LockScreen::UNLOCKED_KEY), json::value(true));
    h.advance(400);
    EXPECT_FALSE(lock->isVisible());
    // Hidden, it takes no more input.
    drag_up(lock, start, 80);
    EXPECT_EQ(*unlocked, 1);
}

// The lock screen emits unlocked for all three space presses, while the shell changes state just
// once. Whatever listens to unlocked therefore has to accept repeats. Another key, such as A, adds
// no signal.
TEST_F(LockTest, SpaceUnlocksOnEveryKeyEventButTheShellActsOnce) {
    auto unlocked = count_signal(lock, &LockScreen::unlocked);
    auto states = count_signal(h.shell(), &PhoneShell::state_changed_to);
    h.press_key(Qt::Key_Space);
    h.press_key(Qt::Key_Space, true);
    h.press_key(Qt::Key_Space, true);
    EXPECT_EQ(*unlocked, 3);
    EXPECT_EQ(*states, 1);
    EXPECT_EQ(h.shell()->state(), State::HOME);
    h.press_key(Qt::Key_A);
    EXPECT_EQ(*unlocked, 3);
}

TEST_F(LockTest, ADragStartedOnACardMovesTheScreenWithoutTappingTheCard) {
    notify("email", "mail_1", "", "Factura", "Hola");
    QPushButton* card = cards(lock).value(0);
    ASSERT_NE(card, nullptr);
    int taps = 0;
    QObject::connect(lock, &LockScreen::notification_tapped, [&taps] { ++taps; });
    const QPoint on_card(card->width() / 2, card->height() / 2);
    // 30 px is past the dead zone but short of unlocking, so the card stays in reach for the
    // release that follows.
    drag_up(card, on_card, 30, false);
    EXPECT_EQ(lock->y(), -30);
    // A button clicks on release only while it is down. The drag has to lift it first, or the
    // release over the same card would count as a tap.
    EXPECT_FALSE(card->isDown());
    mouse_at(card, QEvent::MouseButtonRelease, card->mapToGlobal(on_card));
    EXPECT_EQ(taps, 0);
    // Lets the slide back finish, so that the tap below starts with the screen at 0 and the final
    // position check is about the tap alone.
    h.advance(250);
    // A plain press and release on the card is a tap (and no drag).
    mouse_at(card, QEvent::MouseButtonPress, card->mapToGlobal(on_card));
    mouse_at(card, QEvent::MouseButtonRelease, card->mapToGlobal(on_card));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(lock->y(), 0);
}

// ---- the update card ----

class UpdateCardTest : public LockTest {
protected:
    // The base SetUp comes first because it boots the shell and finds the lock screen. The version
    // 1.0 set here is what the manifests are measured against: 1.2 counts as newer, 1.0 does not.
    void SetUp() override {
        LockTest::SetUp();
        Engine::project_settings()->set(UpdateChecker::VERSION_SETTING, QStringLiteral("1.0"));
        // The opener records links instead of launching a browser. It captures this and is held
        // outside the fixture, so TearDown has to clear it before the fixture is destroyed.
        ExternalLinks::set_opener([this](const QUrl& url) {
            opened << url.toString();
            return true;
        });
    }
    void TearDown() override { ExternalLinks::set_opener(nullptr); }
    // Hands the manifest straight to the checker, so these tests need no network request.
    void offer(const char* manifest) { Engine::update_checker()->evaluate_manifest(rec::parse_object(manifest)); }
    // Looks the card up on each call, because the list is rebuilt when its content changes and a
    // pointer kept from before could refer to a widget that is gone.
    QWidget* card() const { return lock->list()->findChild<QWidget*>("UpdateCard"); }
    // Lists all named labels first and then all named buttons, so the expected lists follow that
    // order and not the order on screen. Widgets without an object name are skipped, which lets
    // the card add helpers without breaking the tests.
    QStringList body_texts() const {
        QStringList out;
        auto* body = card()->findChild<QWidget*>("Body");
        for (QLabel* l : body->findChildren<QLabel*>()) {
            if (!l->objectName().isEmpty()) out << l->objectName() + ":" + l->text();
        }
        for (QPushButton* b : body->findChildren<QPushButton*>()) {
            if (!b->objectName().isEmpty()) out << b->objectName() + ":" + b->text();
        }
        return out;
    }
    // Waits 400 ms, twice the fifth of a second the height takes to change, so callers read a card
    // at rest.
    void toggle() {
        card()->findChild<QPushButton*>("ToggleOverlay")->click();
        h.advance(400);
        h.flush();
    }
    QStringList opened;
};

// The manifest has no latest_patreon, so the expanded card lists only the public version and its
// changes. Each line of the notes becomes one bullet.
TEST_F(UpdateCardTest, PublicCardCollapsedThenExpandedWithoutEarlySections) {
    offer(R"({"latest_public": "1.2", "url_public": "https://example.org/dl", "url_patreon": "javascript:alert",
              "public_notes": "Fixes\n<b>not bold</b>"})");
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(lock->list()->layout()->itemAt(0)->widget(), card());  // first in the list
    EXPECT_EQ(label_text(card(), "Title"), "Nueva versión");
    EXPECT_EQ(label_text(card(), "Chevron"), "▼");
    EXPECT_EQ(body_texts(), QStringList{"Subtitle:Versión 1.2 disponible"});
    EXPECT_NE(lock->list()->findChild<QLabel*>("EmptyLabel"), nullptr);  // no notifications yet

    toggle();
    EXPECT_TRUE(lock->is_update_expanded());
    EXPECT_EQ(label_text(card(), "Chevron"), "▲");
    EXPECT_EQ(body_texts(), (QStringList{"SectionLabel:update_check.section_public", "Bullet:• V1.2",
                                         "SectionLabel:update_check.section_changes", "Bullet:• Fixes",
                                         "Bullet:• <b>not bold</b>", "DownloadBtn:Descargar 1.2", "PatreonBtn:Patreon"}));
    // With automatic format detection a label could render tags found in the notes. Plain text
    // keeps them as visible characters.
    EXPECT_EQ(card()->findChild<QLabel*>("Bullet")->textFormat(), Qt::PlainText);
    card()->findChild<QPushButton*>("DownloadBtn")->click();
    card()->findChild<QPushButton*>("PatreonBtn")->click();  // not http(s): refused
    // Both buttons were clicked, so a single recorded link shows that the second never reached the
    // opener.
    EXPECT_EQ(opened, QStringList{"https://example.org/dl"});

    toggle();
    EXPECT_EQ(body_texts(), QStringList{"Subtitle:Versión 1.2 disponible"});
}

// Version 1.3 is above the public 1.2, which adds the early sections. The notes "b\n" split into
// "b" and an empty line, hence the bullet with nothing after it.
TEST_F(UpdateCardTest, PublicCardWithANewerEarlyVersionShowsTheEarlySections) {
    offer(R"({"latest_public": "1.2", "latest_patreon": "1.3", "public_notes": "a", "patreon_notes": "b\n"})");
    toggle();
    EXPECT_EQ(body_texts(), (QStringList{"SectionLabel:update_check.section_public", "Bullet:• V1.2",
                                         "SectionLabel:update_check.section_patreon", "Bullet:• V1.3",
                                         "SectionLabel:update_check.section_changes", "Bullet:• a",
                                         "SectionLabel:update_check.section_early", "Bullet:• Prueba 1.3", "Bullet:• b",
                                         "Bullet:• ", "DownloadBtn:Descargar 1.2", "PatreonBtn:Patreon"}));
    card()->findChild<QPushButton*>("PatreonBtn")->click();  // empty link: nothing
    EXPECT_TRUE(opened.isEmpty());
    // Rebuilt for another reason while expanded: still expanded.
    notify("email", "m", "", "Mail", "x");
    // Ten labels and two buttons make 12. A card that had collapsed during the rebuild would give
    // one entry, its subtitle.
    EXPECT_EQ(body_texts().size(), 12);
}

// The public version equals the installed 1.0, so only 1.1 is on offer and the card takes the
// early title. Its body is the same in both states: empty notes give one blank bullet, and there
// is no download button even though url_public is set. The chevron is the only visible change.
TEST_F(UpdateCardTest, EarlyCardShowsOnlyItsNotesAndToggleFlipsTheChevron) {
    offer(R"({"latest_public": "1.0", "latest_patreon": "1.1", "url_public": "https://a.example", "patreon_notes": ""})");
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(label_text(card(), "Title"), "Acceso anticipado 1.1");
    EXPECT_EQ(body_texts(), QStringList{"Bullet:• "});
    toggle();
    EXPECT_EQ(label_text(card(), "Chevron"), "▲");
    EXPECT_EQ(body_texts(), QStringList{"Bullet:• "});
    EXPECT_EQ(card()->findChild<QPushButton*>("DownloadBtn"), nullptr);
}

// Dismissing clears the checker's information and the expanded flag, and the version is
// remembered. Offering 1.2 again therefore shows nothing, while 1.3 brings a card that starts
// collapsed although the previous one was open.
TEST_F(UpdateCardTest, DismissRemovesTheCardUntilAnotherVersionArrives) {
    offer(R"({"latest_public": "1.2"})");
    toggle();
    card()->findChild<QPushButton*>("DismissBtn")->click();
    h.flush();
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(lock->is_update_expanded());
    EXPECT_TRUE(Engine::update_checker()->get_version_info().is_empty());
    offer(R"({"latest_public": "1.2"})");  // dismissed in this run
    EXPECT_EQ(card(), nullptr);
    offer(R"({"latest_public": "1.3"})");
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(label_text(card(), "Chevron"), "▼");
}

// The overlay covers the whole card, so stacking order decides which widget gets a press. childAt
// returns the topmost child at a point: the dismiss button has to lie above the overlay, and the
// title below it so that pressing the title toggles the card.
TEST_F(UpdateCardTest, TheDismissButtonTakesItsOwnPressOverTheToggleOverlay) {
    offer(R"({"latest_public": "1.2"})");
    // Geometry is valid only after the layout has run, so a few frames and the pending events come
    // before any position is read.
    h.advance(32);
    QCoreApplication::processEvents();
    QWidget* c = card();
    auto* dismiss = c->findChild<QPushButton*>("DismissBtn");
    auto* overlay = c->findChild<QPushButton*>("ToggleOverlay");
    EXPECT_EQ(overlay->geometry(), c->rect());
    const QPoint on_dismiss = dismiss->mapTo(c, dismiss->rect().center());
    EXPECT_EQ(c->childAt(on_dismiss), dismiss);
    auto* title = c->findChild<QLabel*>("Title");
    EXPECT_EQ(c->childAt(title->mapTo(c, title->rect().center())), overlay);
}

// After the first frame the animation has run for 60 of its 200 ms, so the height must still be
// above the final one. The last 300 ms carry it to its end. Four lines of notes make the expanded
// card clearly taller than the collapsed one.
TEST_F(UpdateCardTest, CollapsingShrinksTheCardOverAFifthOfASecond) {
    offer(R"({"latest_public": "1.2", "public_notes": "one\ntwo\nthree\nfour"})");
    toggle();
    const int expanded = card()->height();
    card()->findChild<QPushButton*>("ToggleOverlay")->click();
    h.advance(16);  // the frame the target is taken in
    h.advance(60);
    QCoreApplication::processEvents();
    const int part_way = card()->minimumHeight();
    h.advance(300);
    QCoreApplication::processEvents();
    const int collapsed = card()->minimumHeight();
    EXPECT_LT(collapsed, part_way);
    EXPECT_LE(part_way, expanded);
}

// Built without the fixture, since that would boot before the manifest is evaluated. The lock
// screen has to ask the checker for what it already holds, because no new announcement follows the
// boot.
TEST(UpdateCardEarly, InformationHeldBeforeTheLockScreenExistsShowsAtOnce) {
    ShellHarness h(QSize(420, 860), false, write_content);
    Engine::project_settings()->set(UpdateChecker::VERSION_SETTING, QStringLiteral("1.0"));
    Engine::update_checker()->evaluate_manifest(rec::parse_object(R"({"latest_public": "2.0"})"));
    h.boot();
    EXPECT_NE(lock_of(h)->list()->findChild<QWidget*>("UpdateCard"), nullptr);
}

TEST(UpdateCardEarly, TheCheckerAsksOnceTheShellHasBooted) {
    // A server that takes the connection and never answers keeps the request pending, so the
    // test does not race a refused connection.
    QTcpServer silent;
    // No port is given, so the system picks a free one and serverPort reports it for the address
    // below.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1/manifest.json").arg(silent.serverPort());
    // The server and the address are declared before the harness and so outlive it, including the
    // request that is still pending at the end. The address has to be in project.ini before the
    // checker reads it.
    ShellHarness h(QSize(420, 860), false, [&url](const TestRoots& roots) {
        write_content(roots);
        roots.write_packaged("project.ini", "[update_check]\nurl=" + url.toUtf8() + "\n");
    });
    UpdateChecker* checker = Engine::update_checker();
    EXPECT_EQ(checker->url(), url);
    h.advance(16);
    EXPECT_TRUE(checker->is_subscribed());  // to the boot the shell relays
    EXPECT_FALSE(checker->is_checking());
    h.boot();
    EXPECT_TRUE(checker->is_checking());
}

// Takes 105 samples 20 ms apart and keeps the extremes, so 2100 ms has to cover both ends of the
// pulse. The tolerance of 0.02 allows for a sample that falls just beside a peak. With fading
// switched off before boot there is no animation at all, and the hint rests at a fixed opacity.
TEST_F(LockTest, HintPulsesOnlyWithFadeAnimations) {
    ASSERT_NE(lock->hint_animation(), nullptr);
    EXPECT_TRUE(lock->hint_animation()->is_running());
    double low = 1.0;
    double high = 0.0;
    for (int t = 0; t < 2100; t += 20) {
        h.advance(20);
        const double o = TransformEffect::find(lock->hint_label())->opacity();
        low = std::min(low, o);
        high = std::max(high, o);
    }
    EXPECT_NEAR(low, LockScreen::HINT_PULSE_LOW, 0.02);
    EXPECT_NEAR(high, LockScreen::HINT_PULSE_HIGH, 0.02);

    ShellHarness still(QSize(420, 860), false, write_content);
    still.set_motion("fade", false);
    still.boot();
    EXPECT_EQ(lock_of(still)->hint_animation(), nullptr);
    EXPECT_DOUBLE_EQ(TransformEffect::find(lock_of(still)->hint_label())->opacity(), LockScreen::HINT_STILL);
}

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double luminance(const QColor& c) {
    // Undoes the sRGB curve for a channel between 0 and 1: 0.5 becomes about 0.21. The three
    // weights add up to 1, so white gives 1 and black 0.
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The hint's pill holds its text at every phone width and with large text: one line when
// the text fits on one, else as many lines as it wraps to, never cut.
TEST_F(LockTest, TheHintPillIsAsTallAsTheLinesItDraws) {
    const QString text = QStringLiteral("Desliza hacia arriba para desbloquear");
    for (const int width : {320, 360, 420, 500, 590}) {
        for (const double scale : {1.0, UiTextScale::LARGE_FACTOR, 2.5}) {
            const QString where = QStringLiteral("%1 px, x%2").arg(width).arg(scale);
            // A bare parent widget replaces the shell here, because the width changes with each
            // round. It owns the lock screen and deletes it at the end of the round.
            QWidget screen;
            screen.resize(width, 860);
            screen.show();
            auto* own = new LockScreen(&screen);
            own->show();
            UiTextScale::rescale(own, scale);
            QLabel* hint = own->hint_label();
            ASSERT_EQ(hint->text(), text);
            // Layout requests are posted events. Without delivering them, the checks would read
            // the geometry from before the rescale.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            // heightForWidth gives the height the wrapped text needs at the width the label really
            // got, so a smaller height would cut off a line.
            EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << qPrintable(where);
            const QWidget* column = hint->parentWidget();
            EXPECT_TRUE(column->contentsRect().contains(hint->geometry())) << qPrintable(where);
            EXPECT_LE(hint->geometry().right(), column->width() - 20) << qPrintable(where);
            const QFontMetrics fm(hint->font());
            // Width of the text on one line with 14 px on either side. When that fits the column
            // less 20 px at each edge, the height must stay below two lines plus 6 px above and
            // below: with a line spacing of 20 the limit is 52.
            const int one_line = fm.horizontalAdvance(text) + 2 * 14;
            if (one_line < column->width() - 40) {
                EXPECT_LT(hint->height(), 2 * fm.lineSpacing() + 2 * 6) << "fits on one line: " << qPrintable(where);
            }
        }
    }
}

// The hint as drawn, at the faintest point of its pulse, over the darkest and the brightest
// wallpaper: its text (the brightest pixels) against its background (the commonest pixel)
// reaches 4.5:1. With the old muted colour at 25 % it reached about 1.2:1.
TEST(LockHint, ReadableOverAnyWallpaperAtTheFaintestPointOfItsPulse) {
    for (const QColor& wallpaper : {QColor(Qt::white), QColor(Qt::black), QColor(0x6c, 0x63, 0xff)}) {
        SCOPED_TRACE(wallpaper.name().toStdString());
        // The manifest is written again after write_content, so it has to repeat the avatar's
        // entry next to the wallpaper's.
        ShellHarness h(QSize(420, 860), false, [&wallpaper](const TestRoots& roots) {
            write_content(roots);
            roots.write_packaged("data/free/config/asset_manifest.json", R"({"assets": {
                "avatar_vivav": {"file": "characters/vivav/avatar.png", "media_type": "image"},
                "wall": {"file": "wallpapers/wall.png", "media_type": "image", "tags": ["wallpaper"]}}})");
            write_picture(roots, "assets/free/wallpapers/wall.png", wallpaper, QSize(90, 195));
        });
        // Without fading no animation runs on the hint, so the opacity set by hand below is still
        // in force when the picture is taken.
        h.set_motion("fade", false);
        h.boot();
        Engine::game_state()->set_variable("settings:wallpaper_asset", json::value("wall"));
        h.advance(16);
        LockScreen* lock = lock_of(h);
        ASSERT_TRUE(lock->wallpaper()->isVisibleTo(lock));
        TransformEffect::of(lock->hint_label())->set_opacity(LockScreen::HINT_PULSE_LOW);
        lock->hint_label()->setText("Swipe up to unlock");
        h.advance(16);
        const QImage shot = lock->grab().toImage();
        // The label's rectangle in the lock screen's coordinates, which are those of the grabbed
        // image. QRect's bottom and right are the last pixels inside, hence the inclusive loops
        // below.
        const QRect area(lock->hint_label()->mapTo(lock, QPoint(0, 0)), lock->hint_label()->size());
        ASSERT_FALSE(area.isEmpty());
        QMap<QRgb, int> counts;
        double brightest = 0.0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                ++counts[c.rgb()];
                brightest = std::max(brightest, luminance(c));
            }
        }
        // Starting at 0 is harmless: rgb() always reports full alpha, so 0 is never a key, its
        // count reads as 0 and the first real colour replaces it.
        QRgb common = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(common)) common = it.key();
        }
        const double background = luminance(QColor(common));
        // The brightest pixel is taken as the text, so the check expects light text on a darker
        // ground. For pure white text the background's luminance may be at most 1.05 / 4.5 - 0.05,
        // about 0.18.
        EXPECT_GE((brightest + 0.05) / (background + 0.05), 4.5) << QColor(common).name().toStdString();
    }
}

}  // namespace
