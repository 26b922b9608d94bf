#pragma once

#include "platform/json_record.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The chat's reply area `ChoicesArea`: the box of reply buttons the runner offers (at most one,
// the pending box), the greyed replies that are not open yet with their unlock hints, and the
// height the box needs. It shows replies and reports a press; the screen picks the reply.
class ChatReplyPanel : public QWidget {
    Q_OBJECT
public:
    // The unlock hints are drawn over the screen.
    explicit ChatReplyPanel(QWidget* screen);

    // Frees the buttons there are and shows one per option, as the pending box; reply_type:
    // the choice's `choice_type` ("branch" or "cosmetic").
    void offer(const json::array& options, const QString& reply_type);
    // Frees every box; none is pending.
    void clear();
    // The box's buttons stop taking presses and dim (a reply was picked).
    static void lock(QWidget* box);
    // Frees the box when it is still the pending one; true when it was.
    bool close(QWidget* box);

    QWidget* reply_box() const { return _box; }
    QString reply_type() const { return _reply_type; }
    // The top edge of the area from the screen's bottom: above the default when the pending
    // box needs more room.
    int area_top(int screen_width) const;

    // Shows a disabled reply's hint over its button for a while (nothing for a blank hint).
    void show_unlock_hint(const QString& hint, QWidget* button);
    void dismiss_unlock_hint();
    QWidget* unlock_hint_popup() const { return _hint_popup; }

signals:
    // An open reply's press: its position among the options, its text and its box.
    void reply_pressed(int position, const QString& text, QWidget* box);

private:
    void place_unlock_hint(QWidget* button);

    QWidget* _screen;
    QPointer<QWidget> _box;
    QString _reply_type = QStringLiteral("branch");
    QPointer<QWidget> _hint_popup;
    quint64 _hint_timer = 0;
};
