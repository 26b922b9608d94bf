#include "platform/file_text_util.h"

#include <QFile>
#include <QtDebug>

#include <algorithm>

QByteArray FileTextUtil::read_bytes(const QString& path, bool warn_on_nul) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    if (size <= 0) return {};
    // One read into a buffer of the file's size (readAll grows its buffer step by step).
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const qint64 got = file.read(bytes.data(), size);
    if (got < size) bytes.truncate(qsizetype(std::max<qint64>(got, 0)));
    if (got == size && !file.atEnd()) bytes += file.readAll();  // the file grew meanwhile
    file.close();
    if (!bytes.contains('\0')) return bytes;
    if (warn_on_nul) qWarning("FileTextUtil: stripped NUL bytes from %s", qUtf8Printable(path));
    bytes.replace(QByteArray(1, '\0'), QByteArray());
    return bytes;
}

QString FileTextUtil::read(const QString& path, bool warn_on_nul) {
    return QString::fromUtf8(read_bytes(path, warn_on_nul));
}
