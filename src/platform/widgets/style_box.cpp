/*
 * Builds, compares and converts flat box descriptions. The setters return the box itself so calls
 * can be chained, to_css writes the fields out as style-sheet declarations, and fitted_to gives a
 * copy with smaller radii for a known control size. Since to_css does not look at any size, radii
 * that may be too large have to go through fitted_to first.
 */
#include "platform/widgets/style_box.h"

#include "platform/color_util.h"

#include <algorithm>

StyleBox StyleBox::empty() {
    StyleBox b;
    // The default of -1 would leave the padding to the platform, so zero has to be set explicitly.
    b.set_margins_all(0);
    return b;
}

StyleBox StyleBox::of(const QColor& background) {
    StyleBox b;
    b.background = background;
    return b;
}

StyleBox& StyleBox::set_radius_all(int r) {
    // Negative radii become 0, as do negative widths in set_border_all.
    radius_top_left = radius_top_right = radius_bottom_right = radius_bottom_left = r < 0 ? 0 : r;
    return *this;
}

StyleBox& StyleBox::set_border_all(int width, const QColor& color) {
    border_left = border_top = border_right = border_bottom = width < 0 ? 0 : width;
    border_color = color;
    return *this;
}

StyleBox& StyleBox::set_margins(int left, int right, int top, int bottom) {
    margin_left = left;
    margin_right = right;
    margin_top = top;
    margin_bottom = bottom;
    return *this;
}

// The border colour counts only when there is a border: two borderless boxes that differ just in
// that colour draw the same and compare equal.
bool StyleBox::operator==(const StyleBox& o) const {
    return background == o.background && radius_top_left == o.radius_top_left &&
           radius_top_right == o.radius_top_right && radius_bottom_right == o.radius_bottom_right &&
           radius_bottom_left == o.radius_bottom_left && border_left == o.border_left &&
           border_top == o.border_top && border_right == o.border_right && border_bottom == o.border_bottom &&
           (!has_border() || border_color == o.border_color) && margin_left == o.margin_left &&
           margin_right == o.margin_right && margin_top == o.margin_top && margin_bottom == o.margin_bottom;
}

QString StyleBox::to_css() const {
    QStringList out;
    out << (background.isValid() ? QStringLiteral("background-color: %1;").arg(ColorUtil::css(background))
                                 : QStringLiteral("background: transparent;"));
    if (has_border()) {
        out << QStringLiteral("border-style: solid;");
        // CSS takes the widths in the order top, right, bottom, left, unlike the order of the
        // fields.
        out << QStringLiteral("border-width: %1px %2px %3px %4px;")
                   .arg(border_top)
                   .arg(border_right)
                   .arg(border_bottom)
                   .arg(border_left);
        out << QStringLiteral("border-color: %1;").arg(ColorUtil::css(border_color));
    } else {
        out << QStringLiteral("border: none;");
    }
    out << QStringLiteral("border-top-left-radius: %1px;").arg(radius_top_left);
    out << QStringLiteral("border-top-right-radius: %1px;").arg(radius_top_right);
    out << QStringLiteral("border-bottom-right-radius: %1px;").arg(radius_bottom_right);
    out << QStringLiteral("border-bottom-left-radius: %1px;").arg(radius_bottom_left);
    // A negative margin writes no padding at all, while 0 is written and removes it.
    if (margin_left >= 0) out << QStringLiteral("padding-left: %1px;").arg(margin_left);
    if (margin_right >= 0) out << QStringLiteral("padding-right: %1px;").arg(margin_right);
    if (margin_top >= 0) out << QStringLiteral("padding-top: %1px;").arg(margin_top);
    if (margin_bottom >= 0) out << QStringLiteral("padding-bottom: %1px;").arg(margin_bottom);
    return out.join(QChar(u' '));
}

int StyleBox::largest_radius() const {
    return std::max({radius_top_left, radius_top_right, radius_bottom_right, radius_bottom_left});
}

StyleBox StyleBox::fitted_to(const QSize& size) const {
    // A control without a real size yet keeps its radii; scaling to a zero side would wipe them
    // out.
    if (size.width() <= 0 || size.height() <= 0 || largest_radius() == 0) return *this;
    double factor = 1.0;
    auto fit = [&factor](double side, int a, int b) {
        // The tightest of the four sides sets the factor. For a 40 x 20 control with all radii 16,
        // the width holds 32, but the height gives 20 / 32 = 0.625, so each radius becomes 10.
        if (a + b > side && a + b > 0) factor = std::min(factor, side / double(a + b));
    };
    fit(size.width(), radius_top_left, radius_top_right);
    fit(size.width(), radius_bottom_left, radius_bottom_right);
    fit(size.height(), radius_top_left, radius_bottom_left);
    fit(size.height(), radius_top_right, radius_bottom_right);
    if (factor >= 1.0) return *this;
    StyleBox out = *this;
    // Cutting off the fraction keeps each pair within its side. Two radii of 15 on a side of 25
    // scale to 12.5 each; 12 + 12 fits, while rounding up to 13 + 13 would not.
    out.radius_top_left = int(radius_top_left * factor);
    out.radius_top_right = int(radius_top_right * factor);
    out.radius_bottom_right = int(radius_bottom_right * factor);
    out.radius_bottom_left = int(radius_bottom_left * factor);
    return out;
}
