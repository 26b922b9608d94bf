/*
 * Paints a pixmap so that it fills the widget, less an inset, by choosing which part of the
 * picture to draw. source_rect works out that part from the current size on each paint, so a
 * resize needs no stored state to be updated.
 */
#include "ui/cover_picture.h"

#include <QPainter>

CoverPicture::CoverPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void CoverPicture::set_pixmap(const QPixmap& pixmap) {
    _pixmap = pixmap;
    update();
}

void CoverPicture::set_inset(int inset) {
    _inset = std::max(inset, 0);
    update();
}

QRectF CoverPicture::source_rect() const {
    if (_pixmap.isNull()) return {};
    const QSizeF target = QSizeF(rect().adjusted(_inset, _inset, -_inset, -_inset).size());
    const QSizeF source = QSizeF(_pixmap.size());
    if (target.isEmpty() || source.isEmpty()) return {};
    // The largest part of the picture with the box's aspect ratio, centred.
    QSizeF crop = target;
    // Scaling the box's shape to fit inside the picture gives the crop. For a 100x50 box and a
    // 300x300 picture it becomes 300x150, starting at (0, 75).
    crop.scale(source, Qt::KeepAspectRatio);
    return QRectF(QPointF((source.width() - crop.width()) / 2.0, (source.height() - crop.height()) / 2.0), crop);
}

void CoverPicture::paintEvent(QPaintEvent*) {
    const QRectF source = source_rect();
    if (source.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawPixmap(QRectF(rect().adjusted(_inset, _inset, -_inset, -_inset)), _pixmap, source);
}
