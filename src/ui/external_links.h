#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens addresses in the system browser. Only http and https addresses are opened; anything
// else (another scheme, a relative path, an empty text) is refused. Tests replace the
// browser with their own opener, which belongs to the current engine and goes with it.
class ExternalLinks {
public:
    using Opener = std::function<bool(const QUrl&)>;

    // Whether the text is an absolute http or https address with a host.
    static bool is_openable(const QString& url);
    // Opens an openable address; false for a refused one or when the browser fails.
    static bool open(const QString& url);

    // Replaces the browser for the current engine (null restores it; nothing without one).
    static void set_opener(Opener opener);
};
