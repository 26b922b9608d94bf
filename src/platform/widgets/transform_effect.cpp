#include "platform/widgets/transform_effect.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

// While the effect changes nothing it stays disabled, so the control paints as if it had no
// effect. Qt misplaces a control whose enabled effect draws straight through drawSource()
// while an ancestor's effect renders it into a pixmap (a screen fading with its buttons
// each carrying the press effect); a disabled effect is bypassed on that path.
TransformEffect::TransformEffect(QObject* parent) : QGraphicsEffect(parent) { setEnabled(false); }

TransformEffect* TransformEffect::of(QWidget* w) {
    if (!w) return nullptr;
    if (auto* existing = find(w)) return existing;
    auto* effect = new TransformEffect();
    w->setGraphicsEffect(effect);  // the control owns it
    return effect;
}

TransformEffect* TransformEffect::find(const QWidget* w) {
    return w ? qobject_cast<TransformEffect*>(w->graphicsEffect()) : nullptr;
}

double TransformEffect::scale_of(const QWidget* w) {
    const TransformEffect* e = find(w);
    return e ? e->scale().x() : 1.0;
}

double TransformEffect::opacity_of(const QWidget* w) {
    const TransformEffect* e = find(w);
    return e ? e->opacity() : 1.0;
}

void TransformEffect::set_scale(const QPointF& s) {
    if (s == _scale) return;
    _scale = s;
    touched(true);
}

void TransformEffect::set_pivot(const QPointF& p) {
    if (p == _pivot) return;
    _pivot = p;
    touched(true);
}

void TransformEffect::set_offset(const QPointF& o) {
    if (o == _offset) return;
    _offset = o;
    touched(true);
}

void TransformEffect::set_opacity(qreal o) {
    o = std::clamp<qreal>(o, 0.0, 1.0);
    if (qFuzzyCompare(o, _opacity)) return;
    _opacity = o;
    touched(false);
}

void TransformEffect::set_tint(const QColor& c) {
    if (!c.isValid() || c == _tint) return;
    _tint = c;
    touched(false);
}

void TransformEffect::touched(bool geometry) {
    setEnabled(!is_identity());
    if (geometry) updateBoundingRect();
    update();
    emit changed();
}

QTransform TransformEffect::transform() const {
    QTransform t;
    t.translate(_offset.x() + _pivot.x(), _offset.y() + _pivot.y());
    t.scale(_scale.x(), _scale.y());
    t.translate(-_pivot.x(), -_pivot.y());
    return t;
}

bool TransformEffect::is_identity() const {
    return _scale == QPointF(1.0, 1.0) && _offset == QPointF(0.0, 0.0) && qFuzzyCompare(_opacity, 1.0) &&
           _tint == QColor(255, 255, 255, 255);
}

QRectF TransformEffect::boundingRectFor(const QRectF& rect) const {
    // The control's own area stays in the rectangle so that a shrunk control repaints it.
    return rect.united(transform().mapRect(rect));
}

void TransformEffect::draw(QPainter* painter) {
    if (is_identity()) {
        drawSource(painter);
        return;
    }
    if (_opacity <= 0.0 || _tint.alpha() == 0) return;
    QPoint origin;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &origin, QGraphicsEffect::NoPad);
    if (source.isNull()) return;
    QPixmap drawn = source;
    if (_tint.red() != 255 || _tint.green() != 255 || _tint.blue() != 255) {
        QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.fillRect(image.rect(), QColor(_tint.red(), _tint.green(), _tint.blue()));
        // Multiply paints the transparent pixels too: keep the source's shape.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawPixmap(0, 0, source);
        p.end();
        drawn = QPixmap::fromImage(image);
        drawn.setDevicePixelRatio(source.devicePixelRatio());
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setWorldTransform(transform(), true);
    painter->setOpacity(painter->opacity() * _opacity * _tint.alphaF());
    painter->drawPixmap(origin, drawn);
    painter->restore();
}
