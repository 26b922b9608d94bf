#pragma once

#include "ui/app_screen.h"

#include <QList>

class QLabel;
class QPushButton;
class SettingsScreen;
class SaveLoadScreen;
class PersonalizationSettingsScreen;
class DockSettingsScreen;
class EffectsSettingsScreen;
class MessagingSettingsScreen;
class GameSettingsScreen;
class CheatsSettingsScreen;
class DataSettingsScreen;
class LanguageSettingsScreen;

// The settings app: a main view (Main) and nine sub-screens, all built with the app and kept
// for its life, exactly one shown at a time. The main view leads to the save slots,
// personalization, game, cheats, data and language screens; personalization leads on to the
// dock, effects and messaging screens. Back returns from those three to personalization,
// from the others to the main view, and from the main view out of the app: the same for the
// screens' own back buttons and for the shell's back.
class SettingsApp : public AppScreen {
    Q_OBJECT
public:
    static constexpr const char* APP_ID = "settings";
    // The project settings holding the quick-link addresses; empty (the build default) means
    // the link does nothing.
    static constexpr const char* TWITTER_URL = "settings/twitter_url";
    static constexpr const char* PATREON_URL = "settings/patreon_url";
    static constexpr const char* ITCH_URL = "settings/itch_url";

    enum class View { MAIN, SAVE_LOAD, PERSONALIZATION, DOCK, EFFECTS, MESSAGING, GAME, CHEATS, DATA, LANGUAGE };
    Q_ENUM(View)

    explicit SettingsApp(QWidget* parent = nullptr);

    BackResult go_back() override;
    // Re-texts the personalization screen's device-dependent buttons (after the simulated
    // platform changed).
    void refresh_platform_ui();

    View current_view() const { return _view; }
    // Shows the view, hides the nine others and lets the view refresh itself.
    void show_view(View view);
    // The view a back leads to from the given one (MAIN for MAIN: the app closes then).
    static View parent_of(View view);
    QWidget* view_widget(View view) const;

    // The version label's text: "v" and the program's version (the project setting
    // application/config/version), "" when there is none.
    static QString version_text();

private:
    void build_main();
    void retext_main();
    void open_link(const char* setting);
    void refresh_on_show(View view);

    View _view = View::MAIN;
    QWidget* _main = nullptr;
    QList<QWidget*> _views;
    SaveLoadScreen* _save_load = nullptr;
    PersonalizationSettingsScreen* _personalization = nullptr;

    QLabel* _title = nullptr;
    QPushButton* _save_btn = nullptr;
    QPushButton* _personalization_btn = nullptr;
    QPushButton* _game_btn = nullptr;
    QPushButton* _cheats_btn = nullptr;
    QPushButton* _data_btn = nullptr;
    QPushButton* _language_btn = nullptr;
    QPushButton* _twitter_btn = nullptr;
    QPushButton* _patreon_btn = nullptr;
    QPushButton* _itch_btn = nullptr;
    QPushButton* _bug_btn = nullptr;
    QLabel* _version = nullptr;
};
