#pragma once

#include <QString>

// The one guard for relative paths built from content or save data (ids, media files).
// A relative path is refused when it is empty, absolute, carries a drive letter or a
// scheme, contains a backslash or a NUL, or has a ".." segment; a joined path must stay
// under its root.
class SafePath {
public:
    static bool is_safe_relative(const QString& relative);
    // root + "/" + relative when the relative path is safe, else "".
    static QString join(const QString& root, const QString& relative);
    // Whether an id (a single path segment or a slash-separated stem) is safe to use in a path.
    static bool is_safe_id(const QString& id);
};
