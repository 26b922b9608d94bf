#pragma once

#include <QList>

class QObject;
class QWidget;

// Frees controls safely, also from inside their own signals: the control is hidden, taken out
// of its parent (and so out of any layout), renamed so lookups by name miss it, and deleted
// when control returns to the event loop.
class DeferredFree {
public:
    static void free_later(QObject* object);
    // Frees every child control of the parent except those listed.
    static void free_children(QWidget* parent, const QList<QWidget*>& keep = {});
};
