#pragma once

#include "apps/settings/settings_screen.h"

// A testing switch: while it is on, every media item counts as collected for the gallery.
// The collect records stay as they are and count again once it is off.
class CheatsSettingsScreen : public SettingsScreen {
    Q_OBJECT
public:
    explicit CheatsSettingsScreen(QWidget* parent = nullptr);

    void refresh() override;

private:
    QPushButton* _gallery = nullptr;
};
