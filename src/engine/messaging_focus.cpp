#include "engine/messaging_focus.h"

#include "core/dialogue_manager.h"
#include "engine/engine.h"
#include "platform/group_registry.h"

#include <QMetaObject>
#include <algorithm>
#include <QVariant>

namespace {
constexpr const char* kPendingProperty = "_messaging_focus_pending";
}

void MessagingFocus::register_viewing(const QString& dialogue_id) {
    if (Engine* engine = Engine::instance()) engine->setProperty(kPendingProperty, dialogue_id);
}

void MessagingFocus::clear_pending() { register_viewing(QString()); }

QString MessagingFocus::pending_viewed_dialogue() {
    Engine* engine = Engine::instance();
    return engine ? engine->property(kPendingProperty).toString() : QString();
}

bool MessagingFocus::member_in_chat_view(QObject* member) {
    if (!member || member->metaObject()->indexOfMethod("is_in_chat_view()") < 0) return false;
    bool answer = false;
    QMetaObject::invokeMethod(member, "is_in_chat_view", Qt::DirectConnection, Q_RETURN_ARG(bool, answer));
    return answer;
}

bool MessagingFocus::member_viewing_chat(QObject* member, const QString& dialogue_id) {
    if (!member || member->metaObject()->indexOfMethod("is_viewing_chat(QString)") < 0) return false;
    bool answer = false;
    QMetaObject::invokeMethod(member, "is_viewing_chat", Qt::DirectConnection, Q_RETURN_ARG(bool, answer),
                              Q_ARG(QString, dialogue_id));
    return answer;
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
    if (dialogue_id.isEmpty()) return false;
    if (dialogue_id == pending_viewed_dialogue()) return true;
    DialogueManager* dm = Engine::dialogue_manager();
    if (dm && dm->has_active() && dm->get_active_id() == dialogue_id && any_member_in_chat_view()) return true;
    return any_member_viewing_chat(dialogue_id);
}
