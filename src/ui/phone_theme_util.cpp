/*
 * Turns the theme's colours into style boxes and puts them on controls. Most style_ functions are
 * variations on flat, and the apply_ functions collect such boxes and text colours by state in a
 * ControlLook that StyleSheet::apply sets on the control. Some boxes serve several controls, so
 * changing one can alter looks elsewhere. The apply_ functions and hide_panel_bg ignore a null
 * control.
 */
#include "ui/phone_theme_util.h"

#include "platform/widgets/anchors.h"
#include "platform/widgets/style_sheet.h"
#include "ui/label_util.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <cmath>

using S = ControlLook::State;

// A list of pairs keeps the colours in the order written, which a map sorted by key would not.
QList<QPair<QString, QColor>> PhoneThemeUtil::PLAYER_BUBBLE_COLORS() {
    return {
        {QStringLiteral("player_blue"), ColorUtil::rgb(0.149, 0.451, 0.851)},
        {QStringLiteral("player_violet"), ColorUtil::rgb(0.424, 0.388, 1.0)},
        {QStringLiteral("player_green"), ColorUtil::rgb(0.161, 0.549, 0.361)},
        {QStringLiteral("player_teal"), ColorUtil::rgb(0.129, 0.549, 0.502)},
        {QStringLiteral("player_pink"), ColorUtil::rgb(0.851, 0.29, 0.549)},
        {QStringLiteral("player_orange"), ColorUtil::rgb(0.851, 0.451, 0.2)},
        {QStringLiteral("player_red"), ColorUtil::rgb(0.78, 0.278, 0.278)},
        {QStringLiteral("player_purple"), ColorUtil::rgb(0.502, 0.31, 0.8)},
        {QStringLiteral("player_cyan"), ColorUtil::rgb(0.18, 0.6, 0.72)},
        {QStringLiteral("player_slate"), ColorUtil::rgb(0.451, 0.467, 0.58)},
    };
}

// Compares text, not colour values. The stored text is trimmed and upper-cased first, so " ab12cd
// " is compared as "AB12CD"; any other spelling of the same colour does not match.
bool PhoneThemeUtil::is_swatch_active(const QColor& swatch, const QString& stored) {
    return ColorUtil::to_hex(swatch) == stored.trimmed().toUpper();
}

// The common base box. The radius loses its fraction, so 7.9 becomes 7, and border_color has no
// effect when border_width is 0. The margins are defaults that callers replace through
// set_margins.
StyleBox PhoneThemeUtil::flat(const QColor& background, double radius, const QColor& border_color, int border_width) {
    StyleBox b;
    b.background = background;
    b.set_radius_all(int(radius));  // whole part
    if (border_width > 0) b.set_border_all(border_width, border_color);
    b.set_margins(10, 10, 6, 6);
    return b;
}

// The width of 0 makes flat skip the border, so COLOR_BORDER is only a filler argument here, as in
// style_nav_bar and style_badge.
StyleBox PhoneThemeUtil::style_status_bar() {
    return flat(COLOR_STATUS_BAR, 0, COLOR_BORDER, 0).set_margins(12, 12, 4, 2);
}

