/*
 * Assembles small modal panels from nested layouts and styles their texts and buttons. build_frame
 * comes first: it installs the modal's layout and returns the Frame that add_label and
 * add_button_row fill, and the row from the latter is what add_button needs. fit_panel later
 * adjusts the margins of that same outer layout. No state is kept here; the widgets belong to
 * their Qt parents.
 */
#include "ui/modal_look.h"

#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/color_util.h"
#include "platform/widgets/style_sheet.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using S = ControlLook::State;

namespace {

// The least room left between the modal's edges and its panel.
constexpr int FRAME_EDGE = 24;

}  // namespace

QColor ModalLook::backdrop() { return ColorUtil::rgb(0.0, 0.0, 0.0, 0.6); }

// The zero margins replace the ones flat sets, which leaves the body margins given to build_frame
// as the padding around the content.
void ModalLook::style_panel(QWidget* panel) {
    panel->setAttribute(Qt::WA_StyledBackground, true);
    StyleSheet::set_panel(panel, PhoneThemeUtil::flat(PhoneThemeUtil::COLOR_BG_SURFACE, PhoneThemeUtil::RADIUS_LG,
                                                      PhoneThemeUtil::COLOR_BORDER, 1)
                                     .set_margins_all(0));
}

void ModalLook::style_label(QLabel* label, int font_px, const QColor& color, bool bold) {
    // Plain text makes Qt show any markup in a name or message literally instead of interpreting
    // it.
    label->setTextFormat(Qt::PlainText);
    LabelUtil::set_font(label, font_px, bold);
    LabelUtil::set_colour(label, color);
}

// Hover and pressed share one lightened box, so only the normal and disabled looks differ from it.
// All of them start as copies of normal, which keeps border, radius and margins equal and stops
// the button from changing size between states.
void ModalLook::style_button(QPushButton* button, bool primary) {
    const QColor bg = primary ? PhoneThemeUtil::COLOR_ACCENT : PhoneThemeUtil::COLOR_BG_ELEVATED;
    StyleBox normal = PhoneThemeUtil::flat(bg, PhoneThemeUtil::RADIUS_SM, PhoneThemeUtil::COLOR_BORDER, 1);
    normal.set_margins(14, 14, 8, 8);
    StyleBox pressed = normal;
    pressed.background = ColorUtil::lightened(bg, 0.08);
    StyleBox disabled = normal;
    disabled.background = ColorUtil::darkened(bg, 0.3);
    StyleSheet::apply(button, ControlLook()
                                  .box({S::NORMAL, S::FOCUS}, normal)
                                  .box(S::HOVER, pressed)
                                  .box(S::PRESSED, pressed)
                                  .box(S::DISABLED, disabled)
                                  .text({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, PhoneThemeUtil::COLOR_TEXT)
                                  .text(S::DISABLED, PhoneThemeUtil::COLOR_TEXT_MUTED));
    // Without focus, a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
}

QString ModalLook::tr(const QString& key, const QString& fallback) {
    return I18n::translate(key, fallback);
}

ModalLook::Frame ModalLook::build_frame(QWidget* modal, const QMargins& body_margins, int spacing) {
    // A widget can hold only one layout, so modal must not have one yet.
    auto* outer = new QVBoxLayout(modal);
    outer->setContentsMargins(FRAME_EDGE, FRAME_EDGE, FRAME_EDGE, FRAME_EDGE);
    // This stretch and the equal one after the panel share the spare height, which centres the
    // panel vertically.
    outer->addStretch(1);

    Frame frame;
    frame.panel = new QWidget(modal);
    frame.panel->setObjectName(QStringLiteral("Panel"));
    style_panel(frame.panel);
    auto* panel_layout = new QVBoxLayout(frame.panel);
    panel_layout->setContentsMargins(0, 0, 0, 0);
    frame.body = new QWidget(frame.panel);
    frame.body->setObjectName(QStringLiteral("VBox"));
    panel_layout->addWidget(frame.body);
    frame.column = new QVBoxLayout(frame.body);
    frame.column->setContentsMargins(body_margins);
    frame.column->setSpacing(spacing);

    outer->addWidget(frame.panel, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return frame;
}

// For a modal 361 wide and a max_width of 300, the room is 361 - 48 = 313, so width is 300, left
// is 30 and the right margin takes the odd pixel, 31. A modal narrower than 48 gives width 0.
// max_width must not be negative, since std::clamp needs its lower bound to be no greater than its
// upper one.
void ModalLook::fit_panel(QWidget* modal, QWidget* panel, int max_width) {
    QLayout* outer = modal->layout();
    if (!outer) return;
    // A vertical layout works out each row's height at the column's full width, whatever
    // narrower width an aligned row is then given: the column is made as wide as the panel.
    const int width = std::clamp(modal->width() - 2 * FRAME_EDGE, 0, max_width);
    const int left = (modal->width() - width) / 2;
    const QMargins m = outer->contentsMargins();
    outer->setContentsMargins(left, m.top(), std::max(0, modal->width() - width - left), m.bottom());
    panel->setFixedWidth(width);
    // Applies the new margins and width at once instead of waiting for the next layout pass.
    outer->activate();
}

QLabel* ModalLook::add_label(const Frame& frame, const QString& name, int font_px, const QColor& color, bool bold) {
    auto* label = new QLabel(frame.body);
    label->setObjectName(name);
    style_label(label, font_px, color, bold);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    frame.column->addWidget(label);
    return label;
}

// The row lands after whatever the column holds at that moment, so labels meant to stand above it
// must be added first.
QHBoxLayout* ModalLook::add_button_row(const Frame& frame, int top_margin) {
    auto* buttons = new QWidget(frame.body);
    buttons->setObjectName(QStringLiteral("Buttons"));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, top_margin, 0, 0);
    row->setSpacing(12);
    frame.column->addWidget(buttons);
    return row;
}

QPushButton* ModalLook::add_button(QHBoxLayout* row, const QString& name, bool primary) {
    // row must be the layout installed on the "Buttons" widget, because its parentWidget becomes
    // the button's parent.
    auto* button = new QPushButton(row->parentWidget());
    button->setObjectName(name);
    style_button(button, primary);
    // Equal stretch factors divide the row evenly: two buttons get about half each, less the
    // spacing.
    row->addWidget(button, 1);
    return button;
}
