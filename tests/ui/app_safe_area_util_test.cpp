/*
 * Checks which widgets AppSafeAreaUtil::apply_to_app moves down by the 26-pixel top inset and
 * which it leaves. The tests build a small tree under App::root, apply the utility and read the
 * stored anchors or the resulting geometry. Where geometry is checked, the bottom edge stays in
 * place, so a moved widget becomes shorter.
 */
#include "ui/app_safe_area_util.h"

#include "platform/widgets/anchors.h"
#include "platform/widgets/color_rect.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>

namespace {

// `top` and `bottom` are fractions of the parent's height and the offsets are pixels added to
// them, so (0.5, 1, 0) is the lower half.
AnchorSpec anchor(double top, double bottom, int offset_top, int offset_bottom = 0) {
    AnchorSpec s;
    s.right = 1.0;
    s.top = top;
    s.bottom = bottom;
    s.offset_top = offset_top;
    s.offset_bottom = offset_bottom;
    return s;
}

// The holder gives the root a real size, 360 by 640, so that anchors turn into geometry, and as
// the top parent it deletes the widgets the tests make.
struct App {
    App() {
        holder.resize(360, 640);
        root = new QWidget(&holder);
        Anchors::set(root, AnchorSpec::full_rect());
    }
    QWidget* child(const QString& name, const AnchorSpec& s, QWidget* parent = nullptr) {
        auto* w = new QWidget(parent ? parent : root);
        w->setObjectName(name);
        Anchors::set(w, s);
        return w;
    }
    QWidget holder;
    QWidget* root;
};

TEST(AppSafeAreaUtil, MovesTopAnchoredContentBelowTheStatusBar) {
    App app;
    // The top edge becomes 30 + 26 = 56; with the bottom kept at 100 the height drops from 70 to
    // 44.
    QWidget* content = app.child("Content", anchor(0, 0, 30, 100));
    QWidget* full_top = app.child("Panel", anchor(0, 1, 0));
    QWidget* full_60 = app.child("List", anchor(0, 1, 60));
    QWidget* full_220 = app.child("Footer", anchor(0, 1, 220));
    QWidget* bottom_half = app.child("Half", anchor(0.5, 1, 0));
    // Both this one and the next are anchored at the top, but only the one at 100 moves (to 126);
    // the one at 120 stays.
    QWidget* near_top = app.child("Header", anchor(0, 0, 100, 140));
    QWidget* lower = app.child("Lower", anchor(0, 0, 120, 200));
    QWidget* main_high = app.child("Main", anchor(0, 1, 39));

    AppSafeAreaUtil::apply_to_app(app.root);

    EXPECT_EQ(Anchors::of(content).offset_top, 56);
    EXPECT_EQ(content->y(), 56);
    EXPECT_EQ(content->height(), 44);  // bottom edge kept
    EXPECT_EQ(Anchors::of(full_top).offset_top, 0);
    EXPECT_EQ(Anchors::of(full_60).offset_top, 86);
    EXPECT_EQ(Anchors::of(full_220).offset_top, 220);
    EXPECT_EQ(Anchors::of(bottom_half).offset_top, 0);
    EXPECT_EQ(Anchors::of(near_top).offset_top, 126);
    EXPECT_EQ(Anchors::of(lower).offset_top, 120);
    EXPECT_EQ(Anchors::of(main_high).offset_top, 65);
    EXPECT_EQ(Anchors::of(app.root).offset_top, 0);
}

TEST(AppSafeAreaUtil, BackgroundsAndLayoutChildrenStayButTheirChildrenAreTested) {
    App app;
    QWidget* bg = app.child("Bg", anchor(0, 0, 0, 50));
    QWidget* inside_bg = app.child("Inner", anchor(0, 0, 10, 50), bg);
    auto* rect = new ColorRect(Qt::black, app.root);
    Anchors::set(rect, anchor(0, 0, 0, 50));
    QWidget* background = app.child("Background", anchor(0, 0, 0, 50));

    QWidget* box = app.child("Box", anchor(0, 1, 300));  // not moved itself
    auto* layout = new QVBoxLayout(box);
    auto* laid = new QWidget();
    // The name matches a widget moved in the first test, yet a layout places this one, so it must
    // get no anchors.
    laid->setObjectName("Content");
    layout->addWidget(laid);

    AppSafeAreaUtil::apply_to_app(app.root);
    EXPECT_EQ(Anchors::of(bg).offset_top, 0);
    EXPECT_EQ(Anchors::of(inside_bg).offset_top, 36);
    EXPECT_EQ(Anchors::of(rect).offset_top, 0);
    EXPECT_EQ(Anchors::of(background).offset_top, 0);
    EXPECT_FALSE(Anchors::get(laid).has_value());
}

TEST(AppSafeAreaUtil, HandPlacedControlsCountAsTopLeftAnchoredAndTwiceMovesTwice) {
    App app;
    auto* placed = new QWidget(app.root);
    placed->setGeometry(0, 10, 100, 50);
    AppSafeAreaUtil::apply_to_app(app.root);
    EXPECT_EQ(placed->geometry(), QRect(0, 36, 100, 24));
    // A first run is not remembered: 36 + 26 = 62, so each further call shifts the content again.
    AppSafeAreaUtil::apply_to_app(app.root);
    EXPECT_EQ(Anchors::of(placed).offset_top, 62);
    EXPECT_EQ(AppSafeAreaUtil::TOP_INSET, 26);
    EXPECT_EQ(AppSafeAreaUtil::BOTTOM_NAV_INSET, 44);
    // A null root must be accepted; the test only needs the call to return.
    AppSafeAreaUtil::apply_to_app(nullptr);
}

}  // namespace
