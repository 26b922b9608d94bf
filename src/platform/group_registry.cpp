#include "platform/group_registry.h"

namespace {
QHash<QString, QList<QPointer<QObject>>>& table() {
    static QHash<QString, QList<QPointer<QObject>>> groups;
    return groups;
}
}  // namespace

void GroupRegistry::add(const QString& group, QObject* member) {
    if (!member || is_member(group, member)) return;
    table()[group].append(QPointer<QObject>(member));
}

void GroupRegistry::remove(const QString& group, QObject* member) {
    auto it = table().find(group);
    if (it == table().end()) return;
    it->removeIf([member](const QPointer<QObject>& p) { return p.isNull() || p.data() == member; });
}

QList<QObject*> GroupRegistry::members(const QString& group) {
    QList<QObject*> out;
    auto it = table().find(group);
    if (it == table().end()) return out;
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
