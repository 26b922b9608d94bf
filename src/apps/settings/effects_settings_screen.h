#pragma once

#include "apps/settings/settings_screen.h"

#include <QHash>

// The master motion switch and one switch per motion category (FadeButton, SlideButton,
// SpringButton, TypewriterButton, ShakeButton); the categories show only while the master
// is on. The switches are the current protagonist's story variables.
class EffectsSettingsScreen : public SettingsScreen {
    Q_OBJECT
public:
    explicit EffectsSettingsScreen(QWidget* parent = nullptr);

    void refresh() override;
    // Re-reads and re-texts the master and category toggles.
    void refresh_fx();

    // The toggle's name for a category: "fade" -> "FadeButton".
    static QString button_name(const QString& category);

private:
    QPushButton* _master = nullptr;
    QWidget* _list = nullptr;
    QHash<QString, QPushButton*> _categories;
};
