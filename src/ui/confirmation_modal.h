#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// A yes/no question laid over its owner: a dimmed backdrop holding Panel / VBox with the
// labels Title and Message and the row Buttons with ConfirmBtn and CancelBtn. The owner
// creates it as its own child, calls show_modal and frees it in its handlers for both
// events; the modal only hides itself. There is no other way out (no Escape, no tap outside).
class ConfirmationModal : public QWidget {
    Q_OBJECT
public:
    static constexpr int PANEL_MAX_WIDTH = 420;

    explicit ConfirmationModal(QWidget* parent = nullptr);

    // Empty button texts become the translations of "ui.confirm" and "ui.cancel".
    void show_modal(const QString& title, const QString& message, const QString& confirm_text = {},
                    const QString& cancel_text = {});

    QLabel* title_label() const { return _title; }
    QLabel* message_label() const { return _message; }
    QPushButton* confirm_button() const { return _confirm; }
    QPushButton* cancel_button() const { return _cancel; }

signals:
    void confirmed();
    void cancelled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _panel = nullptr;
    QLabel* _title = nullptr;
    QLabel* _message = nullptr;
    QPushButton* _confirm = nullptr;
    QPushButton* _cancel = nullptr;
};
