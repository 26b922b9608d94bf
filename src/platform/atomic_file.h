#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

class PlatformContext;

// Writes a whole file through a temporary file in the same folder, fsync, an atomic rename
// and a sync of the folder, creating the folders it needs. The old file stays intact when
// anything fails; error, when given, receives the system's reason for the failed step (the
// text of its errno, such as "No space left on device"), and code the kind of step that failed.
// A path that is a symbolic link to a file writes the file it leads to, as QSaveFile does.
class AtomicFile {
public:
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                      QFileDevice::FileError* code = nullptr);

    // Tests: while one lives, every write of the current platform context fails at its data
    // step with the given errno (ENOSPC for a full disk, EROFS for a read-only folder), as the
    // system would report it. Without a context it does nothing.
    class FaultForTests {
    public:
        explicit FaultForTests(int error_number);
        ~FaultForTests();
        FaultForTests(const FaultForTests&) = delete;
        FaultForTests& operator=(const FaultForTests&) = delete;

    private:
        PlatformContext* _context;
    };
};
