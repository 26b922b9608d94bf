/*
 * Draws a coloured ring around a round avatar and fetches the avatar's picture over several
 * frames. The avatar child covers the whole control and paints above the ring, which shows only
 * because the avatar's mask is smaller. Ring and mask both follow the control's size.
 */
#include "ui/story_ring.h"

#include "content/asset_content.h"
#include "content/zizodu_post_media.h"
#include "content/zizodu_story_ring.h"
#include "engine/engine.h"
#include "platform/clock.h"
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
        // A view without a parent is measured against itself.
        const QWidget* parent = view->parentWidget() ? view->parentWidget() : view;
        inner_radius = ZizoduStoryRing::photo_radius_normalized(usable_size(parent), usable_size(view));
    }
    view->set_mask_radius(inner_radius);
}

void StoryRing::load_avatar_async(const QStringList& sources) {
    // The new number makes a poll still waiting from an earlier call stop at its next turn. The
    // picture already shown stays until a new one is found.
    const quint64 generation = ++_avatar_generation;
    // All sources are requested before the first poll, so a slow one does not delay the start of
    // the others.
    for (const QString& ref : sources) AssetContent::request_texture(ref);
    poll_avatar(generation, sources, 0);
}

void StoryRing::poll_avatar(quint64 generation, QStringList sources, int frame) {
    if (generation != _avatar_generation) return;
    bool loading = false;
    for (const QString& ref : sources) {
        const QImage picture = AssetContent::poll_texture(ref);
        if (!picture.isNull()) {
            _avatar->set_pixmap(QPixmap::fromImage(ZizoduStoryRing::center_square_texture(picture)));
            return;
        }
        // A source still loading does not hold up later ones: if the second is ready first, it is
        // taken.
        loading = loading || AssetContent::texture_pending(ref);
    }
    Clock* clock = Engine::clock();
    // Polling ends when no source is pending, the frame limit is reached or there is no clock to
    // wait on.
    if (!loading || frame >= ZizoduPostMedia::BACKGROUND_LOAD_FRAMES || !clock) return;
    clock->next_frame(this, [this, generation, sources, frame] { poll_avatar(generation, sources, frame + 1); });
}

void StoryRing::resizeEvent(QResizeEvent*) {
    _avatar->setGeometry(rect());
    // The mask radius is worked out from the sizes, so it must follow the new geometry.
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
    // The pen is centred on its path. With radius 30 and width 4 the path lies at 28 and the ring
    // covers 26 to 30, keeping its outer edge at the given radius.
    const double r = ring.radius - ring.width / 2.0;
    p.drawEllipse(QPointF(width() / 2.0, height() / 2.0), r, r);
}
