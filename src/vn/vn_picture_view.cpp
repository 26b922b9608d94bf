/*
 * Paints one image scaled to the widget's current size. The setters only store a value and ask for
 * a repaint; scaling, opacity and mirroring are worked out in paintEvent.
 */
#include "vn/vn_picture_view.h"

#include <QPainter>

#include <algorithm>

VNPictureView::VNPictureView(Mode mode, QWidget* parent) : QWidget(parent), _mode(mode) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void VNPictureView::set_image(const QImage& image) {
    _image = image;
    update();
}

void VNPictureView::set_opacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    // qFuzzyCompare does not work against 0.0, so both sides are shifted by 1.0.
    if (qFuzzyCompare(opacity + 1.0, _opacity + 1.0)) return;
    _opacity = opacity;
    update();
}

void VNPictureView::set_flip(bool flip) {
    _flip = flip;
    update();
}

void VNPictureView::paintEvent(QPaintEvent*) {
    if (!has_picture() || _opacity <= 0.0 || width() <= 0 || height() <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(_opacity);
    const double sx = double(width()) / _image.width();
    const double sy = double(height()) / _image.height();
    // A 100x200 image in a 200x200 view gives sx 2 and sy 1: Cover scales by 2, Fit by 1.
    const double s = _mode == Mode::Cover ? std::max(sx, sy) : std::min(sx, sy);
    const QSizeF size(_image.width() * s, _image.height() * s);
    QRectF target((width() - size.width()) / 2.0, (height() - size.height()) / 2.0, size.width(), size.height());
    if (_flip) {
        // Together these map x to width - x.
        p.translate(width(), 0);
        p.scale(-1, 1);
    }
    p.drawImage(target, _image);
}
