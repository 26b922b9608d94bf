#pragma once

#include <QString>

// Reads a whole file as UTF-8 text. Stray NUL bytes never reach a JSON parser: they are
// removed, with a warning unless the caller probes files quietly.
class FileTextUtil {
public:
    // "" when the file does not exist, cannot be opened or is empty.
    static QString read(const QString& path, bool warn_on_nul = true);
    // The same bytes as read() decodes, without the decoding (for JSON parsing).
    static QByteArray read_bytes(const QString& path, bool warn_on_nul = true);
};
