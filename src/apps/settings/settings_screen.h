#pragma once

#include "core/i18n.h"
#include "ui/confirmation_modal.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// Common ground of the settings app's sub-screens: a column with the back button and the
// title in a header row, a hint under it and a scrolling body for the screen's own
// controls. A press on the back button emits back_pressed; a language change re-texts the
// screen through refresh(). Every control writes its store at once and the screen re-texts
// itself: there is no apply or cancel step.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(const QString& name, QWidget* parent = nullptr);

    // Re-reads every stored value and re-texts every control.
    virtual void refresh() {}

    QPushButton* back_button() const { return _back; }
    QLabel* title_label() const { return _title; }
    QLabel* hint_label() const { return _hint; }
    // The open confirmation, if any.
    ConfirmationModal* modal() const { return _modal; }

    // The translation of key; the fallback, else the key, when there is none.
    static QString tr_text(const QString& key, const QString& fallback = {});
    // The same with every "{name}" of the arguments replaced by its value.
    static QString tf_text(const QString& key, const I18n::Args& args, const QString& fallback = {});
    // A two-state text: label, ": " and the state text.
    static QString state_text(const QString& label, const QString& state);
    // The other two-state text: the label followed by " ✓" when on.
    static QString check_text(const QString& label, bool on);

    // A switch kept in the current protagonist's story variables (the fallback when unset or
    // without a protagonist), and its writer.
    static bool stored_flag(const char* key, bool fallback);
    static void store_flag(const char* key, bool value);

    // A full-width settings button with the press effect; a toggle is checkable.
    static QPushButton* make_button(QWidget* parent, const QString& name, bool toggle = false);
    // Text and pressed state of a toggle together.
    static void set_toggle(QPushButton* button, const QString& text, bool on);

signals:
    void back_pressed();

protected:
    // The screen's column: header row, hint, then the scrolling body.
    QVBoxLayout* column() const { return _column; }
    // The scrolling body where the screen's own controls go.
    QWidget* body() const { return _body; }
    QVBoxLayout* body_layout() const { return _body_layout; }
    // Title and hint texts; a blank hint hides the hint label.
    void set_header(const QString& title, const QString& hint);
    // A confirmation laid over the screen as its child (with the cancel text "ui.cancel");
    // on_confirm runs on confirm, and either answer frees the modal.
    void confirm(const QString& title, const QString& message, const QString& confirm_text,
                 std::function<void()> on_confirm);

private:
    QVBoxLayout* _column = nullptr;
    QPushButton* _back = nullptr;
    QLabel* _title = nullptr;
    QLabel* _hint = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _body = nullptr;
    QVBoxLayout* _body_layout = nullptr;
    QPointer<ConfirmationModal> _modal;
};
