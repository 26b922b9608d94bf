#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file through a temporary file and an atomic rename, creating the
// folders it needs. The old file stays intact when anything fails.
class AtomicFile {
public:
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
};
