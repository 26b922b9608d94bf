/*
 * Maps app ids to factories, so screens are built on demand rather than at registration.
 */
#include "ui/app_screen_registry.h"

void AppScreenRegistry::add(const QString& app_id, Factory factory) {
    // Ids are trimmed on the way in; has() and create() compare the id exactly as given.
    if (app_id.trimmed().isEmpty() || !factory) return;
    _factories.insert(app_id.trimmed(), std::move(factory));
}

bool AppScreenRegistry::has(const QString& app_id) const { return _factories.contains(app_id); }

QStringList AppScreenRegistry::ids() const { return _factories.keys(); }

AppScreen* AppScreenRegistry::create(const QString& app_id, QWidget* parent) const {
    auto it = _factories.constFind(app_id);
    if (it == _factories.constEnd()) return nullptr;
    return (*it)(parent);
}
