#pragma once

#include "shell/startup_screen.h"

#include <QHash>

class QPushButton;

// The first-run setup of Android mode: phone mode and the floating back button's position,
// each stored at once; Continue marks the setup done.
class InitialSetup : public StartupScreen {
    Q_OBJECT
public:
    explicit InitialSetup(QWidget* parent = nullptr);

    QPushButton* phone_mode_button() const { return _phone_mode; }
    QPushButton* continue_button() const { return _continue; }
    QPushButton* position_button(const QString& position) const { return _positions.value(position); }
    // The opacity a position button is drawn with (1 for the stored position, else 0.4).
    double position_opacity(const QString& position) const;

signals:
    void setup_done();

private:
    void retext_phone_mode();
    void refresh_highlight();
    static QPushButton* make_button(const QString& name, const QString& text, int min_w, int min_h, QWidget* parent);

    QPushButton* _phone_mode = nullptr;
    QPushButton* _continue = nullptr;
    QHash<QString, QPushButton*> _positions;
};
