#pragma once

#include <QString>

class QObject;

// Whether the player is looking at a given chat right now. The dialogue runner asks it for
// background pacing; notifications, unlocks and push banners ask it before they announce a
// chat. It reads the pending viewed dialogue (set by the chat view while it prepares a chat)
// and the members of the group "messaging_app" that implement ChatFocus (a member that does
// not is skipped). The pending id belongs to the current engine and lives as long as it does.
class MessagingFocus {
public:
    static constexpr const char* GROUP = "messaging_app";

    static void register_viewing(const QString& dialogue_id);
    static void clear_pending();
    static QString pending_viewed_dialogue();
    static bool is_viewing_dialogue(const QString& dialogue_id);

    // Whether any member of the group shows a chat / the chat of the dialogue id.
    static bool any_member_in_chat_view();
    static bool any_member_viewing_chat(const QString& dialogue_id);

    // Asks one member; false when it does not implement ChatFocus.
    static bool member_in_chat_view(QObject* member);
    static bool member_viewing_chat(QObject* member, const QString& dialogue_id);
};
