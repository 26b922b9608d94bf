/*
 * Builds the history's entries and turns them into rich text; the raw text is kept in the entry
 * and escaped only in row_html.
 */
#include "vn/vn_history_entry.h"

#include "content/vn_content.h"

VNHistoryEntry VNHistoryEntry::line(const QString& speaker, const QString& text) {
    // A speaker of spaces alone counts as the narrator.
    const QString who = speaker.trimmed();
    VNHistoryEntry e;
    e.kind = QString::fromLatin1(LINE);
    e.name = who.isEmpty() ? QString() : VNContent::speaker_name(who);
    e.color = who.isEmpty() ? VNContent::default_name_color() : VNContent::speaker_color(who);
    e.text = text;
    return e;
}

VNHistoryEntry VNHistoryEntry::choice(const QString& prompt, const QString& option_text) {
    VNHistoryEntry e;
    e.kind = QString::fromLatin1(CHOICE);
    e.color = VNContent::default_name_color();
    // "Where?" and "Home" give "Where?  →  Home".
    e.text = prompt.isEmpty() ? option_text : prompt + QString::fromUtf8(CHOICE_ARROW) + option_text;
    return e;
}

namespace {
QString escaped(const QString& text) {
    // Escaping must come first, or the inserted tags would be escaped too: "a<b", a newline and
    // "c" become "a&lt;b<br>c".
    return text.toHtmlEscaped().replace(QChar(u'\n'), QStringLiteral("<br>"));
}
}  // namespace

QString VNHistoryEntry::row_html() const {
    if (name.trimmed().isEmpty()) return escaped(text);
    // One arg call with three strings fills all places in a single pass, so a "%1" in a name or
    // text stays as it is.
    return QStringLiteral("<span style=\"color:%1\">%2:</span> %3")
        .arg(color.name(QColor::HexRgb), escaped(name), escaped(text));
}
