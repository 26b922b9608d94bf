/*
 * Detaches objects at once but leaves their deletion to the event loop, so code still running
 * inside them can finish.
 */
#include "platform/widgets/deferred_free.h"

#include <QWidget>

void DeferredFree::free_later(QObject* object) {
    if (!object) return;
    object->setObjectName(QString());
    if (auto* w = qobject_cast<QWidget*>(object)) {
        w->hide();
        w->setParent(nullptr);
    } else {
        object->setParent(nullptr);
    }
    object->deleteLater();
}

void DeferredFree::free_children(QWidget* parent, const QList<QWidget*>& keep) {
    if (!parent) return;
    // findChildren returns a separate list, so detaching children does not disturb the loop.
    const auto children = parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (!keep.contains(child)) free_later(child);
    }
}
