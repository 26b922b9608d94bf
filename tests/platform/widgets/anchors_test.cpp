/*
 * Checks widget placement by anchors, which are fractions of the parent's size, plus pixel
 * offsets. A spec set on a child is applied at once and again when the parent is resized; widgets
 * without one can have a spec derived from their geometry.
 */
#include "platform/widgets/anchors.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QWidget>

namespace {

TEST(Anchors, PlacesByAnchorsAndOffsetsAndFollowsResizes) {
    QWidget parent;
    parent.resize(200, 100);
    auto* child = new QWidget(&parent);
    AnchorSpec s;
    s.left = 0.5;
    s.top = 0.0;
    s.right = 1.0;
    s.bottom = 1.0;
    s.offset_left = 10;
    s.offset_top = 20;
    s.offset_right = -5;
    s.offset_bottom = -10;
    Anchors::set(child, s);
    // Left is 0.5*200+10 = 110 and right is 200-5 = 195, so the width is 85; bottom is 100-10 =
    // 90, which leaves a height of 70 below top 20.
    EXPECT_EQ(child->geometry(), QRect(110, 20, 85, 70));
    parent.show();  // a hidden widget reports its resizes when shown
    parent.resize(400, 300);
    // The same sums for 400x300: left 210, right 395, bottom 290.
    EXPECT_EQ(child->geometry(), QRect(210, 20, 185, 270));
    EXPECT_EQ(Anchors::get(child), s);
}

TEST(Anchors, FullRectAndHandPlacedControls) {
    QWidget parent;
    parent.resize(120, 80);
    auto* fill = new QWidget(&parent);
    Anchors::set(fill, AnchorSpec::full_rect());
    EXPECT_EQ(fill->geometry(), QRect(0, 0, 120, 80));

    auto* placed = new QWidget(&parent);
    placed->setGeometry(5, 6, 30, 40);
    EXPECT_FALSE(Anchors::get(placed).has_value());
    const AnchorSpec derived = Anchors::of(placed);
    EXPECT_EQ(derived.top, 0.0);
    EXPECT_EQ(derived.offset_top, 6);
    // Offsets are edges and not sizes: top 6 plus height 40 gives 46.
    EXPECT_EQ(derived.offset_bottom, 46);
    // Negative sizes collapse to zero.
    AnchorSpec inverted;
    inverted.offset_left = 50;
    inverted.offset_right = 10;
    Anchors::set(placed, inverted);
    EXPECT_EQ(placed->width(), 0);
}

TEST(Anchors, TellsControlsPlacedByALayout) {
    QWidget parent;
    auto* layout = new QHBoxLayout(&parent);
    auto* inner = new QHBoxLayout();
    layout->addLayout(inner);
    auto* direct = new QWidget();
    auto* nested = new QWidget();
    layout->addWidget(direct);
    inner->addWidget(nested);
    auto* loose = new QWidget(&parent);
    EXPECT_TRUE(Anchors::is_in_layout(direct));
    // This widget sits in a layout inside the parent's layout, so looking only at the outer
    // layout's own items would miss it.
    EXPECT_TRUE(Anchors::is_in_layout(nested));
    EXPECT_FALSE(Anchors::is_in_layout(loose));
    EXPECT_FALSE(Anchors::is_in_layout(&parent));
}

}  // namespace
