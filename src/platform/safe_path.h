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
    // The root with every link followed ("" when it does not exist), for stays_inside.
    static QString canonical_root(const QString& root);
    // Whether an existing path, with every link followed, still lies under the canonical
    // root: a link inside the tree is fine, one that leads out is not. A path that does not
    // exist passes (nothing can be read through it).
    static bool stays_inside(const QString& canonical_root, const QString& path);
    // join() that also refuses, with the warning "SafePath: link out of its root refused: %s",
    // an existing path that leads out of the root through a link.
    static QString join_inside(const QString& root, const QString& relative);
    // Whether a name is one plain segment of ASCII letters, digits, "_" and "-" (language codes).
    static bool is_plain_name(const QString& name);
};
