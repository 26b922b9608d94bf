/*
 * Paints a pixmap through a circular clip centred in the control; without a pixmap it paints
 * nothing.
 */
#include "ui/round_avatar.h"

#include <QPainter>
#include <QPainterPath>

RoundAvatar::RoundAvatar(QWidget* parent, int side) : QWidget(parent), _side(side) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground, true);
}

void RoundAvatar::set_pixmap(const QPixmap& pixmap) {
    _pixmap = pixmap;
    update();
}

void RoundAvatar::set_mask_radius(double radius) {
    // Above 0.5 the circle would pass the edges of the shorter side.
    _radius = std::clamp(radius, 0.0, 0.5);
    update();
}

void RoundAvatar::paintEvent(QPaintEvent*) {
    if (_pixmap.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double side = std::min(width(), height());
    // With a side of 40 and the default 0.44 the radius is 17.6 px.
    const double r = side * _radius;
    const QPointF centre(width() / 2.0, height() / 2.0);
    QPainterPath circle;
    circle.addEllipse(centre, r, r);
    p.setClipPath(circle);
    // Cover the whole control, cropping the longer side of the picture.
    const QSizeF size = QSizeF(_pixmap.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatioByExpanding);
    // A 200x100 picture in a 40x40 control is drawn 80x40 from x = -20, losing both ends equally.
    const QRectF target(centre.x() - size.width() / 2.0, centre.y() - size.height() / 2.0, size.width(), size.height());
    p.drawPixmap(target, _pixmap, QRectF(_pixmap.rect()));
}
