/*
 * Checks the home screen of a booted shell: which apps the grid and dock show and in what order,
 * tile sizes, badges, the entrance animation, opening apps and the wallpaper. A registry written
 * before boot names the apps, and game variables then unlock apps, reorder the dock or set the
 * wallpaper. Such changes are gathered into one rebuild at the end of the frame, so tests set
 * variables and then advance 16 ms before looking. Badges are different: they follow a
 * notification at once, without a rebuild.
 */
#include "lockhome_support.h"

#include "core/content_loader.h"
#include "platform/widgets/color_rect.h"
#include "platform/widgets/transform_effect.h"
#include "ui/cover_picture.h"
#include "ui/home_apps_util.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace {

using namespace lockhome;
using State = PhoneShell::ShellState;

// Nine apps: one behind a story flag, one with a label key without translation.
const QByteArray REGISTRY = R"({
  "apps": [
    {"id": "messaging", "label_key": "app.messaging", "dock_eligible": true},
    {"id": "email", "label_key": "app.email", "unlock_flag": "email_open", "dock_eligible": true},
    {"id": "zizodu", "label_key": "app.zizodu", "dock_eligible": true},
    {"id": "forums", "label_key": "app.forums"},
    {"id": "gallery", "dock_eligible": true},
    {"id": "spy"},
    {"id": "relations"},
    {"id": "timeline"},
    {"id": "pov"},
    {"id": "settings", "label_key": "app.settings", "dock_eligible": true}
  ],
  "dock_defaults": ["settings", "messaging"],
  "defaults": {"clock_font_size": 64, "tile_icon_size": 48}
})";

void write_home(const TestRoots& roots) {
    write_content(roots);
    roots.write_packaged("data/free/config/home_apps.json", REGISTRY);
}

// Keeps the order of the buttons, so a comparison with a string list checks the order as well as
// the set of apps.
QStringList ids(const QList<QToolButton*>& buttons) {
    QStringList out;
    for (QToolButton* b : buttons) out << Home::app_id_of(b);
    return out;
}

QString badge_text(QToolButton* button) {
    // Only direct children count. No badge gives an empty string, which the tests read as no
    // notifications.
    auto* badge = button->findChild<QWidget*>("Badge", Qt::FindDirectChildrenOnly);
    return badge ? badge->findChild<QLabel*>()->text() : QString();
}

class HomeTest : public ::testing::Test {
protected:
    HomeTest() : h(QSize(420, 860), false, write_home) {}
    void SetUp() override {
        h.boot_to_home();
        // The nine tiles need 0.88 s to settle, so after one second no test starts with a tile
        // still moving.
        h.advance(1000);  // the entrance
        home = home_of(h);
        ASSERT_NE(home, nullptr);
    }
    // Searches the present tiles on each call and returns null when the app has none, which is how
    // a locked app shows up.
    QToolButton* tile(const QString& id) const {
        for (QToolButton* t : home->grid_tiles()) {
            if (Home::app_id_of(t) == id) return t;
        }
        return nullptr;
    }
    QToolButton* dock(const QString& id) const {
        for (QToolButton* b : home->dock_buttons()) {
            if (Home::app_id_of(b) == id) return b;
        }
        return nullptr;
    }
    ShellHarness h;
    Home* home = nullptr;
};

TEST(HomeTiles, SizeFromTheGridWidthAndLayout) {
    struct Case {
        int width;
        int separation;
        bool compact;
        QSize size;
    };
    // Normal layout shares the width among four columns and compact among three, less the gaps,
    // rounded down: (400 - 3 * 10) / 4 gives 92 and (400 - 2 * 10) / 3 gives 126. The width never
    // goes below 72, so 200 in four columns, which would be 42, becomes 72. The height depends on
    // the layout alone, 88 or 96.
    const Case cases[] = {
        {400, 10, false, {92, 88}}, {400, 10, true, {126, 96}}, {200, 10, false, {72, 88}},
        {100, 10, true, {72, 96}},  {396, 10, false, {91, 88}}, {0, 10, false, {72, 88}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Home::tile_size_for(c.width, c.separation, c.compact), c.size) << c.width << " " << c.compact;
    }
}

