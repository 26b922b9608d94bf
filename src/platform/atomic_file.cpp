#include "platform/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error, QFileDevice::FileError* code) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error) *error = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
        if (code) *code = QFileDevice::OpenError;
        return false;
    }
    QSaveFile file(path);
    auto fail = [&]() {
        if (error) *error = file.errorString();
        if (code) *code = file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail();
    if (file.write(bytes) != bytes.size()) {
        fail();
        file.cancelWriting();
        return false;
    }
    // A short write past a file-size limit can end without an error of its own: the
    // temporary file must hold every byte before it replaces the old one.
    if (!file.flush() || file.size() != bytes.size()) {
        fail();
        if (error && file.error() == QFileDevice::NoError) *error = QStringLiteral("short write: file size limit reached");
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) return fail();
    return true;
}
