#pragma once

#include "apps/settings/settings_screen.h"

// The interface languages, one row Lang_<code> each; a press switches the interface at once
// and the list is rebuilt with the check mark on the new language.
class LanguageSettingsScreen : public SettingsScreen {
    Q_OBJECT
public:
    explicit LanguageSettingsScreen(QWidget* parent = nullptr);

    // Runs on every language change by itself; the settings app does not call it.
    void refresh() override { _refresh(); }
    // Re-texts the screen and rebuilds the rows.
    void _refresh();

private:
    QPushButton* make_row(const QString& code, const QString& current);

    QWidget* _rows = nullptr;
};
