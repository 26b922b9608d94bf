/*
 * Checks the messaging, game and language screens by comparing what they show with what is stored.
 * Each fixture walks from the settings start to its screen, and the tests either press a control
 * and read the stored value, or store a value and look at the screen. Values written behind an
 * open screen are followed by a press of Back and a fresh entry, so that the screen is built from
 * them. A language press reaches further, into the translation service, the device preferences and
 * the row list itself.
 */
#include "settings_fixture.h"

#include "core/game_state.h"
#include "core/i18n.h"
#include "platform/widgets/style_sheet.h"
#include "ui/phone_theme_util.h"

#include <QRegularExpression>

namespace {

GameState* gs() { return Engine::game_state(); }

class MessagingSettings : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        click("PersonalizationBtn");
        click("MessagingBtn");
    }
    // The swatches drawn as active (2 px accent border in their resting look).
    QStringList active_swatches() const {
        QStringList out;
        for (const auto& [key, colour] : PhoneThemeUtil::PLAYER_BUBBLE_COLORS()) {
            QWidget* swatch = app()->findChild<QWidget*>(QStringLiteral("Swatch_") + key);
            const auto box = StyleSheet::box(swatch, ControlLook::NORMAL);
            // A swatch for which no box is found counts as inactive.
            if (box && box->border_top == 2) out << key;
        }
        return out;
    }
};

TEST_F(MessagingSettings, TheStoredColourHighlightsItsSwatch) {
    struct Case {
        json::value stored;  // null: none stored
        QStringList active;
    };
    // The null row must come first, because the loop stores values but does not remove them. A
    // colour outside the palette, #123456, highlights nothing, whereas a value that is no string,
    // 42, is treated like a missing one and highlights player_blue.
    const QList<Case> cases = {
        {nullptr, {"player_blue"}},
        {"#2673d9", {"player_blue"}},
        {"#D94A8C", {"player_pink"}},
        {"#123456", {}},
        {42, {"player_blue"}},
    };
    for (const Case& c : cases) {
        if (!c.stored.is_null()) gs()->set_variable(PhoneThemeUtil::PLAYER_BUBBLE_KEY, c.stored);
        click("BackBtn");
        click("MessagingBtn");
        EXPECT_EQ(active_swatches(), c.active) << rec::write_compact(json::object{{"v", c.stored}});
    }
    EXPECT_EQ(app()->findChildren<QWidget*>(QRegularExpression("^Swatch_")).size(), 10);
    EXPECT_EQ(app()->findChild<QWidget*>("Swatch_player_teal")->size(), QSize(56, 56));
}

TEST_F(MessagingSettings, ASwatchStoresItsColourAndTogglesStoreTheOpposite) {
    click("Swatch_player_green");
    // The colour itself is stored, not the swatch key, which is why the highlight has to be found
    // by matching colours.
    EXPECT_EQ(gs()->get_variable(PhoneThemeUtil::PLAYER_BUBBLE_KEY), json::value("#298C5C"));
    EXPECT_EQ(active_swatches(), QStringList{"player_green"});

    click("BubbleColorsBtn");
    // Nothing was stored before, so a first press giving false shows that bubble colours count as
    // on by default. The chat input bar below is the reverse: it starts off and its first press
    // stores true.
    EXPECT_EQ(gs()->get_variable("settings:bubble_colors"), json::value(false));
    EXPECT_EQ(text("BubbleColorsBtn"), QStringLiteral("settings.bubble_colors: settings.bubble_colors_off"));
    EXPECT_EQ(gs()->get_variable(PhoneThemeUtil::PLAYER_BUBBLE_KEY), json::value("#298C5C")) << "the player's colour stays";

    EXPECT_EQ(text("ChatInputBtn"), QStringLiteral("Chat input bar: settings.chat_input_off"));
    click("ChatInputBtn");
    EXPECT_EQ(gs()->get_variable("settings:chat_input"), json::value(true));
    EXPECT_TRUE(button("ChatInputBtn")->isChecked());
}

class GameSettings : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        click("GameBtn");
    }
};

