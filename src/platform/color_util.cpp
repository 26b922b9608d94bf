/*
 * Turns colour texts into QColor values and QColor values back into text. try_parse() tries the
 * text as hexadecimal digits first and as a colour name only after that, and parse() adds a
 * fallback. The arithmetic works on components from 0 to 1 and ends in rgb(), which clamps them;
 * the writers all take their numbers from the 8-bit accessors, so they round alike.
 */
#include "platform/color_util.h"

#include <algorithm>
#include <cmath>

namespace {

int hex_value(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// Takes the digits without the "#". The length check comes first, so the eight slots of v suffice,
// and out is written only once every digit has been read.
bool parse_hex(const QString& digits, QColor* out) {
    const int n = int(digits.size());
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    int v[8] = {};
    for (int i = 0; i < n; ++i) {
        v[i] = hex_value(digits.at(i));
        if (v[i] < 0) return false;
    }
    int r, g, b, a = 255;
    if (n <= 4) {
        // Multiplying by 17 doubles a short digit: "8" is 8 * 16 + 8 = 136, just as "88" would be,
        // and "f" reaches the full 255.
        r = v[0] * 17;
        g = v[1] * 17;
        b = v[2] * 17;
        if (n == 4) a = v[3] * 17;
    } else {
        r = v[0] * 16 + v[1];
        g = v[2] * 16 + v[3];
        b = v[4] * 16 + v[5];
        if (n == 8) a = v[6] * 16 + v[7];
    }
    *out = QColor(r, g, b, a);
    return true;
}

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

// Rounds to the nearest step, so 0.5 gives 127.5 and then 128.
int to8(double component) { return int(std::lround(clamp01(component) * 255.0)); }

}  // namespace

bool ColorUtil::try_parse(const QString& text, QColor* out, bool allow_names) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    QColor parsed;
    // After a "#" only digits will do; a failure here does not go on to the names.
    if (t.startsWith(QChar(u'#'))) {
        if (!parse_hex(t.mid(1), &parsed)) return false;
    } else if (!parse_hex(t, &parsed)) {
        // Names only: QColor would also read "#..." forms and "rgb(...)", which are not
        // content colours.
        if (!allow_names) return false;
        bool letters_only = true;
        for (QChar c : t) {
            // isLetter() also accepts letters outside ASCII, hence the second test.
            if (!c.isLetter() || c.unicode() > 127) letters_only = false;
        }
        if (!letters_only || !QColor::isValidColorName(t)) return false;
        parsed = QColor::fromString(t);
        if (!parsed.isValid()) return false;
    }
    // A null out is allowed, for callers that only ask whether the text is a colour.
    if (out) *out = parsed;
    return true;
}

QColor ColorUtil::parse(const QString& text, const QColor& fallback, bool allow_names) {
    QColor c;
    return try_parse(text, &c, allow_names) ? c : fallback;
}

QColor ColorUtil::rgb(double r, double g, double b, double a) {
    return QColor::fromRgbF(float(clamp01(r)), float(clamp01(g)), float(clamp01(b)), float(clamp01(a)));
}

QColor ColorUtil::with_alpha(const QColor& c, double a) {
    return rgb(c.redF(), c.greenF(), c.blueF(), a);
}

QColor ColorUtil::lightened(const QColor& c, double x) {
    // With x = 0.5 a component of 0.2 becomes 0.2 + 0.8 * 0.5 = 0.6.
    auto up = [x](double v) { return v + (1.0 - v) * x; };
    return rgb(up(c.redF()), up(c.greenF()), up(c.blueF()), c.alphaF());
}

QColor ColorUtil::darkened(const QColor& c, double x) {
    auto down = [x](double v) { return v * (1.0 - x); };
    return rgb(down(c.redF()), down(c.greenF()), down(c.blueF()), c.alphaF());
}

int ColorUtil::red8(const QColor& c) { return to8(c.redF()); }
int ColorUtil::green8(const QColor& c) { return to8(c.greenF()); }
int ColorUtil::blue8(const QColor& c) { return to8(c.blueF()); }
int ColorUtil::alpha8(const QColor& c) { return to8(c.alphaF()); }

QString ColorUtil::to_hex(const QColor& c) {
    // Each component is padded to two digits, so 10 becomes "0A" and the length stays fixed.
    return QStringLiteral("#%1%2%3")
        .arg(red8(c), 2, 16, QChar(u'0'))
        .arg(green8(c), 2, 16, QChar(u'0'))
        .arg(blue8(c), 2, 16, QChar(u'0'))
        .toUpper();
}

QString ColorUtil::to_hex_alpha(const QColor& c) {
    return to_hex(c) + QStringLiteral("%1").arg(alpha8(c), 2, 16, QChar(u'0')).toUpper();
}

QString ColorUtil::css(const QColor& c) {
    if (!c.isValid()) return QStringLiteral("transparent");
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(red8(c)).arg(green8(c)).arg(blue8(c)).arg(alpha8(c));
}
