#pragma once

#include <QColor>
#include <QMetaType>
#include <QSize>
#include <QString>

// A flat style box: a background, a corner radius per corner, a border width per side in one
// colour, and inner margins per side. It describes how a panel or one state of a button is
// drawn; StyleSheet turns it into style-sheet declarations.
struct StyleBox {
    // No background is drawn when the colour is invalid.
    QColor background;
    int radius_top_left = 0;
    int radius_top_right = 0;
    int radius_bottom_right = 0;
    int radius_bottom_left = 0;
    int border_left = 0;
    int border_top = 0;
    int border_right = 0;
    int border_bottom = 0;
    QColor border_color;
    // Inner margins; -1 keeps the platform's default.
    int margin_left = -1;
    int margin_right = -1;
    int margin_top = -1;
    int margin_bottom = -1;

    // A box that draws nothing (no background, no border, no margins).
    static StyleBox empty();
    // A box of one background colour.
    static StyleBox of(const QColor& background);

    StyleBox& set_background(const QColor& c) {
        background = c;
        return *this;
    }
    StyleBox& set_radius_all(int r);
    StyleBox& set_border_all(int width, const QColor& color);
    StyleBox& set_margins(int left, int right, int top, int bottom);
    StyleBox& set_margins_all(int m) { return set_margins(m, m, m, m); }
    StyleBox& set_margins_vertical(int top, int bottom) {
        margin_top = top;
        margin_bottom = bottom;
        return *this;
    }

    bool has_border() const { return border_left > 0 || border_top > 0 || border_right > 0 || border_bottom > 0; }
    bool operator==(const StyleBox& o) const;
    bool operator!=(const StyleBox& o) const { return !(*this == o); }

    // Style-sheet declarations that draw this box (every property is written, so that a
    // state's box replaces the normal one whole).
    QString to_css() const;
    // The box with its corner radii shrunk to fit a control of the given size: where the
    // two radii along a side add up to more than that side, all radii shrink by the same
    // factor (style sheets draw no rounding at all for radii that do not fit).
    StyleBox fitted_to(const QSize& size) const;
    int largest_radius() const;
};

Q_DECLARE_METATYPE(StyleBox)
