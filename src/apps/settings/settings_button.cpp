/*
 * Measures the label wrapped to the width on offer and reports the height it needs, then paints
 * the style's button box and the wrapped text in two separate steps.
 */
#include "apps/settings/settings_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

SettingsButton::SettingsButton(QWidget* parent) : QPushButton(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect SettingsButton::text_rect(int width) const {
    const int inner = std::max(1, width - 2 * PAD_X);
    return fontMetrics().boundingRect(QRect(0, 0, inner, 10000), Qt::AlignCenter | Qt::TextWordWrap, text());
}

QSize SettingsButton::sizeHint() const {
    const QSize natural = fontMetrics().size(Qt::TextSingleLine, text());
    return QSize(natural.width() + 2 * PAD_X, std::max(minimumHeight(), natural.height() + 2 * PAD_Y));
}

QSize SettingsButton::minimumSizeHint() const { return QSize(std::max(minimumWidth(), 2 * PAD_X + 16), minimumHeight()); }

// With the minimum of 44 a text 18 high needs 18 + 16 = 34 and stays at 44, while three wrapped
// lines of 54 give 70.
int SettingsButton::heightForWidth(int width) const {
    return std::max(minimumHeight(), text_rect(width).height() + 2 * PAD_Y);
}

void SettingsButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    // The style would draw the label on a single line, so it gets an option without text and the
    // wrapped label is drawn over the box below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = rect().adjusted(PAD_X, PAD_Y / 2, -PAD_X, -PAD_Y / 2);
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap, option.palette, isEnabled(), label,
                          QPalette::ButtonText);
}
