#pragma once

#include "content/vn_content.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class VNPictureView;
class VNSprite;
class Tween;

// What the stage shows behind its text and buttons: the pair of background pictures that
// crossfade into each other, and the character sprites in front of them, with their
// entrances, exits and dimming. It takes no input.
class VNScenery : public QWidget {
    Q_OBJECT
public:
    static constexpr double ENTRANCE_SECONDS = 0.22;
    static constexpr int ENTRANCE_SLIDE = 60;
    static constexpr double DIM_TWEEN_SECONDS = 0.12;

    explicit VNScenery(QWidget* parent = nullptr);

    // The back picture takes the new one and fades in over the front one in the given
    // seconds; the old front picture hides when the fade ends. A null picture fades to the
    // backdrop.
    void crossfade_to(const QImage& picture, double seconds);
    // The front picture takes the new one at once, fully opaque; the other hides.
    void show_at_once(const QImage& picture);
    // Every sprite freed, picture A alone in front with the given picture.
    void reset(const QImage& background);

    // A sprite that slides 60 px in from its side (left for a centre line at 0.5 or less)
    // while it fades to the opacity.
    VNSprite* enter(const VNLayer& layer, const QImage& picture, double opacity);
    // A sprite in its place at the opacity, without animation.
    VNSprite* place(const VNLayer& layer, const QImage& picture, double opacity);
    // Every sprite of the character ("" every sprite) fades out and is then freed.
    void leave(const QString& character_id);
    // Every sprite on stage fades to the opacity its character is given.
    void dim(const std::function<double(const QString& character_id)>& opacity_for);

    VNPictureView* front_background() const { return _front; }
    // The sprites on stage (not those leaving), in the order they entered.
    QList<VNSprite*> sprites() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VNSprite* spawn(const VNLayer& layer, const QImage& picture);

    VNPictureView* _bg_a = nullptr;
    VNPictureView* _bg_b = nullptr;
    VNPictureView* _front = nullptr;
    Tween* _bg_fade = nullptr;
    QWidget* _sprite_layer = nullptr;
    QList<QPointer<VNSprite>> _sprites;
};