TEST_F(HomeTest, GridFollowsTheRegistryAndTheUnlockVariables) {
    EXPECT_EQ(home->objectName(), "Home");
    EXPECT_EQ(ids(home->grid_tiles()),
              (QStringList{"messaging", "zizodu", "forums", "gallery", "spy", "relations", "timeline", "pov", "settings"}));
    EXPECT_EQ(tile("messaging")->text(), "Mensajes");
    EXPECT_EQ(tile("forums")->text(), "forums");  // a label key without translation shows the id
    EXPECT_EQ(tile("gallery")->text(), "gallery");
    EXPECT_EQ(tile("messaging")->iconSize(), QSize(48, 48));
    EXPECT_TRUE(tile("zizodu")->icon().isNull());  // no icon file: the label only
    EXPECT_EQ(tile("zizodu")->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_EQ(home->clock_label()->font().pixelSize(), 64);
    EXPECT_EQ(home->clock_label()->text(), "08:00");
    // Matches a grid 396 px wide with gaps of 10: (396 - 30) / 4 is 91.5, rounded down.
    EXPECT_EQ(tile("messaging")->minimumSize(), QSize(91, 88));

    // However many variables change in one frame, the screen rebuilds once, at its end.
    const int before = home->rebuild_count();
    Engine::game_state()->set_variable("email_open", true);
    for (int i = 0; i < 9; ++i) Engine::game_state()->set_variable(QStringLiteral("other_%1").arg(i), i);
    // The flag is set but the rebuild is still pending, so email has no tile until the next step.
    EXPECT_EQ(tile("email"), nullptr);
    h.advance(16);
    EXPECT_EQ(home->rebuild_count(), before + 1);
    // Email takes its registry place between messaging and zizodu and is not added at the end.
    EXPECT_EQ(ids(home->grid_tiles()).mid(0, 3), (QStringList{"messaging", "email", "zizodu"}));
    // A further step would bring out a second rebuild if one had been left waiting.
    h.advance(16);
    EXPECT_EQ(home->rebuild_count(), before + 1);
}

TEST_F(HomeTest, CompactLayoutHasThreeColumnsOfTallerTilesAndLargerIcons) {
    auto* grid = static_cast<QGridLayout*>(home->grid()->layout());
    int row = -1, column = -1, span = 0;
    // The spans are not needed, so both go into the same variable. Forums is the third tile and
    // sits in column 2 in either layout; gallery, the fourth, is the one that shows the change by
    // moving to the start of the next row.
    grid->getItemPosition(grid->indexOf(tile("forums")), &row, &column, &span, &span);
    EXPECT_EQ(QPoint(column, row), QPoint(2, 0));
    h.prefs()->set_home_compact(true);
    home->refresh_platform_layout();
    h.advance(16);
    grid->getItemPosition(grid->indexOf(tile("forums")), &row, &column, &span, &span);
    EXPECT_EQ(QPoint(column, row), QPoint(2, 0));
    grid->getItemPosition(grid->indexOf(tile("gallery")), &row, &column, &span, &span);
    EXPECT_EQ(QPoint(column, row), QPoint(0, 1));
    EXPECT_EQ(tile("messaging")->minimumSize(), QSize(125, 96));
    EXPECT_EQ(tile("messaging")->height(), 96);
    EXPECT_EQ(tile("messaging")->iconSize(), QSize(64, 64));
}

TEST_F(HomeTest, DockKeepsTheRegistryOrderRules) {
    // The defaults settings and messaging lead, then the other eligible apps follow in registry
    // order. Email is eligible too but still locked.
    EXPECT_EQ(ids(home->dock_buttons()), (QStringList{"settings", "messaging", "zizodu", "gallery"}));
    // From the saved list the empty id is skipped and spy is left out because it is not dock
    // eligible. Gallery therefore moves to the front and the usual order follows, without showing
    // gallery twice.
    Engine::game_state()->set_variable(HomeAppsUtil::DOCK_SETTINGS_KEY, json::array{"", "gallery", "spy"});
    h.advance(16);
    EXPECT_EQ(ids(home->dock_buttons()), (QStringList{"gallery", "settings", "messaging", "zizodu"}));
    for (QToolButton* b : home->dock_buttons()) EXPECT_EQ(b->size(), QSize(56, 68));
}

TEST_F(HomeTest, BadgesShowTheCountOnTileAndDockAndGoWithTheLastNotification) {
    notify("messaging", "chat_a", "vivav", "Vivav", "a");
    notify("messaging", "chat_b", "vivav", "Vivav", "b");
    notify("zizodu", "post_1", "acc", "Acc", "c");
    EXPECT_EQ(badge_text(tile("messaging")), "2");
    EXPECT_EQ(badge_text(dock("messaging")), "2");
    EXPECT_EQ(badge_text(tile("zizodu")), "1");
    EXPECT_EQ(badge_text(tile("settings")), "");
    auto* grid_badge = tile("messaging")->findChild<QWidget*>("Badge");
    // The badge's left edge lies 60 px from the right edge of the 91 px tile, at x = 31.
    EXPECT_EQ(grid_badge->pos(), QPoint(91 - 60, 4));
    EXPECT_GE(grid_badge->width(), 20);
    EXPECT_EQ(grid_badge->height(), 20);
    EXPECT_EQ(dock("messaging")->findChild<QWidget*>("Badge")->pos(), QPoint(32, 4));

    notifications()->clear_for_dialogue("chat_a");
    EXPECT_EQ(badge_text(tile("messaging")), "1");
    notifications()->clear_for_app("messaging");
    // With the last notification the badge widget itself goes, where a count of 0 could have
    // stayed. Its absence is checked after a flush.
    h.flush();
    EXPECT_EQ(tile("messaging")->findChild<QWidget*>("Badge"), nullptr);
    EXPECT_EQ(dock("messaging")->findChild<QWidget*>("Badge"), nullptr);
}

TEST_F(HomeTest, BadgesLandOnTheirOwnAppWhenTheAppListChangedSinceTheLastBuild) {
    // The record is kept although there is no tile to mark, and the tile shows it once it exists.
    notify("email", "mail_1", "", "Mail", "x");  // email is still locked: no tile
    Engine::game_state()->set_variable("email_open", true);
    // Before the queued rebuild runs, a notification updates the badges of the old tiles.
    notify("zizodu", "post_1", "acc", "Acc", "c");
    // Badges must be matched by app id and not by position. In the new list zizodu has index 2,
    // but the third of the old tiles is still forums, which would get the badge by mistake.
    EXPECT_EQ(badge_text(tile("zizodu")), "1");
    EXPECT_EQ(badge_text(tile("forums")), "");
    h.advance(16);
    EXPECT_EQ(badge_text(tile("email")), "1");
}

TEST_F(HomeTest, EntranceStaggersTheTilesAndEndsWithEveryTileWhole) {
    home->play_entrance();
    const QList<QToolButton*> tiles = home->grid_tiles();
    ASSERT_EQ(tiles.size(), 9);
    // The start state is set at once, before time moves: invisible, half size and scaled about the
    // tile's own centre.
    for (QToolButton* t : tiles) {
        EXPECT_DOUBLE_EQ(TransformEffect::find(t)->opacity(), 0.0);
        EXPECT_EQ(TransformEffect::find(t)->scale(), QPointF(0.5, 0.5));
        EXPECT_EQ(TransformEffect::find(t)->pivot(), QPointF(t->width() / 2.0, t->height() / 2.0));
    }
    TransformEffect* last = TransformEffect::find(tiles.last());
    TransformEffect* first = TransformEffect::find(tiles.first());
    const int rebuilds = home->rebuild_count();
    h.advance(620);
    // A rebuild would replace the tiles whose pointers were taken above, so none may happen during
    // the animation.
    EXPECT_EQ(home->rebuild_count(), rebuilds);
    EXPECT_GT(first->opacity(), 0.99);
    EXPECT_DOUBLE_EQ(last->opacity(), 0.0);  // starts at 0.63 s
    // The steps add up to 660 ms, when the last tile has just begun, then 870 ms, when it is still
    // moving, and 890 ms, when it must be done. The scale may pass 1.0 on the way but stays under
    // 1.2.
    h.advance(40);
    EXPECT_GT(last->opacity(), 0.0);
    h.advance(210);
    EXPECT_LT(last->scale().x(), 1.2);
    EXPECT_NE(last->scale(), QPointF(1.0, 1.0));  // still moving before 0.88 s
    h.advance(20);
    for (QToolButton* t : tiles) {
        // The end values are compared exactly, so the animation has to finish on 1.0 and not
        // merely near it.
        EXPECT_DOUBLE_EQ(TransformEffect::find(t)->opacity(), 1.0);
        EXPECT_EQ(TransformEffect::find(t)->scale(), QPointF(1.0, 1.0));
    }
    // The dock does not take part.
    EXPECT_DOUBLE_EQ(TransformEffect::of(home->dock_buttons().first())->opacity(), 1.0);

    // With springs off, play_entrance puts the tiles in their end state directly, so no time is
    // advanced before the check.
    h.set_motion("spring", false);
    home->play_entrance();
    for (QToolButton* t : home->grid_tiles()) {
        EXPECT_DOUBLE_EQ(TransformEffect::find(t)->opacity(), 1.0);
        EXPECT_EQ(TransformEffect::find(t)->scale(), QPointF(1.0, 1.0));
    }
}

TEST_F(HomeTest, PressingAnIconOpensItsApp) {
    // The slot holds its own share of the list, which keeps it alive as long as the connection,
    // even after this function returns.
    auto opened = std::make_shared<QStringList>();
    QObject::connect(home, &Home::app_opened, [opened](const QString& id) { *opened << id; });
    tile("gallery")->click();
    EXPECT_EQ(*opened, QStringList{"gallery"});
    EXPECT_EQ(h.shell()->state(), State::APP);
    EXPECT_NE(h.child("App_gallery"), nullptr);
    h.shell()->request_close();
    // Lets the closing of gallery finish before the dock is used to open the next app.
    h.advance(400);
    dock("settings")->click();
    EXPECT_NE(h.child("App_settings"), nullptr);
}

TEST_F(HomeTest, WallpaperUnderAThirtyFivePercentVeil) {
    // isVisibleTo asks whether the wallpaper would show inside home, whatever the state of the
    // widgets above home.
    EXPECT_FALSE(home->wallpaper()->isVisibleTo(home));
    write_picture(h.roots(), "assets/free/wallpapers/w.png", Qt::yellow, QSize(40, 80));
    h.roots().write_packaged("data/free/config/asset_manifest.json",
                             R"({"assets": {"wall": {"file": "wallpapers/w.png", "media_type": "image"}}})");
    // The manifest was written after boot, so content already loaded is dropped before the new
    // asset id is used.
    Engine::content_loader()->clear_cache();
    Engine::game_state()->set_variable("settings:wallpaper_asset", "wall");
    h.advance(16);
    EXPECT_TRUE(home->wallpaper()->isVisibleTo(home));
    EXPECT_FALSE(home->wallpaper()->pixmap().isNull());
    // The tolerance leaves room for rounding of the stored alpha. The lock screen has a darker
    // veil over its picture, 0.45.
    EXPECT_NEAR(home->veil()->color().alphaF(), 0.35, 0.01);
    EXPECT_NEAR(lock_of(h)->veil()->color().alphaF(), 0.45, 0.01);
}

}  // namespace
