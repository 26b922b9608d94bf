#pragma once

#include "platform/json_record.h"

#include <QPushButton>
#include <QString>

class QLabel;
class RoundAvatar;

// One row of the conversation list: avatar, contact name, preview of the chat's first
// message, the chat's time, the unread badge and the initiative mark (the player speaks
// first).
//
// A ConversationEntry is the record a row is drawn from: dialogue_id, character, label,
// last_message, time, unread (0 or 1), requires_initiative and avatar_ref.
class ConversationItem : public QPushButton {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 72;
    static constexpr int AVATAR_SIDE = 48;

    explicit ConversationItem(QWidget* parent = nullptr);
    void setup(const json::object& entry);

    const json::object& entry() const { return _entry; }
    QString dialogue_id() const { return rec::text(_entry, "dialogue_id"); }
    QString character() const { return rec::text(_entry, "character"); }
    QLabel* name_label() const { return _name; }
    QLabel* preview_label() const { return _preview; }
    QLabel* time_label() const { return _time; }
    QLabel* badge() const { return _badge; }
    QLabel* initiative_icon() const { return _initiative; }
    RoundAvatar* avatar() const { return _avatar; }

private:
    json::object _entry;
    RoundAvatar* _avatar = nullptr;
    QLabel* _name = nullptr;
    QLabel* _preview = nullptr;
    QLabel* _time = nullptr;
    QLabel* _badge = nullptr;
    QLabel* _initiative = nullptr;
};
