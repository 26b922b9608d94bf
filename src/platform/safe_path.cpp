/*
 * Checks paths first by their text and then against the file system. is_safe_relative and join
 * look only at the text, while canonical_root and stays_inside follow links on disk. join_inside
 * runs both stages and returns "" when either refuses.
 */
#include "platform/safe_path.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>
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
        // Whole segments are compared: "a/../b" is refused, "a..b" passes.
        if (seg == QLatin1String("..")) return false;
    }
    return true;
}

bool SafePath::is_safe_id(const QString& id) {
    return is_safe_relative(id);
}

bool SafePath::is_plain_name(const QString& name) {
    if (name.isEmpty()) return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Explicit ASCII ranges, since QChar::isLetter would also accept letters such as "é".
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                           u == u'_' || u == u'-';
        if (!plain) return false;
    }
    return true;
}

QString SafePath::join(const QString& root, const QString& relative) {
    if (!is_safe_relative(relative)) return {};
    QString base = QDir::cleanPath(root);
    const QString joined = QDir::cleanPath(base + QChar(u'/') + relative);
    // The closing slash keeps a root "/data" from matching "/database/x". It also makes join
    // refuse ".", whose cleaned result is the root itself.
    if (!base.endsWith(QChar(u'/'))) base += QChar(u'/');
    if (!joined.startsWith(base)) return {};
    return joined;
}

QString SafePath::canonical_root(const QString& root) { return QFileInfo(root).canonicalFilePath(); }

bool SafePath::stays_inside(const QString& canonical_root, const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return true;
    const QString real = info.canonicalFilePath();
    // A root that does not exist must be refused here: an empty one would become "/" below and
    // match every absolute Unix path.
    if (canonical_root.isEmpty() || real.isEmpty()) return false;
    if (real == canonical_root) return true;
    const QString base = canonical_root.endsWith(QChar(u'/')) ? canonical_root : canonical_root + QChar(u'/');
    return real.startsWith(base);
}

QString SafePath::join_inside(const QString& root, const QString& relative) {
    const QString joined = join(root, relative);
    // An empty result was already refused by join and goes back without a warning; only links are
    // logged.
    if (joined.isEmpty() || stays_inside(canonical_root(root), joined)) return joined;
    qWarning("SafePath: link out of its root refused: %s", qUtf8Printable(joined));
    return {};
}
