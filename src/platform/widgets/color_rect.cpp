/*
 * Fills the whole widget with one colour; setting a colour schedules a repaint through update().
 */
#include "platform/widgets/color_rect.h"

#include <QPainter>

ColorRect::ColorRect(const QColor& color, QWidget* parent) : QWidget(parent), _color(color) {}

void ColorRect::set_color(const QColor& c) {
    _color = c;
    update();
}

void ColorRect::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), _color);
}
