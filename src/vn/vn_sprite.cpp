/*
 * Places one character picture on its parent from fractions of the stage size. Each relayout works
 * out the box afresh and adds the slide offset to it.
 */
#include "vn/vn_sprite.h"

#include "platform/widgets/tween.h"

#include <cmath>

VNSprite::VNSprite(const VNLayer& layer, const QImage& picture, QWidget* parent)
    : VNPictureView(Mode::Fit, parent), _layer(layer) {
    setObjectName(QStringLiteral("Sprite_") + layer.character_id);
    set_image(picture);
    set_flip(layer.flip);
    _fade = new Tween(this);
    _slide = new Tween(this);
}

QRect VNSprite::layout_rect(const QSize& stage, const VNLayer& layer, const QSize& picture) {
    const double W = stage.width();
    const double H = stage.height();
    const double h = H * layer.height;
    // Stage 400x800, height 0.5, picture 300x600: h is 400 and w 200. With x 0.5 and y 1.0 the box
    // starts at (100, 400).
    const double w = picture.height() > 0 ? picture.width() * h / picture.height() : double(EMPTY_SPRITE_WIDTH);
    const double left = W * layer.x - w / 2.0;
    const double top = H * layer.y - h;
    return QRect(int(std::lround(left)), int(std::lround(top)), int(std::lround(w)), int(std::lround(h)));
}

void VNSprite::relayout() {
    QWidget* host = parentWidget();
    if (!host) return;
    // A default QSize has height -1, which makes layout_rect use the empty width.
    const QSize picture = has_picture() ? image().size() : QSize();
    setGeometry(layout_rect(host->size(), _layer, picture).translated(int(std::lround(_slide_offset)), 0));
}

void VNSprite::set_slide_offset(double px) {
    _slide_offset = px;
    relayout();
}
