#pragma once

#include <QObject>
#include <QString>

// What the messaging app answers about the chat on screen. The app implements it (listing
// it with Q_INTERFACES) and joins the group "messaging_app"; MessagingFocus finds it there
// with qobject_cast.
class ChatFocus {
public:
    virtual ~ChatFocus() = default;

    // Whether a chat shows (rather than the conversation list).
    virtual bool is_in_chat_view() const = 0;
    // Whether the chat of this dialogue id shows.
    virtual bool is_viewing_chat(const QString& dialogue_id) const = 0;
};

#define ChatFocus_iid "phone_story.ChatFocus"
Q_DECLARE_INTERFACE(ChatFocus, ChatFocus_iid)
