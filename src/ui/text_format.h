#pragma once

#include <QHash>
#include <QString>

// Text helpers for what content authors write: emoji short codes between colons (":smile:")
// become the emoji they name.
class TextFormat {
public:
    // Short code (lower case, without colons) to emoji text.
    static const QHash<QString, QString>& EMOJI_MAP();

    // The text with every known short code replaced by its emoji; unknown codes stay as
    // written. Codes match case-insensitively; matches never share a colon.
    static QString emojify(const QString& text);
};
