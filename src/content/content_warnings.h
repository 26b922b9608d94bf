#pragma once

#include <QString>

// Malformed content is reported once per load of its file, not on every read: a warning is
// written the first time its text comes up and again only after the content changed (hot
// reload) or in a fresh engine.
class ContentWarnings {
public:
    // qWarning() of the text unless it was already written since the last content change.
    static void warn_once(const QString& text);
};
