/*
 * Answers whether a chat counts as viewed from two sources: the pending id held by the current
 * engine, and the live answers of the group's members. Without an engine, setting the pending id
 * does nothing and reading it gives an empty string.
 */
#include "engine/messaging_focus.h"

#include "core/dialogue_manager.h"
#include "engine/chat_focus.h"
#include "engine/engine.h"
#include "platform/group_registry.h"

#include <algorithm>

void MessagingFocus::register_viewing(const QString& dialogue_id) {
    if (Engine* engine = Engine::instance()) engine->set_pending_viewed_dialogue(dialogue_id);
}

// The empty string stands for no pending chat, so clearing is registering an empty id.
void MessagingFocus::clear_pending() { register_viewing(QString()); }

QString MessagingFocus::pending_viewed_dialogue() {
    Engine* engine = Engine::instance();
    return engine ? engine->pending_viewed_dialogue() : QString();
}

bool MessagingFocus::member_in_chat_view(QObject* member) {
    const ChatFocus* focus = qobject_cast<ChatFocus*>(member);
    return focus && focus->is_in_chat_view();
}

bool MessagingFocus::member_viewing_chat(QObject* member, const QString& dialogue_id) {
    const ChatFocus* focus = qobject_cast<ChatFocus*>(member);
    return focus && focus->is_viewing_chat(dialogue_id);
}

bool MessagingFocus::any_member_in_chat_view() {
    const QList<QObject*> members = GroupRegistry::members(QString::fromLatin1(GROUP));
    return std::any_of(members.begin(), members.end(), [](QObject* m) { return member_in_chat_view(m); });
}

bool MessagingFocus::any_member_viewing_chat(const QString& dialogue_id) {
    const QList<QObject*> members = GroupRegistry::members(QString::fromLatin1(GROUP));
    return std::any_of(members.begin(), members.end(),
                       [&dialogue_id](QObject* m) { return member_viewing_chat(m, dialogue_id); });
}

bool MessagingFocus::is_viewing_dialogue(const QString& dialogue_id) {
    // After clear_pending() the pending id is empty, so without this line an empty id would match
    // it and count as viewed.
    if (dialogue_id.isEmpty()) return false;
    if (dialogue_id == pending_viewed_dialogue()) return true;
    DialogueManager* dm = Engine::dialogue_manager();
    // The running dialogue counts as viewed while any chat is on screen, whichever id that chat
    // reports.
    if (dm && dm->has_active() && dm->get_active_id() == dialogue_id && any_member_in_chat_view()) return true;
    return any_member_viewing_chat(dialogue_id);
}
