#include "platform/atomic_file.h"

#include "platform/platform_context.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason_of(int error_number) {
    return QString::fromStdString(std::generic_category().message(error_number));
}

// mkdir -p with the errno of the step that failed (0 when the folder is there).
int make_folders(const QByteArray& folder) {
    struct stat st {};
    if (::stat(folder.constData(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT) return errno;
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0) {
        if (const int e = make_folders(folder.left(slash))) return e;
    }
    if (::mkdir(folder.constData(), 0777) == 0) return 0;
    // Another writer may have made it meanwhile.
    return (errno == EEXIST && ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : errno;
}

int write_all(int fd, const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= n;
    }
    return 0;
}

}  // namespace

AtomicFile::FaultForTests::FaultForTests(int error_number) : _context(PlatformContext::current()) {
    if (_context) _context->set_write_fault(error_number);
}

AtomicFile::FaultForTests::~FaultForTests() {
    if (_context) _context->set_write_fault(0);
}

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error, QFileDevice::FileError* code) {
    auto fail = [&](int error_number, QFileDevice::FileError kind) {
        if (error) *error = reason_of(error_number);
        if (code) *code = error_number == ENOSPC ? QFileDevice::ResourceError : kind;
        return false;
    };
    QFileInfo info(path);
    // A link to a file is written through: the file it leads to is replaced, the link stays.
    if (info.isSymLink() && info.exists()) info = QFileInfo(info.canonicalFilePath());
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (const int e = make_folders(folder)) return fail(e, QFileDevice::OpenError);

    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno, QFileDevice::OpenError);
    auto abandon = [&](int error_number, QFileDevice::FileError kind) {
        ::close(fd);
        ::unlink(temp.constData());
        return fail(error_number, kind);
    };
    // The new file keeps the mode of the one it replaces; a new one is readable by others.
    struct stat old {};
    ::fchmod(fd, ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644);

    if (const int e = PlatformContext::write_fault()) return abandon(e, QFileDevice::WriteError);
    if (const int e = write_all(fd, bytes.constData(), bytes.size())) return abandon(e, QFileDevice::WriteError);
    if (::fsync(fd) != 0) return abandon(errno, QFileDevice::WriteError);
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(temp.constData());
        return fail(e, QFileDevice::WriteError);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int e = errno;
        ::unlink(temp.constData());
        return fail(e, QFileDevice::RenameError);
    }
    // The rename is durable once the folder's entry is on disk; a folder that cannot be
    // synced (some file systems refuse it) leaves the file written all the same.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
