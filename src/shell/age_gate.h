#pragma once

#include "shell/startup_screen.h"

#include <functional>

class QPushButton;

// The age confirmation: Yes reports the pass (the shell stores it), No shows the refusal
// with a Quit button that ends the program. Nothing is stored on refusal.
class AgeGate : public StartupScreen {
    Q_OBJECT
public:
    explicit AgeGate(QWidget* parent = nullptr);

    // What Quit does (quitting the application by default).
    void set_quit_handler(std::function<void()> quit) { _quit = std::move(quit); }

    QPushButton* yes_button() const { return _yes; }
    QPushButton* no_button() const { return _no; }
    QPushButton* quit_button() const { return _quit_button; }

signals:
    void age_gate_passed();

private:
    static QPushButton* make_button(const QString& name, const QString& text, const QColor& bg, const QColor& border,
                                    QWidget* parent);
    QWidget* _main = nullptr;
    QWidget* _reject = nullptr;
    QPushButton* _yes = nullptr;
    QPushButton* _no = nullptr;
    QPushButton* _quit_button = nullptr;
    std::function<void()> _quit;
};
