/*
 * Holds a flat table of settings in which the latest insert for a key wins: the constructor puts
 * in built-in values, load_ini lays a file's entries over them and set() replaces single ones.
 */
#include "platform/project_settings.h"

#include <QFile>
#include <QSettings>

ProjectSettings::ProjectSettings() {
    _values.insert(QStringLiteral("application/config/version"), QStringLiteral(PHONE_STORY_VERSION));
    _values.insert(QStringLiteral("dialogue/default_delay_for_zero"), true);
    _values.insert(QStringLiteral("update_check/url"), QString());
}

void ProjectSettings::load_ini(const QString& path) {
    if (!QFile::exists(path)) return;
    QSettings ini(path, QSettings::IniFormat);
    // QSettings joins section and key with a slash, so url under [update_check] replaces
    // "update_check/url".
    for (const auto& key : ini.allKeys()) _values.insert(key, ini.value(key));
}

QVariant ProjectSettings::get(const QString& key, const QVariant& fallback) const {
    return _values.value(key, fallback);
}

void ProjectSettings::set(const QString& key, const QVariant& value) {
    _values.insert(key, value);
}

QString ProjectSettings::version() const {
    return get(QStringLiteral("application/config/version")).toString().trimmed();
}
