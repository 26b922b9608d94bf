#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Writes a whole file through a temporary file and an atomic rename, creating the
// folders it needs. The old file stays intact when anything fails; error and code, when
// given, tell why.
class AtomicFile {
public:
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                      QFileDevice::FileError* code = nullptr);
};
