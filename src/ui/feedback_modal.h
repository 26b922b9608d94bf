#pragma once

#include "ui/feedback_sender.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The bug-report form laid over its owner (the settings app creates it as its own child):
// Panel / VBox with the labels Title and Hint, the report field TextEdit, the row Buttons with
// SendBtn and CancelBtn and the label Status; HoneypotEdit under the root, which no person
// sees or fills. Hidden until open(); Cancel and a success free it.
class FeedbackModal : public QWidget {
    Q_OBJECT
public:
    static constexpr int CLOSE_AFTER_SUCCESS_MS = 1200;
    static constexpr int PANEL_MAX_WIDTH = 420;

    explicit FeedbackModal(QWidget* parent = nullptr);

    // Empties the report field and the status, starts the typing clock, shows the form and
    // puts the keyboard focus in the report field.
    void open();

    QPlainTextEdit* text_edit() const { return _text; }
    QLineEdit* honeypot_edit() const { return _honeypot; }
    QPushButton* send_button() const { return _send; }
    QPushButton* cancel_button() const { return _cancel; }
    QLabel* status_label() const { return _status; }

signals:
    // The form is about to be freed (Cancel, or after a success).
    void closing();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void retext();
    void on_send();
    void on_done(FeedbackOutcome outcome);
    void show_status(const QString& text, bool error);
    void show_success();
    void close_form();

    QWidget* _panel = nullptr;
    QLabel* _title = nullptr;
    QLabel* _hint = nullptr;
    QPlainTextEdit* _text = nullptr;
    QLineEdit* _honeypot = nullptr;
    QPushButton* _send = nullptr;
    QPushButton* _cancel = nullptr;
    QLabel* _status = nullptr;
    qint64 _opened_ms = 0;
    bool _closing = false;
};
