/*
 * Tests TransformEffect from its mapping up to its pixels. It checks that a widget has one effect,
 * how scale, pivot and offset combine, that a Tween can drive the setters on the manual clock, and
 * that scaling, tint and opacity show in a rendered image.
 */
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsBlurEffect>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// Renders onto black, so a pixel that nothing paints reads as black.
QImage shot(QWidget& w) {
    QImage img(w.size(), QImage::Format_ARGB32);
    img.fill(Qt::black);
    w.render(&img);
    return img;
}

// Paints its whole area in one colour, which makes the expected pixels easy to work out.
class Filled : public QWidget {
public:
    using QWidget::QWidget;
    QColor color = Qt::white;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), color);
    }
};

TEST(TransformEffect, OneEffectPerControl) {
    QWidget w;
    EXPECT_EQ(TransformEffect::find(&w), nullptr);
    TransformEffect* fx = TransformEffect::of(&w);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(TransformEffect::of(&w), fx);
    EXPECT_TRUE(fx->is_identity());
    // Another kind of effect is replaced.
    QWidget other;
    other.setGraphicsEffect(new QGraphicsBlurEffect());
    // A QWidget holds one graphics effect at a time, and setting a new one deletes the blur.
    EXPECT_NE(TransformEffect::of(&other), nullptr);
    EXPECT_NE(qobject_cast<TransformEffect*>(other.graphicsEffect()), nullptr);
}

TEST(TransformEffect, ScalesAboutThePivot) {
    QWidget w;
    TransformEffect* fx = TransformEffect::of(&w);
    fx->set_pivot(QPointF(50, 100));
    // Points move halfway towards the pivot: (0, 0) becomes 50 - 50 * 0.5 = 25 across and 100 -
    // 100 * 0.5 = 50 down.
    fx->set_scale(QPointF(0.5, 0.5));
    EXPECT_EQ(fx->transform().map(QPointF(50, 100)), QPointF(50, 100));
    EXPECT_EQ(fx->transform().map(QPointF(0, 0)), QPointF(25, 50));
    // The offset is added after scaling, so the pivot moves by the full 10 to x = 60, not by a
    // scaled 5.
    fx->set_offset(QPointF(10, 0));
    EXPECT_EQ(fx->transform().map(QPointF(50, 100)), QPointF(60, 100));
    // Opacity is clamped to 1.
    fx->set_opacity(3.0);
    EXPECT_EQ(fx->opacity(), 1.0);
}

TEST(TransformEffect, AnimatedPropertiesReachTheirEndStates) {
    UiEnv env;
    QWidget w;
    TransformEffect* fx = TransformEffect::of(&w);
    Tween tween;
    tween.add(fx, 200, 0.8, 1.0, Tween::Ease::Linear, [fx](double v) { fx->set_scale(QPointF(v, v)); });
    tween.add(fx, 200, 1.0, 0.0, Tween::Ease::Linear, [fx](double v) { fx->set_opacity(v); });
    tween.add(fx, 200, 0.0, 1.0, Tween::Ease::Linear, [fx](double v) {
        fx->set_tint(QColor::fromRgbF(float(1.0 - v), 0.0f, float(v)));
    });
    tween.start();
    // Halfway through, the linear scale is about 0.8 + 0.2 * 0.5 = 0.9, so only the range is
    // checked.
    env.advance(100);
    EXPECT_GT(fx->scale().x(), 0.8);
    EXPECT_LT(fx->scale().x(), 1.0);
    env.advance(100);
    EXPECT_EQ(fx->scale(), QPointF(1.0, 1.0));
    EXPECT_EQ(fx->opacity(), 0.0);
    EXPECT_EQ(fx->tint(), QColor(0, 0, 255));
}

TEST(TransformEffect, DrawsScaledTintedAndFaded) {
    QWidget window;
    window.resize(100, 100);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    // The black window behind the box is what shows wherever the box is shrunk away or
    // transparent.
    window.setAutoFillBackground(true);
    auto* box = new Filled(&window);
    box->setGeometry(0, 0, 100, 100);
    window.show();
    QApplication::processEvents();
    TransformEffect* fx = TransformEffect::of(box);

    fx->set_pivot(QPointF(50, 100));
    // Around pivot (50, 100) the half-size box covers x 25 to 75 and y 50 to 100.
    fx->set_scale(QPointF(0.5, 0.5));
    QImage img = shot(window);
    EXPECT_EQ(QColor(img.pixel(50, 90)), QColor(Qt::white));  // inside the shrunk box
    EXPECT_EQ(QColor(img.pixel(10, 10)), QColor(Qt::black));  // outside it

    // Back to full size, so that (10, 10) lies on the box again for the tint check.
    fx->set_scale(QPointF(1, 1));
    fx->set_tint(QColor(255, 0, 0));
    img = shot(window);
    EXPECT_EQ(QColor(img.pixel(10, 10)), QColor(255, 0, 0));

    // White leaves the white box unchanged, so the black pixel below is due to the opacity alone.
    fx->set_tint(QColor(255, 255, 255));
    fx->set_opacity(0.0);
    img = shot(window);
    EXPECT_EQ(QColor(img.pixel(10, 10)), QColor(Qt::black));
}

}  // namespace
