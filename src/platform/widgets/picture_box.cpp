/*
 * Draws a pixmap centred and scaled to fit the widget. In follow-height mode, update_width turns
 * the current height and the picture's aspect ratio into a minimum width, and it runs again
 * whenever the picture, the mode, the smallest side or the height changes.
 */
#include "platform/widgets/picture_box.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::set_pixmap(const QPixmap& pixmap) {
    _pixmap = pixmap;
    update_width();
    updateGeometry();
    update();
}

void PictureBox::set_follow_height(bool follow) {
    _follow_height = follow;
    update_width();
    updateGeometry();
}

void PictureBox::set_minimum_side(int side) {
    _min_side = std::max(side, 0);
    setMinimumHeight(_min_side);
    // In follow-height mode update_width sets the minimum width instead.
    if (!_follow_height) setMinimumWidth(_min_side);
    update_width();
    updateGeometry();
}

double PictureBox::aspect() const {
    // Without a picture the box counts as square.
    if (_pixmap.isNull() || _pixmap.height() <= 0) return 1.0;
    return double(_pixmap.width()) / double(_pixmap.height());
}

QSize PictureBox::sizeHint() const {
    const int h = std::max(minimumHeight(), testAttribute(Qt::WA_Resized) ? height() : 0);
    if (_follow_height) return QSize(int(std::lround(h * aspect())), h);
    return _pixmap.isNull() ? QSize(0, 0) : _pixmap.deviceIndependentSize().toSize();
}

void PictureBox::update_width() {
    if (!_follow_height) return;
    // Before any layout or resize has placed it, the box is as high as its minimum.
    const int h = testAttribute(Qt::WA_Resized) ? std::max(height(), minimumHeight()) : minimumHeight();
    // A 60 x 40 picture at height 20 asks for a width of 30, but never less than _min_side.
    const int w = std::max(int(std::lround(h * aspect())), _min_side);
    if (minimumWidth() != w) setMinimumWidth(w);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A change of width alone is ignored, since the wanted width depends only on the height.
    if (event->size().height() != event->oldSize().height()) update_width();
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (_pixmap.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QSizeF source = _pixmap.deviceIndependentSize();
    QSizeF fit = source;
    fit.scale(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fit.width()) / 2.0, (height() - fit.height()) / 2.0), fit);
    // The target is in logical units, but the source rectangle is in the pixmap's own pixels,
    // hence size() here. A 200 x 100 picture in a 100 x 100 box is drawn 100 x 50, starting at y =
    // 25.
    p.drawPixmap(target, _pixmap, QRectF(QPointF(0, 0), QSizeF(_pixmap.size())));
}
