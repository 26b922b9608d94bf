/*
 * Builds the button looks of this theme from one rounded surface box and a few colours. Each style
 * function derives its state boxes from that box, collects them in a ControlLook and applies it,
 * returning at once on a null button.
 */
#include "ui/zivedi_theme.h"

#include "platform/widgets/style_sheet.h"
#include "ui/mail_theme.h"

#include <QAbstractButton>
#include <QPushButton>

using S = ControlLook::State;

QFont ZivediTheme::bold_font() { return MailTheme::semibold_font_from(QString::fromLatin1(FONT_SEMIBOLD_PATH)); }

StyleBox ZivediTheme::surface_style(double radius, const QColor& background) {
    StyleBox b;
    b.background = background;
    // The radius is cut to whole pixels, so 8.9 becomes 8.
    b.set_radius_all(int(radius));
    b.set_margins(12, 12, 10, 10);
    return b;
}

namespace {

// A surface button's look: the normal box, lighter when hovered or focused, darker when pressed.
void apply_surface_look(QAbstractButton* button, const StyleBox& normal) {
    // Hover and pressed shades derive from the surface colour, not from the given box's
    // background. Each state works on its own copy of the box, so radius and margins stay equal.
    const QColor surface = ZivediTheme::COLOR_SURFACE;
    ControlLook look;
    look.box(S::NORMAL, normal)
        .box({S::HOVER, S::FOCUS}, StyleBox(normal).set_background(ColorUtil::lightened(surface, 0.06)))
        .box(S::PRESSED, StyleBox(normal).set_background(ColorUtil::darkened(surface, 0.06)));
    look.text({S::NORMAL, S::HOVER, S::PRESSED}, ZivediTheme::COLOR_TEXT);
    StyleSheet::apply(button, look);
}

}  // namespace

void ZivediTheme::apply_card_button(QAbstractButton* button) {
    if (!button) return;
    ControlLook look;
    look.box(S::NORMAL, surface_style())
        .box({S::HOVER, S::FOCUS}, surface_style(12, ColorUtil::lightened(COLOR_SURFACE, 0.04)))
        .box(S::PRESSED, surface_style(12, ColorUtil::darkened(COLOR_SURFACE, 0.05)))
        .box(S::DISABLED, surface_style(12, ColorUtil::darkened(COLOR_SURFACE, 0.25)));
    look.text({S::NORMAL, S::HOVER, S::PRESSED}, COLOR_TEXT).text(S::DISABLED, COLOR_TEXT_DIM);
    StyleSheet::apply(button, look);
    // A flat push button does not draw its native raised frame. Other button classes have no such
    // setting, hence the cast.
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setFlat(true);
}

void ZivediTheme::apply_surface_button(QAbstractButton* button) {
    if (!button) return;
    const StyleBox normal = surface_style(8).set_margins_vertical(7, 7);
    apply_surface_look(button, normal);
}

void ZivediTheme::apply_icon_button(QAbstractButton* button, int side) {
    if (!button) return;
    const StyleBox normal = surface_style(8, COLOR_SURFACE).set_margins_all(MailTheme::icon_button_margin(side));
    apply_surface_look(button, normal);
    // This is only a minimum, so a layout may still make the button larger.
    button->setMinimumSize(side, side);
}

void ZivediTheme::style_chip(QAbstractButton* button, bool active) {
    if (!button) return;
    const StyleBox box = surface_style(14, active ? COLOR_SURFACE_BRIGHT : COLOR_SURFACE).set_margins(12, 12, 5, 5);
    ControlLook look;
    // One box serves all four states, so pointing at a chip changes only its text: an inactive one
    // goes from dim to full colour, an active one stays the same.
    look.box({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, box);
    look.text(S::NORMAL, active ? COLOR_TEXT : COLOR_TEXT_DIM).text({S::HOVER, S::PRESSED}, COLOR_TEXT);
    StyleSheet::apply(button, look);
}
