#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class RoundAvatar;

// The chat's header bar `Header`: the back button, the contact's round avatar (or a fallback
// disc with the title's initial), the title, and the speed, step-back and pause buttons. It
// shows what it is given and reports presses; the speed button's press moves the chat speed
// setting on itself (normal, fast, extra).
class ChatHeader : public QObject {
    Q_OBJECT
public:
    // Builds the bar as a child of the screen, anchored to its top.
    ChatHeader(QWidget* screen, int height);

    // The flat look of the header's buttons (the text bar's send button shares it).
    static void style_button(QPushButton* button);

    QWidget* bar() const { return _bar; }
    QPushButton* back_button() const { return _back; }
    QWidget* avatar_area() const { return _avatar_area; }
    RoundAvatar* avatar_image() const { return _avatar; }
    QLabel* fallback_avatar() const { return _fallback_avatar; }
    QLabel* title_label() const { return _title; }
    QPushButton* speed_button() const { return _speed; }
    QPushButton* step_back_button() const { return _step_back; }
    QPushButton* pause_button() const { return _pause; }

    // The contact: a title and its avatar picture (a null image shows the fallback disc).
    void show_contact(const QString& title, const QImage& avatar);
    // Shows the chat speed setting as it is now.
    void refresh_speed();
    // The pause button's icon: play while paused, pause otherwise.
    void show_paused(bool paused);
    // The step-back button, with its tooltip when there is nowhere to go back to.
    void set_step_back_available(bool available);

signals:
    void back_pressed();
    void step_back_pressed();
    void pause_pressed();
    void avatar_pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cycle_speed();

    QWidget* _bar = nullptr;
    QPushButton* _back = nullptr;
    QWidget* _avatar_area = nullptr;
    RoundAvatar* _avatar = nullptr;
    QLabel* _fallback_avatar = nullptr;
    QLabel* _title = nullptr;
    QPushButton* _speed = nullptr;
    QPushButton* _step_back = nullptr;
    QPushButton* _pause = nullptr;
};
