/*
 * Checks that a TransformEffect switches itself off while it changes nothing, and that this lets a
 * child with an effect be drawn correctly inside a parent that has an active one.
 */
#include "platform/widgets/color_rect.h"
#include "platform/widgets/transform_effect.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

TEST(TransformEffectNesting, AnEffectThatChangesNothingStaysOutOfThePaintPath) {
    QWidget w;
    TransformEffect* e = TransformEffect::of(&w);
    EXPECT_FALSE(e->isEnabled());
    e->set_opacity(0.5);
    EXPECT_TRUE(e->isEnabled());
    // Returning to full opacity makes the effect an identity again, so it must switch off.
    e->set_opacity(1.0);
    EXPECT_FALSE(e->isEnabled());
    e->set_uniform_scale(0.9);
    EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(TransformEffect::find(&w), e);
}

TEST(TransformEffectNesting, AChildWithAnEffectIsDrawnInPlaceWhileItsParentFades) {
    QWidget window;
    window.resize(240, 240);
    auto* screen = new ColorRect(Qt::white, &window);
    screen->setGeometry(0, 0, 240, 240);
    auto* child = new ColorRect(Qt::red, screen);
    child->setGeometry(100, 100, 40, 40);
    TransformEffect::of(child);                    // a button's press effect at rest
    TransformEffect::of(screen)->set_opacity(0.9);  // the screen fading
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
    const QRect area = window.geometry();
    // Grabs the pixels from the screen, so the normal paint path is tested.
    const QImage shot =
        window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    ASSERT_FALSE(shot.isNull());
    // (120, 120) is inside the child at 100 to 139. Red at 0.9 opacity keeps at least 229 red and
    // lets through at most about 26 green.
    const QColor inside = shot.pixelColor(120, 120);
    const QColor beside = shot.pixelColor(60, 60);
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.green(), 80) << "the child is not where it belongs";
    EXPECT_GT(beside.green(), 180);
}

}  // namespace
