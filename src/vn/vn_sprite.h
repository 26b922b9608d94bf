#pragma once

#include "content/vn_content.h"
#include "vn/vn_picture_view.h"

class Tween;

// One character sprite on the visual-novel stage: the holder of a layer's picture, fitted
// and centred in its box, laid out on the stage from the layer's centre line, feet line and
// height, with a horizontal slide offset for its entrance.
class VNSprite : public VNPictureView {
    Q_OBJECT
public:
    // Width of the box of a sprite without a picture.
    static constexpr int EMPTY_SPRITE_WIDTH = 200;

    VNSprite(const VNLayer& layer, const QImage& picture, QWidget* parent);

    const VNLayer& layer() const { return _layer; }
    const QString& character_id() const { return _layer.character_id; }

    // The box of a layer on a stage of the given size, for a picture of the given size.
    static QRect layout_rect(const QSize& stage, const VNLayer& layer, const QSize& picture);
    // Lays the sprite out on its parent (the stage's sprite layer), plus the slide offset.
    void relayout();
    void set_slide_offset(double px);
    double slide_offset() const { return _slide_offset; }

    Tween* fade() const { return _fade; }
    Tween* slide() const { return _slide; }
    bool is_leaving() const { return _leaving; }
    void set_leaving() { _leaving = true; }

private:
    VNLayer _layer;
    double _slide_offset = 0.0;
    bool _leaving = false;
    Tween* _fade = nullptr;
    Tween* _slide = nullptr;
};
