#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// Named groups of objects ("messaging_app", "phone_shell"). Members leave when destroyed.
// The groups belong to the current context (PlatformContext) and go with it; without one
// nothing joins and every group is empty.
class GroupRegistry {
public:
    // Group name -> members in joining order, held by a context.
    using Table = QHash<QString, QList<QPointer<QObject>>>;

    static void add(const QString& group, QObject* member);
    static void remove(const QString& group, QObject* member);
    // Live members in joining order.
    static QList<QObject*> members(const QString& group);
    static QObject* first(const QString& group);
    static bool is_member(const QString& group, QObject* member);
};
