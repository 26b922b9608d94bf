/*
 * Looks up each short code, lower-cased, in a hash built once from the static entry table, so a
 * table code with capitals would never be found. Text without a colon returns before the pattern
 * or the hash is touched.
 */
#include "ui/text_format.h"

#include "ui/emoji_table.h"

#include <QRegularExpression>

const QHash<QString, QString>& TextFormat::EMOJI_MAP() {
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        m.reserve(EmojiTable::COUNT);
        for (int i = 0; i < EmojiTable::COUNT; ++i) {
            m.insert(QString::fromLatin1(EmojiTable::ENTRIES[i].code), QString::fromUtf8(EmojiTable::ENTRIES[i].emoji));
        }
        return m;
    }();
    return map;
}

QString TextFormat::emojify(const QString& text) {
    if (text.isEmpty() || !text.contains(QChar(u':'))) return text;
    // Compiled on first use and kept for the run.
    static const QRegularExpression pattern(QStringLiteral(R"(:([A-Za-z0-9_+\-\\]+):)"));
    const auto& map = EMOJI_MAP();
    QString result = text;
    // Matches are read from the original while edits go to the copy, so replacements cannot shift
    // the scan.
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const auto found = map.constFind(m.captured(1).toLower());
        if (found == map.constEnd()) continue;
        result.replace(m.captured(0), *found);
    }
    return result;
}
