/*
 * Draws one image scaled to fit its box; the painting and outside callers share picture_rect.
 */
#include "ui/picture_box.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::set_image(const QImage& image) {
    _image = image;
    update();
}

QRect PictureBox::picture_rect() const {
    if (_image.isNull() || width() <= 0 || height() <= 0) return {};
    // A 400x200 image in a 100x100 box becomes 100x50 and starts at (0, 25).
    const QSize drawn = _image.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
}

void PictureBox::paintEvent(QPaintEvent*) {
    const QRect target = picture_rect();
    if (target.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, _image);
}
