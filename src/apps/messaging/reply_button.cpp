/*
 * Lets a push button wrap its text by measuring and painting the label itself, while the widget
 * style still draws the frame. The size methods ask the style for its padding and add the wrapped
 * text's height; paintEvent then draws into the contents rectangle of the same style.
 */
#include "apps/messaging/reply_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

// Shared by measuring and painting: with different flags the drawn lines would not fit the
// computed height.
constexpr int TEXT_FLAGS = Qt::AlignCenter | Qt::TextWordWrap;

}  // namespace

ReplyButton::ReplyButton(QWidget* parent) : QPushButton(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize ReplyButton::padding(const QSize& size) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(0, 0), size);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    return QSize(std::max(0, size.width() - contents.width()), std::max(0, size.height() - contents.height()));
}

// For example, at width 200 with a padding of 24 by 16, the text wraps within 176; if it measures
// 54 high, the result is 70. An empty label still gets the height of one line.
int ReplyButton::heightForWidth(int width) const {
    const QSize pad = padding(QSize(std::max(width, 40), 200));
    const int text_width = std::max(10, width - pad.width());
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, text_width, 100000), TEXT_FLAGS, this->text());
    return std::max(text.height(), fontMetrics().height()) + pad.height();
}

QSize ReplyButton::sizeHint() const {
    const QSize pad = padding(QSize(400, 200));
    // The 2 spare pixels keep the text from wrapping at its own preferred width.
    const int one_line = fontMetrics().horizontalAdvance(text()) + pad.width() + 2;
    return QSize(one_line, heightForWidth(one_line));
}

QSize ReplyButton::minimumSizeHint() const {
    const int w = padding(QSize(400, 200)).width() + fontMetrics().averageCharWidth() * 6;
    return QSize(w, heightForWidth(w));
}

void ReplyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Kept before the option's text is cleared, since the style would otherwise draw the label on
    // a single line beneath the wrapped one.
    const QString label = option.text;
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    style()->drawItemText(&painter, contents, TEXT_FLAGS, option.palette, isEnabled(), label, QPalette::ButtonText);
}
