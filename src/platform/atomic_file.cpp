#include "platform/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// After the rename the folder's entry is synced too, so that a power cut cannot take back a
// file reported as written.
void sync_folder(const QString& folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(folder);
#endif
}

}  // namespace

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
    if (!file.commit()) return fail();
    sync_folder(info.absolutePath());
    return true;
}
