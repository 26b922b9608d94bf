#include "ui/modal_look.h"

#include "core/engine.h"
#include "core/i18n.h"
#include "platform/widgets/color_util.h"
#include "platform/widgets/style_sheet.h"
#include "ui/phone_theme_util.h"

#include <QLabel>
#include <QPushButton>

using S = ControlLook::State;

QColor ModalLook::backdrop() { return ColorUtil::rgb(0.0, 0.0, 0.0, 0.6); }

void ModalLook::style_panel(QWidget* panel) {
    panel->setAttribute(Qt::WA_StyledBackground, true);
    StyleSheet::set_panel(panel, PhoneThemeUtil::flat(PhoneThemeUtil::COLOR_BG_SURFACE, PhoneThemeUtil::RADIUS_LG,
                                                      PhoneThemeUtil::COLOR_BORDER, 1)
                                     .set_margins_all(0));
}

void ModalLook::style_label(QLabel* label, int font_px, const QColor& color, bool bold) {
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(font_px);
    f.setBold(bold);
    label->setFont(f);
    StyleSheet::apply(label, ControlLook().text(S::NORMAL, color));
}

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
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
}

QString ModalLook::tr(const QString& key, const QString& fallback) {
    if (I18n* i18n = Engine::i18n()) return i18n->t(key, fallback);
    return fallback.isEmpty() ? key : fallback;
}
