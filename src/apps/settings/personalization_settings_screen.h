#pragma once

#include "apps/settings/settings_screen.h"

// Device and reading switches (floating back-button position, phone mode, home layout,
// large text, narration typewriter) and the ways to the dock, effects and messaging screens.
// The device switches are shared by every protagonist; the typewriter is the current
// protagonist's story variable.
class PersonalizationSettingsScreen : public SettingsScreen {
    Q_OBJECT
public:
    static constexpr const char* TYPEWRITER_KEY = "settings:typewriter";

    explicit PersonalizationSettingsScreen(QWidget* parent = nullptr);

    // Title, hint and the navigation buttons, then refresh_platform_ui.
    void refresh() override;
    // Re-texts the five setting buttons from their stores.
    void refresh_platform_ui();

    // The position after the given one, the last wrapping to the first.
    static QString next_position(const QString& position);

signals:
    void dock_pressed();
    void effects_pressed();
    void messaging_pressed();

private:
    void on_back_position();
    void on_phone_mode();
    void on_home_grid();
    void on_large_text();
    void on_typewriter();

    QPushButton* _dock = nullptr;
    QPushButton* _effects = nullptr;
    QPushButton* _messaging = nullptr;
    QPushButton* _back_position = nullptr;
    QPushButton* _phone_mode = nullptr;
    QPushButton* _home_grid = nullptr;
    QPushButton* _large_text = nullptr;
    QPushButton* _typewriter = nullptr;
};
