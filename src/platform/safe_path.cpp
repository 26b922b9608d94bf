#include "platform/safe_path.h"

#include <QDir>
#include <QRegularExpression>

bool SafePath::is_safe_relative(const QString& relative) {
    if (relative.isEmpty()) return false;
    if (relative.contains(QChar(u'\\')) || relative.contains(QChar(u'\0'))) return false;
    if (relative.startsWith(QChar(u'/'))) return false;
    // A drive letter ("C:") or a scheme ("res:", "file://") before any slash.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
    if (scheme.match(relative).hasMatch()) return false;
    const auto segments = relative.split(QChar(u'/'));
    for (const auto& seg : segments) {
        if (seg == QLatin1String("..")) return false;
    }
    return true;
}

bool SafePath::is_safe_id(const QString& id) {
    return is_safe_relative(id);
}

QString SafePath::join(const QString& root, const QString& relative) {
    if (!is_safe_relative(relative)) return {};
    QString base = QDir::cleanPath(root);
    const QString joined = QDir::cleanPath(base + QChar(u'/') + relative);
    if (!base.endsWith(QChar(u'/'))) base += QChar(u'/');
    if (!joined.startsWith(base)) return {};
    return joined;
}
