/*
 * Reveals text by redrawing the whole of it as rich text with the tail transparent, and returns to
 * plain text once everything shows.
 */
#include "apps/messaging/reveal_label.h"

RevealLabel::RevealLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void RevealLabel::set_full_text(const QString& text) {
    _text = text;
    _ucs4 = text.toUcs4();
    _visible = -1;
    setTextFormat(Qt::PlainText);
    setText(text);
}

QString RevealLabel::visible_text() const {
    if (_visible < 0 || _visible >= int(_ucs4.size())) return _text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(_ucs4.constData()), _visible);
}

void RevealLabel::set_visible_characters(int count) {
    // A count at or past the end is stored as -1, so visible_characters then reads -1, not the
    // total.
    if (count < 0 || count >= int(_ucs4.size())) {
        if (_visible == -1) return;
        _visible = -1;
        setTextFormat(Qt::PlainText);
        setText(_text);
        return;
    }
    if (count == _visible) return;
    _visible = count;
    const QString shown = visible_text();
    // shown.size() counts UTF-16 units, as mid expects; an emoji may be one code point but two
    // units.
    const QString rest = _text.mid(shown.size());
    auto html = [](const QString& s) { return s.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); };
    setTextFormat(Qt::RichText);
    setText(html(shown) + QStringLiteral("<span style=\"color: transparent;\">") + html(rest) + QStringLiteral("</span>"));
}
