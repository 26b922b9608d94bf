#include "ui/story_ring.h"

#include "content/zizodu_story_ring.h"
#include "ui/round_avatar.h"

#include <QPainter>

namespace {

// A control's usable size: its size when both sides are at least 2 px, else its minimum
// size when that is, else the fallback square.
QSizeF usable_size(const QWidget* w) {
    if (w->width() >= 2 && w->height() >= 2) return QSizeF(w->size());
    if (w->minimumWidth() >= 2 && w->minimumHeight() >= 2) return QSizeF(w->minimumSize());
    return QSizeF(ZizoduStoryRing::FALLBACK_SIDE, ZizoduStoryRing::FALLBACK_SIDE);
}

}  // namespace

StoryRing::StoryRing(QWidget* parent, int side) : QWidget(parent), _side(side) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground, true);
    _avatar = new RoundAvatar(this, side);
    _avatar->setGeometry(rect());
    apply_avatar_mask(_avatar);
}

void StoryRing::set_ring(const QString& kind, const QColor& color) {
    _kind = kind;
    _color = color.isValid() ? color : ZizoduStoryRing::color_for_kind(kind);
    update();
}

void StoryRing::apply_avatar_mask(RoundAvatar* view, double inner_radius) {
    if (!view) return;
    if (inner_radius < 0.0) {
        const QWidget* parent = view->parentWidget() ? view->parentWidget() : view;
        inner_radius = ZizoduStoryRing::photo_radius_normalized(usable_size(parent), usable_size(view));
    }
    view->set_mask_radius(inner_radius);
}

void StoryRing::resizeEvent(QResizeEvent*) {
    _avatar->setGeometry(rect());
    apply_avatar_mask(_avatar);
}

void StoryRing::paintEvent(QPaintEvent*) {
    if (_kind.isEmpty()) return;
    const ZizoduStoryRing::RingGeometry ring = ZizoduStoryRing::ring_geometry(QSizeF(size()));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(_color, ring.width);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double r = ring.radius - ring.width / 2.0;
    p.drawEllipse(QPointF(width() / 2.0, height() / 2.0), r, r);
}
