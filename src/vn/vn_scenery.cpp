/*
 * Shows the scene's pictures: two background views that take turns as the front one, and a layer
 * above them that holds the sprites. A background change swaps the pair's roles and drives one
 * shared tween; sprites carry their own tweens for fading and sliding. _sprites lists only those
 * on stage, while sprites fading out stay children of the layer until they are freed.
 */
#include "vn/vn_scenery.h"

#include "platform/widgets/deferred_free.h"
#include "platform/widgets/tween.h"
#include "vn/vn_picture_view.h"
#include "vn/vn_sprite.h"

#include <cmath>

namespace {

int ms(double seconds) { return int(std::lround(seconds * 1000.0)); }

}  // namespace

VNScenery::VNScenery(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Scenery"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _bg_a = new VNPictureView(VNPictureView::Mode::Cover, this);
    _bg_a->setObjectName(QStringLiteral("BackgroundA"));
    _bg_b = new VNPictureView(VNPictureView::Mode::Cover, this);
    _bg_b->setObjectName(QStringLiteral("BackgroundB"));
    _bg_a->hide();
    _bg_b->hide();
    _front = _bg_a;
    _bg_fade = new Tween(this);
    _sprite_layer = new QWidget(this);
    _sprite_layer->setObjectName(QStringLiteral("SpriteLayer"));
    _sprite_layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown explicitly: the stage may already show while it builds its controls.
    _sprite_layer->show();
}

// The sprite layer gets its new size before the sprites are laid out, because relayout() reads the
// size of its parent.
void VNScenery::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _bg_a->setGeometry(rect());
    _bg_b->setGeometry(rect());
    _sprite_layer->setGeometry(rect());
    for (const auto& s : _sprites) {
        if (s) s->relayout();
    }
}

void VNScenery::crossfade_to(const QImage& picture, double seconds) {
    VNPictureView* previous = _front;
    VNPictureView* incoming = previous == _bg_a ? _bg_b : _bg_a;
    // Stopped before the two views swap roles, so the earlier fade does not go on changing a
    // picture that now has the other part.
    _bg_fade->kill();
    incoming->set_image(picture);
    incoming->set_opacity(0.0);
    incoming->setVisible(!picture.isNull());
    incoming->stackUnder(_sprite_layer);  // above the other picture of the pair
    _front = incoming;
    // The callbacks hold the two views themselves, since _front already names the incoming one.
    _bg_fade->play(ms(seconds), [incoming](double t) { incoming->set_opacity(t); }, [previous] { previous->hide(); });
}

void VNScenery::show_at_once(const QImage& picture) {
    // A fade still running would overwrite the full opacity set below.
    _bg_fade->kill();
    VNPictureView* other = _front == _bg_a ? _bg_b : _bg_a;
    other->hide();
    _front->set_image(picture);
    _front->set_opacity(1.0);
    _front->setVisible(!picture.isNull());
}

void VNScenery::reset(const QImage& background) {
    // Leaving sprites too: they are children of the layer but no longer listed.
    for (VNSprite* sprite : _sprite_layer->findChildren<VNSprite*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Both tweens stop before the sprite is handed over, so a leaving sprite's fade cannot
        // also reach its own deleteLater.
        sprite->fade()->kill();
        sprite->slide()->kill();
        DeferredFree::free_later(sprite);
    }
    _sprites.clear();
    _bg_fade->kill();
    _bg_b->hide();
    // Set before show_at_once, which draws into _front and hides the other view.
    _front = _bg_a;
    _bg_a->stackUnder(_sprite_layer);
    show_at_once(background);
}

// The sprite is returned still hidden, so callers can set opacity and offset before its first
// paint. The layer owns it; the list holds guarded pointers that turn null if it is deleted.
VNSprite* VNScenery::spawn(const VNLayer& layer, const QImage& picture) {
    auto* sprite = new VNSprite(layer, picture, _sprite_layer);
    _sprites << sprite;
    sprite->relayout();
    return sprite;
}

VNSprite* VNScenery::place(const VNLayer& layer, const QImage& picture, double opacity) {
    VNSprite* sprite = spawn(layer, picture);
    sprite->set_opacity(opacity);
    sprite->show();
    return sprite;
}

VNSprite* VNScenery::enter(const VNLayer& layer, const QImage& picture, double opacity) {
    VNSprite* sprite = spawn(layer, picture);
    const double direction = layer.x <= 0.5 ? -1.0 : 1.0;
    sprite->set_opacity(0.0);
    // A centre line at 0.3 starts at -60 and one at 0.8 at +60; both offsets shrink to 0 as the
    // tween runs.
    sprite->set_slide_offset(direction * ENTRANCE_SLIDE);
    sprite->show();
    sprite->slide()->play(ms(ENTRANCE_SECONDS), [sprite, direction](double t) {
        sprite->set_slide_offset(direction * ENTRANCE_SLIDE * (1.0 - Tween::ease_out(t)));
    });
    sprite->fade()->play(ms(ENTRANCE_SECONDS), [sprite, opacity](double t) { sprite->set_opacity(opacity * t); });
    return sprite;
}

void VNScenery::leave(const QString& character_id) {
    for (auto it = _sprites.begin(); it != _sprites.end();) {
        VNSprite* sprite = it->data();
        if (!sprite || character_id.isEmpty() || sprite->character_id() == character_id) {
            // Taken off the list at once, so dim() and sprites() pass over it during its exit.
            it = _sprites.erase(it);
            if (!sprite) continue;
            sprite->set_leaving();
            // The same character may enter again during the fade, and that new sprite uses the
            // same object name.
            sprite->setObjectName(QString());
            // Starting from the current opacity avoids a jump when the sprite is dimmed or still
            // fading in.
            const double from = sprite->opacity();
            sprite->fade()->play(
                ms(ENTRANCE_SECONDS), [sprite, from](double t) { sprite->set_opacity(from * (1.0 - t)); },
                [sprite] {
                    sprite->hide();
                    sprite->deleteLater();
                });
        } else {
            ++it;
        }
    }
}

void VNScenery::dim(const std::function<double(const QString&)>& opacity_for) {
    for (const auto& s : _sprites) {
        if (!s || s->is_leaving()) continue;
        VNSprite* sprite = s.data();
        const double from = sprite->opacity();
        const double to = opacity_for(sprite->character_id());
        sprite->fade()->play(ms(DIM_TWEEN_SECONDS),
                             [sprite, from, to](double t) { sprite->set_opacity(from + (to - from) * t); });
    }
}

QList<VNSprite*> VNScenery::sprites() const {
    QList<VNSprite*> out;
    for (const auto& s : _sprites) {
        if (s) out << s.data();
    }
    return out;
}