StyleBox PhoneThemeUtil::style_nav_bar() { return flat(COLOR_NAV_BAR, 0, COLOR_BORDER, 0); }
StyleBox PhoneThemeUtil::style_dock_bar() { return flat(COLOR_DOCK, 16, COLOR_BORDER, 1); }
StyleBox PhoneThemeUtil::style_app_tile_normal() { return flat(COLOR_BG_ELEVATED, 12, COLOR_BORDER, 1); }
// Hover is lightened from COLOR_BG_SURFACE, while the normal tile uses COLOR_BG_ELEVATED, so
// changing one colour does not carry over to the other state.
StyleBox PhoneThemeUtil::style_app_tile_hover() {
    return flat(ColorUtil::lightened(COLOR_BG_SURFACE, 0.08), 12, COLOR_ACCENT, 1);
}
StyleBox PhoneThemeUtil::style_app_tile_pressed() { return flat(COLOR_ACCENT_SOFT, 12, COLOR_ACCENT, 1); }
StyleBox PhoneThemeUtil::style_app_tile_disabled() {
    return flat(ColorUtil::darkened(COLOR_BG_SURFACE, 0.1), 12, COLOR_BORDER, 1);
}
StyleBox PhoneThemeUtil::style_nav_button_normal() { return flat(COLOR_BG_ELEVATED, 8, COLOR_BORDER, 1); }
StyleBox PhoneThemeUtil::style_nav_button_hover() {
    return flat(ColorUtil::lightened(COLOR_BG_SURFACE, 0.06), 8, COLOR_ACCENT, 1);
}
StyleBox PhoneThemeUtil::style_nav_button_pressed() { return flat(COLOR_ACCENT_SOFT, 8, COLOR_ACCENT, 1); }
StyleBox PhoneThemeUtil::style_notif_card() { return flat(COLOR_BG_ELEVATED, 12, COLOR_BORDER, 1); }

StyleBox PhoneThemeUtil::style_badge() { return flat(COLOR_BADGE, 10, COLOR_BORDER, 0).set_margins(4, 4, 2, 2); }

// Built without flat, so the box does not get that function's default margins. The active swatch
// differs only in its border: 2 wide in the accent colour instead of 1 in the border colour.
StyleBox PhoneThemeUtil::style_swatch(const QColor& color, bool active) {
    StyleBox b;
    b.background = color;
    b.set_radius_all(8);
    if (active) {
        b.set_border_all(2, COLOR_ACCENT);
    } else {
        b.set_border_all(1, COLOR_BORDER);
    }
    return b;
}

namespace {

// setFlat exists on QPushButton but not on QAbstractButton, so other kinds of button pass through
// unchanged.
void set_flat(QAbstractButton* button) {
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setFlat(true);
}

}  // namespace

void PhoneThemeUtil::apply_app_launcher(QAbstractButton* button) {
    if (!button) return;
    ControlLook look;
    // Each listed state gets the empty box, so feedback comes from the text colour alone: accent
    // while pressed, muted when disabled.
    look.box({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS, S::DISABLED}, StyleBox::empty());
    look.text({S::NORMAL, S::HOVER}, COLOR_TEXT).text(S::PRESSED, COLOR_ACCENT).text(S::DISABLED, COLOR_TEXT_MUTED);
    StyleSheet::apply(button, look);
    set_flat(button);
}

// Shares the launcher look entirely, so a change to apply_app_launcher also restyles the shell's
// navigation buttons.
void PhoneThemeUtil::apply_shell_nav_button(QAbstractButton* button) { apply_app_launcher(button); }

// unlocked selects only which text colours are set; the boxes are the same either way. The button
// is not enabled or disabled here, and the muted colour of a locked tile belongs to the DISABLED
// state, so it shows only on a button that is disabled.
void PhoneThemeUtil::apply_app_tile(QAbstractButton* button, bool unlocked) {
    if (!button) return;
    ControlLook look;
    look.box(S::NORMAL, style_app_tile_normal())
        .box(S::HOVER, style_app_tile_hover())
        .box(S::PRESSED, style_app_tile_pressed())
        .box(S::FOCUS, style_app_tile_hover())
        .box(S::DISABLED, style_app_tile_disabled());
    if (unlocked) {
        look.text({S::NORMAL, S::HOVER}, COLOR_TEXT).text(S::PRESSED, COLOR_ACCENT);
    } else {
        look.text(S::DISABLED, COLOR_TEXT_MUTED);
    }
    StyleSheet::apply(button, look);
}

