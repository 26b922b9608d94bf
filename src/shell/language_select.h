#pragma once

#include "shell/startup_screen.h"

#include <QStringList>

class QPushButton;

// The language picker of the first start: one row per supported language. A press stores
// the language and reports it.
class LanguageSelect : public StartupScreen {
    Q_OBJECT
public:
    static constexpr const char* HINT = "Elige tu idioma / Choose your language";

    explicit LanguageSelect(QWidget* parent = nullptr);

    // Presses the row of a code, as a tap would (false when there is no such row).
    bool choose(const QString& code);

signals:
    void language_selected(const QString& code);

private:
    QPushButton* make_row(const QString& code, QWidget* parent);
    void on_row_pressed(const QString& code);
};
