/*
 * Checks the personalization screen and the dock and effects screens opened from it. Some controls
 * write device preferences, which all protagonists share, and others write game variables that
 * belong to the current protagonist; the tests read back whichever store applies. Where a change
 * should act at once, they also look at the phone shell, the home grid or the fonts. The dock
 * tests compare three views of one setting: the raw stored list, the slots on screen and the dock
 * that the home screen resolves from them.
 */
#include "settings_fixture.h"

#include "apps/settings/dock_settings_screen.h"
#include "core/game_state.h"
#include "ui/home_apps_util.h"
#include "ui/motion_prefs.h"

#include <QComboBox>
#include <QToolButton>

namespace {

json::value var(const char* key) { return Engine::game_state()->get_variable(QLatin1String(key)); }

class Personalization : public SettingsTest {
protected:
    // The window size is fixed here and the platform is a parameter, so the Android tests differ
    // from the others in that flag alone.
    explicit Personalization(bool android = false) : SettingsTest(QSize(360, 740), android) {}
    void SetUp() override {
        SettingsTest::SetUp();
        click("PersonalizationBtn");
    }
};

class PersonalizationOnAndroid : public Personalization {
protected:
    // The test framework creates fixtures without arguments, so choosing Android takes a class of
    // its own.
    PersonalizationOnAndroid() : Personalization(true) {}
};

TEST_F(PersonalizationOnAndroid, BackPositionCyclesSixPlacesAndMovesTheFloatingButton) {
    ASSERT_TRUE(h.shell()->is_mobile());
    struct Step {
        const char* position;
        const char* handedness;
    };
    // The expected order after each press, starting from the default place. Handedness follows the
    // side in the name, so top_left gives left and bottom_right gives right.
    const QList<Step> steps = {{"middle_left", "left"}, {"middle_right", "right"}, {"top_left", "left"},
                               {"top_right", "right"},  {"bottom_left", "left"},   {"bottom_right", "right"}};
    // Mapped to shell coordinates, so that positions stay comparable whatever the button's parent
    // is.
    QPoint last = h.shell()->floating_back_button()->mapTo(h.shell(), QPoint());
    for (const Step& s : steps) {
        click("BackPositionBtn");
        EXPECT_EQ(h.prefs()->get_back_button_position(), QString::fromLatin1(s.position));
        EXPECT_EQ(h.prefs()->get_handedness(), QString::fromLatin1(s.handedness));
        EXPECT_TRUE(text("BackPositionBtn").endsWith(QStringLiteral("settings.position_") + s.position) ||
                    QLatin1String(s.position) == QLatin1String("bottom_right"))
            << qPrintable(text("BackPositionBtn"));
        const QPoint now = h.shell()->floating_back_button()->mapTo(h.shell(), QPoint());
        // Compared with the place before it, which for the first step is the default position.
        EXPECT_NE(now, last) << s.position << ": the floating button moved at once";
        last = now;
    }
}

TEST_F(PersonalizationOnAndroid, PhoneModeOffBringsBackTheNavigationBackButton) {
    EXPECT_TRUE(h.shell()->floating_back_button()->isVisible());
    click("PhoneModeBtn");
    EXPECT_FALSE(h.prefs()->get_phone_mode());
    EXPECT_FALSE(h.shell()->is_mobile());
    EXPECT_FALSE(h.shell()->floating_back_button()->isVisible());
    // isHidden looks at the widget's own state, while isVisible would also depend on its parents
    // being shown.
    EXPECT_FALSE(h.shell()->back_button()->isHidden());
    click("PhoneModeBtn");
    EXPECT_TRUE(h.shell()->is_mobile());
}

TEST_F(Personalization, HomeLayoutRebuildsTheHomeGrid) {
    // Looks the tile up on every call, because a rebuilt grid may hold new tiles and an old
    // pointer could dangle. Adding minimum and actual width lets a change in either one show, and
    // -1 means that there is no such tile.
    auto tile_width = [&] {
        auto* tile = h.shell()->home()->findChild<QToolButton*>(QStringLiteral("AppTile_gallery"));
        return tile ? tile->minimumWidth() + tile->width() : -1;
    };
    const int wide = tile_width();
    click("HomeGridBtn");
    EXPECT_TRUE(h.prefs()->get_home_compact());
    EXPECT_TRUE(button("HomeGridBtn")->isChecked());
    EXPECT_NE(tile_width(), wide) << "three columns instead of four";
}

TEST_F(Personalization, LargeTextRescalesTheOpenScreensBothWays) {
    // The same label is held through both presses, so the open screen has to be rescaled in place.
    QLabel* title = label("Title");
    const int base = title->font().pixelSize();
    click("LargeTextBtn");
    EXPECT_TRUE(h.prefs()->get_large_text());
    // The size is rounded to whole pixels: a base of 20 gives 27, and 17 gives 22.95, hence 23.
    // Switching back must give the exact base, without rounding errors adding up.
    EXPECT_EQ(title->font().pixelSize(), int(std::round(base * 1.35)));
    click("LargeTextBtn");
    EXPECT_EQ(title->font().pixelSize(), base);
}

TEST_F(Personalization, TypewriterIsTheProtagonistsOwnAndDevicePreferencesAreShared) {
    click("TypewriterBtn");
    EXPECT_EQ(var("settings:typewriter"), json::value(true));
    click("LargeTextBtn");
    Engine::game_state()->switch_protagonist("alba");
    settle();
    // Reopens the screen so that its buttons are set from alba's values.
    click("BackBtn");
    click("PersonalizationBtn");
    EXPECT_FALSE(button("TypewriterBtn")->isChecked()) << "alba's own value";
    EXPECT_TRUE(button("LargeTextBtn")->isChecked()) << "device preference";
    // Switches large text off again, so that the shared preference ends as it began.
    click("LargeTextBtn");
}

// ---- dock ----

class Dock : public Personalization {
protected:
    void SetUp() override {
        Personalization::SetUp();
        click("DockBtn");
    }
    QStringList shown() const {
        QStringList out;
        // Reads the app id kept as item data, not the visible text, which depends on translations.
        // An empty id means that the slot is set to none.
        for (QComboBox* c : app()->findChild<DockSettingsScreen*>()->slot_lists()) out << c->currentData().toString();
        return out;
    }
    static QStringList stored() {
        QStringList out;
        for (const json::value& v : HomeAppsUtil::get_player_dock_raw()) out << rec::text_of(v);
        return out;
    }
    static QStringList home_dock() {
        QStringList out;
        // This is the dock as the home screen uses it, with gaps closed and free places filled
        // from the defaults.
        for (const auto& e : HomeAppsUtil::resolve_dock_apps()) out << HomeAppsUtil::id_of(e);
        return out;
    }
};

TEST_F(Dock, SlotsShowTheStoredAndResolvedDock) {
    struct Case {
        const char* what;
        QStringList stored;
        QStringList shown;
    };
    // Slots beyond the last stored app show the resolved dock at the same position. For {"",
    // "gallery"} the dock resolves to gallery, messaging, settings, zizodu, so slots 3 and 4 show
    // settings and zizodu, while slot 1 stays none and slot 2 keeps gallery.
    const QList<Case> cases = {
        {"nothing stored", {}, {"messaging", "settings", "zizodu", "email"}},
        {"one app stored", {"gallery"}, {"gallery", "messaging", "settings", "zizodu"}},
        {"empty below the stored apps stays none", {"", "gallery"}, {"", "gallery", "settings", "zizodu"}},
        {"a repeat counts as empty", {"gallery", "gallery"}, {"gallery", "messaging", "settings", "zizodu"}},
        {"an app not eligible shows none", {"forums", "email"}, {"", "email", "settings", "zizodu"}},
    };
    for (const Case& c : cases) {
        Engine::game_state()->set_variable(QLatin1String(HomeAppsUtil::DOCK_SETTINGS_KEY), rec::to_array(c.stored));
        // The variable is written behind the open screen, so the slots have to be told to read it
        // again.
        app()->findChild<DockSettingsScreen*>()->refresh();
        EXPECT_EQ(shown(), c.shown) << c.what;
    }
}

TEST_F(Dock, AChoiceStoresEverySlotAndARepeatBecomesEmpty) {
    EXPECT_EQ(text("DockSlotLabel_3"), QStringLiteral("Hueco 3"));
    // Apps without a translation of their label show their id.
    choose("DockSlot_3", "messaging");
    // messaging already sits in slot 1 and the first occurrence wins, so slot 3 becomes empty. The
    // other slots are written out too, although nothing was stored before and they only showed
    // defaults.
    EXPECT_EQ(stored(), (QStringList{"messaging", "settings", "", "email"}));
    EXPECT_EQ(home_dock().count("messaging"), 1);
    EXPECT_EQ(shown(), (QStringList{"messaging", "settings", "", "email"}));

    choose("DockSlot_1", "gallery");
    EXPECT_EQ(stored(), (QStringList{"gallery", "settings", "", "email"}));
    // The empty slot is skipped, so email moves up to third. The fourth place goes to messaging,
    // the first default not already in the dock.
    EXPECT_EQ(home_dock(), (QStringList{"gallery", "settings", "email", "messaging"}));

    choose("DockSlot_2", "Ninguna");
    // The entry for no app is stored as an empty string, which keeps the later slots in their
    // places.
    EXPECT_EQ(stored(), (QStringList{"gallery", "", "", "email"}));

    click("DockResetBtn");
    // Reset leaves no stored list at all, not a copy of the defaults, and the slots then fall back
    // to the default dock.
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(shown(), (QStringList{"messaging", "settings", "zizodu", "email"}));
}

TEST_F(Dock, ANoLongerEligibleAppIsStoredEmptyByTheNextChoice) {
    Engine::game_state()->set_variable(QLatin1String(HomeAppsUtil::DOCK_SETTINGS_KEY), rec::to_array({"forums", "email"}));
    app()->findChild<DockSettingsScreen*>()->refresh();
    choose("DockSlot_4", "gallery");
    // A choice saves all four slots as they are shown. forums was shown as none and is saved
    // empty, and settings, until now only a filler in slot 3, becomes a stored app.
    EXPECT_EQ(stored(), (QStringList{"", "email", "settings", "gallery"}));
}

// ---- effects ----

class Effects : public Personalization {
protected:
    void SetUp() override {
        Personalization::SetUp();
        click("EffectsBtn");
    }
};

TEST_F(Effects, MasterHidesTheCategoriesAndKeepsTheirOwnStates) {
    click("SlideButton");
    EXPECT_EQ(var("settings:fx_slide"), json::value(false));
    EXPECT_EQ(text("SlideButton"), QStringLiteral("slide")) << "the category id without a translation";
    EXPECT_TRUE(text("FadeButton").endsWith(QStringLiteral(" ✓")));

    click("FxMasterBtn");
    EXPECT_EQ(var("settings:fx_master"), json::value(false));
    // The master writes two keys with opposite meanings, so reduce_motion turns true when
    // fx_master turns false.
    EXPECT_EQ(var("settings:reduce_motion"), json::value(true));
    EXPECT_FALSE(app()->findChild<QWidget*>("CategoryList")->isVisible());
    // Fade still has its own switch on, but the master overrides it.
    EXPECT_FALSE(MotionPrefs::should_animate(QStringLiteral("fade")));

    click("FxMasterBtn");
    EXPECT_TRUE(app()->findChild<QWidget*>("CategoryList")->isVisible());
    EXPECT_EQ(var("settings:fx_slide"), json::value(false)) << "kept while hidden";
    EXPECT_TRUE(MotionPrefs::should_animate(QStringLiteral("fade")));
}

TEST_F(Effects, TheOlderSwitchTurnsTheMasterOffUntilPressed) {
    struct Case {
        bool legacy, master, shown_on;
    };
    // The master shows as on only if fx_master is true and reduce_motion is false. A press stores
    // the opposite of what is shown in both keys: in the first case both are true, the button
    // shows off, and the press leaves fx_master true and reduce_motion false, so they agree again.
    for (const Case& c : {Case{true, true, false}, Case{false, false, false}, Case{false, true, true}}) {
        Engine::game_state()->set_variable("settings:reduce_motion", c.legacy);
        Engine::game_state()->set_variable("settings:fx_master", c.master);
        // The two keys were set directly, so the screen is opened afresh to show their combined
        // state.
        click("BackBtn");
        click("EffectsBtn");
        EXPECT_EQ(button("FxMasterBtn")->isChecked(), c.shown_on) << c.legacy << c.master;
        click("FxMasterBtn");
        EXPECT_EQ(var("settings:fx_master"), json::value(!c.shown_on));
        EXPECT_EQ(var("settings:reduce_motion"), json::value(c.shown_on));
    }
    for (const QString& category : MotionPrefs::categories()) {
        // Button names come from the category id with its first letter raised, so slide gives
        // SlideButton. A category without a button fails here.
        EXPECT_NE(app()->findChild<QWidget*>(category.left(1).toUpper() + category.mid(1) + "Button"), nullptr);
    }
}

}  // namespace