// Focus borrows the hover box, so a focused button gets the accent border without the pointer over
// it. The accent text colour is set for hover alone.
void PhoneThemeUtil::apply_nav_button(QAbstractButton* button) {
    if (!button) return;
    ControlLook look;
    look.box(S::NORMAL, style_nav_button_normal())
        .box(S::HOVER, style_nav_button_hover())
        .box(S::PRESSED, style_nav_button_pressed())
        .box(S::FOCUS, style_nav_button_hover());
    look.text(S::NORMAL, COLOR_TEXT).text(S::HOVER, COLOR_ACCENT).text(S::PRESSED, COLOR_TEXT);
    StyleSheet::apply(button, look);
}

void PhoneThemeUtil::apply_notif_card(QAbstractButton* button) {
    if (!button) return;
    ControlLook look;
    // Hover starts from the card's own box and swaps just the background, so radius and border
    // follow any change to style_notif_card. The pressed box is the app tile's and has to be kept
    // in step by hand.
    look.box(S::NORMAL, style_notif_card())
        .box(S::HOVER, style_notif_card().set_background(ColorUtil::lightened(COLOR_BG_SURFACE, 0.05)))
        .box(S::PRESSED, style_app_tile_pressed());
    look.text(S::NORMAL, COLOR_TEXT);
    StyleSheet::apply(button, look);
}

// The bar is positioned by anchors rather than by a layout: right = 1.0 ties its right edge to the
// parent's, and offset_bottom carries the height. The fields not set here keep AnchorSpec's
// defaults.
QWidget* PhoneThemeUtil::make_header_bar(QWidget* parent, const QString& object_name, int height) {
    auto* header = new QWidget(parent);
    header->setObjectName(object_name);
    header->setAttribute(Qt::WA_StyledBackground, true);
    StyleBox bar = StyleBox::of(COLOR_BG_SURFACE);
    // Only the bottom side gets a width, which draws a single dividing line under the bar instead
    // of a full outline.
    bar.border_bottom = 1;
    bar.border_color = COLOR_BORDER;
    bar.set_margins_all(0);
    StyleSheet::set_panel(header, bar);
    AnchorSpec anchor;
    anchor.right = 1.0;
    anchor.offset_bottom = height;
    Anchors::set(header, anchor);
    return header;
}

void PhoneThemeUtil::apply_status_label(QLabel* label, bool secondary) {
    if (!label) return;
    ControlLook look;
    look.text(S::NORMAL, secondary ? COLOR_TEXT_SECONDARY : COLOR_TEXT);
    StyleSheet::apply(label, look);
    // A secondary label is set apart twice, by its dimmer colour and by size 10 instead of 12.
    LabelUtil::set_font(label, secondary ? 10 : 12);
}

void PhoneThemeUtil::hide_panel_bg(QWidget* panel) {
    if (!panel) return;
    // Only a direct child counts, so a "Bg" inside a nested panel stays visible. It is hidden, not
    // deleted, and can be shown again.
    if (auto* bg = panel->findChild<QWidget*>(QStringLiteral("Bg"), Qt::FindDirectChildrenOnly)) bg->hide();
}

// accent decides the object name as well as the colours, so code or styles that look a pill up by
// name depend on this flag. Text and border share one colour.
QLabel* PhoneThemeUtil::make_pill(const QString& text, bool accent, QWidget* parent) {
    const QColor colour = accent ? COLOR_ACCENT : COLOR_TEXT_MUTED;
    QLabel* pill =
        LabelUtil::make(parent, accent ? QStringLiteral("PillNew") : QStringLiteral("PillUiOnly"), text, 10, colour);
    pill->setAlignment(Qt::AlignCenter);
    // Clicks pass through the pill to the widget beneath it, so a pill laid over a button does not
    // block it.
    pill->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Without accent the fill is transparent, leaving a muted outline around the text.
    StyleBox box = flat(accent ? COLOR_ACCENT_SOFT : QColor(Qt::transparent), RADIUS_SM, colour, 1);
    box.set_margins(8, 8, 1, 1);
    StyleSheet::set_panel(pill, box);
    return pill;
}
