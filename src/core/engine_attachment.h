#pragma once

#include "core/engine.h"

#include <QObject>
#include <QString>

// Helpers that are stateless by design but keep a cache (pictures, the spy catalogue) hold
// it in an object attached to the current engine: created on first use as a child of the
// engine, found again by its object name, freed with the engine. A fresh engine therefore
// starts with empty caches. Null when there is no engine.
template <class T>
T* engine_attachment(const char* name) {
    Engine* engine = Engine::instance();
    if (!engine) return nullptr;
    const QString object_name = QLatin1String(name);
    if (QObject* found = engine->findChild<QObject*>(object_name, Qt::FindDirectChildrenOnly)) {
        if (T* typed = dynamic_cast<T*>(found)) return typed;
    }
    T* made = new T(engine);
    made->setObjectName(object_name);
    return made;
}
