#include "content/file_text_util.h"

#include <QFile>
#include <QtDebug>

QByteArray FileTextUtil::read_bytes(const QString& path, bool warn_on_nul) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return {};
    if (file.size() <= 0) return {};
    QByteArray bytes = file.readAll();
    file.close();
    if (!bytes.contains('\0')) return bytes;
    if (warn_on_nul) qWarning("FileTextUtil: stripped NUL bytes from %s", qUtf8Printable(path));
    bytes.replace(QByteArray(1, '\0'), QByteArray());
    return bytes;
}

QString FileTextUtil::read(const QString& path, bool warn_on_nul) {
    return QString::fromUtf8(read_bytes(path, warn_on_nul));
}
