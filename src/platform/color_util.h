#pragma once

#include <QColor>
#include <QString>

// Colours of the game and its interface: parsing the colour texts that content carries, the
// arithmetic the palettes use, and the forms colours are written in (style sheets, stored hex text).
//
// Content colour texts are 3, 4, 6 or 8 hexadecimal digits with an optional leading "#" and
// the alpha LAST ("#ffffff80" is white at half opacity; QColor itself reads 8 digits as
// alpha first), or, where the reader allows them, colour names ("red", "transparent").
class ColorUtil {
public:
    // Parses a colour text; false (out untouched) when it is not a colour.
    static bool try_parse(const QString& text, QColor* out, bool allow_names = true);
    // The parsed colour, or the fallback.
    static QColor parse(const QString& text, const QColor& fallback, bool allow_names = true);

    // A colour from red, green, blue and opacity components from 0 to 1.
    static QColor rgb(double r, double g, double b, double a = 1.0);
    // The same colour at another opacity.
    static QColor with_alpha(const QColor& c, double a);
    // Each of red, green and blue moved the fraction x of the way toward 1; opacity kept.
    static QColor lightened(const QColor& c, double x);
    // Each of red, green and blue multiplied by 1 - x; opacity kept.
    static QColor darkened(const QColor& c, double x);

    // Components as whole numbers from 0 to 255: each component times 255, rounded.
    static int red8(const QColor& c);
    static int green8(const QColor& c);
    static int blue8(const QColor& c);
    static int alpha8(const QColor& c);

    // "#" and six upper-case hexadecimal digits (the stored form of a chosen colour).
    static QString to_hex(const QColor& c);
    // "#" and eight upper-case digits, alpha last.
    static QString to_hex_alpha(const QColor& c);
    // The style-sheet form: "rgba(r, g, b, a)" with a from 0 to 255.
    static QString css(const QColor& c);
};
