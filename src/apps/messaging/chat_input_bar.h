#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The chat's text bar `InputArea`: a one-line field and a send button. What is sent only becomes
// a local bubble (the screen adds it); typing is allowed only with the `settings:chat_input`
// setting on.
class ChatInputBar : public QWidget {
    Q_OBJECT
public:
    explicit ChatInputBar(QWidget* parent = nullptr);

    QLineEdit* field() const { return _field; }
    QPushButton* send_button() const { return _send; }

    // Follows the `settings:chat_input` setting: off, the field is read-only and emptied.
    void refresh();
    void retranslate();
    // Sends the field's trimmed text (nothing when empty or when sending is off).
    void send();

signals:
    void text_sent(const QString& text);

private:
    QLineEdit* _field = nullptr;
    QPushButton* _send = nullptr;
};