TEST_F(GameSettings, TheCapCyclesThroughItsThreeValues) {
    struct Case {
        json::value stored;
        QString shown;
        QString next;
    };
    // The cycle runs 3, 5, until_choice and back to 3. With nothing stored the screen shows 3, so
    // the first press stores 5. A value outside the cycle, such as 7, is shown as it is and the
    // next press leads to 3. The cap is stored as text, even for the numbers.
    const QList<Case> cases = {
        {nullptr, "3", "5"},
        {"5", "5", "until_choice"},
        {"until_choice", "until_choice", "3"},
        {"7", "7", "3"},
    };
    for (const Case& c : cases) {
        // The press at the end of the previous case has already changed the cap, so each case
        // stores its own starting value first.
        if (!c.stored.is_null()) gs()->set_variable("settings:bg_message_cap", c.stored);
        click("BackBtn");
        click("GameBtn");
        EXPECT_EQ(text("BgMessagesBtn"), "Background messages: " + c.shown);
        click("BgMessagesBtn");
        EXPECT_EQ(gs()->get_variable("settings:bg_message_cap"), json::value(rec::str(c.next)));
    }
}

TEST_F(GameSettings, SpeedIsShownAndBlinkingToggles) {
    EXPECT_EQ(text("SpeedLabel"), QStringLiteral("Chat speed: normal (tap → in chat header)"));
    // The label is filled in when the screen opens, so the new speed is looked for only after
    // going back and in again.
    gs()->set_variable("settings:chat_speed", "extra");
    click("BackBtn");
    click("GameBtn");
    EXPECT_EQ(text("SpeedLabel"), QStringLiteral("Chat speed: extra (tap → in chat header)"));
    // The tick is there with nothing stored, so blinking is on by default and the first press
    // stores false.
    EXPECT_EQ(text("InteractivePostsBtn"), QStringLiteral("Weighty reply blinking ✓"));
    click("InteractivePostsBtn");
    EXPECT_EQ(gs()->get_variable("settings:zizodu_interactive_posts"), json::value(false));
    EXPECT_EQ(text("InteractivePostsBtn"), QStringLiteral("Weighty reply blinking"));
}

class LanguageSettings : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        click("LanguageBtn");
    }
    // Object names of the language rows in child order, so a comparison checks their number and
    // their order together.
    QStringList rows() const {
        QStringList out;
        for (QWidget* w : app()->findChildren<QWidget*>(QRegularExpression("^Lang_"))) out << w->objectName();
        return out;
    }
    QString checked_row() const {
        for (QWidget* w : app()->findChildren<QWidget*>(QRegularExpression("^Lang_"))) {
            // The current language is the row that contains a Check label. The result is empty if
            // no row has one.
            if (w->findChild<QLabel*>("Check")) return w->objectName();
        }
        return {};
    }
};

TEST_F(LanguageSettings, BuiltInListShowsTwoPlainRowsAndARowSwitchesAtOnce) {
    EXPECT_EQ(rows(), (QStringList{"Lang_es", "Lang_en"}));
    EXPECT_EQ(checked_row(), QStringLiteral("Lang_es"));
    EXPECT_EQ(app()->findChildren<QWidget*>("Flag").size(), 0);
    EXPECT_EQ(app()->findChildren<QWidget*>("PillNew").size(), 0);

    click("Lang_en");
    // One press has to reach the translation service, the game variable and the device preference,
    // so all three are read back.
    EXPECT_EQ(Engine::i18n()->get_current_language(), QStringLiteral("en"));
    EXPECT_EQ(gs()->get_variable("settings:language"), json::value("en"));
    EXPECT_EQ(h.prefs()->get_language(), QStringLiteral("en"));
    // A row left over from the old list would appear here as an extra name, so the exact list also
    // proves that the old rows are gone.
    EXPECT_EQ(rows(), (QStringList{"Lang_es", "Lang_en"})) << "the pressed row went with the old list";
    EXPECT_EQ(checked_row(), QStringLiteral("Lang_en"));
    EXPECT_EQ(app()->current_view(), SettingsApp::View::LANGUAGE);

    // The current language again: nothing on screen changes.
    QWidget* row = find("Lang_en");
    click("Lang_en");
    // The same widget pointer means that the list was not rebuilt. A rebuild would have replaced
    // the row, as it did for the change of language.
    EXPECT_EQ(find("Lang_en"), row);
}

}  // namespace
