#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// Project settings read by key with a default: "update_check/url",
// "dialogue/default_delay_for_zero", "application/config/version". Built-in values can be
// replaced by an INI file (project.ini in the packaged root) or set in code by tests.
class ProjectSettings {
public:
    ProjectSettings();
    void load_ini(const QString& path);
    QVariant get(const QString& key, const QVariant& fallback = {}) const;
    void set(const QString& key, const QVariant& value);
    // The program's version text ("application/config/version"), trimmed; "" when not set.
    QString version() const;

private:
    QHash<QString, QVariant> _values;
};
