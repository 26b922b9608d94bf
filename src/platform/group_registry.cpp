/*
 * Keeps the groups in a table fetched from the current context on every call. Queries go through
 * members(), which drops the entries of destroyed objects before it copies the rest. add() asks
 * is_member() first, so an object joins a group once and keeps its place.
 */
#include "platform/group_registry.h"

#include "platform/platform_context.h"

void GroupRegistry::add(const QString& group, QObject* member) {
    GroupRegistry::Table* table = PlatformContext::groups();
    if (!table || !member || is_member(group, member)) return;
    (*table)[group].append(QPointer<QObject>(member));
}

void GroupRegistry::remove(const QString& group, QObject* member) {
    GroupRegistry::Table* table = PlatformContext::groups();
    if (!table) return;
    auto it = table->find(group);
    if (it == table->end()) return;
    // Entries of destroyed objects are cleared out along with the member.
    it->removeIf([member](const QPointer<QObject>& p) { return p.isNull() || p.data() == member; });
}

QList<QObject*> GroupRegistry::members(const QString& group) {
    QList<QObject*> out;
    GroupRegistry::Table* table = PlatformContext::groups();
    if (!table) return out;
    auto it = table->find(group);
    if (it == table->end()) return out;
    // Pruned in the table itself, so the list returned holds no null.
    it->removeIf([](const QPointer<QObject>& p) { return p.isNull(); });
    for (const auto& p : *it) out << p.data();
    return out;
}

QObject* GroupRegistry::first(const QString& group) {
    const auto list = members(group);
    return list.isEmpty() ? nullptr : list.first();
}

bool GroupRegistry::is_member(const QString& group, QObject* member) {
    return members(group).contains(member);
}
