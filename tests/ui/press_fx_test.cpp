/*
 * Drives PressFx with hand-emitted pressed and released signals and reads the result from the
 * button's TransformEffect and Tween. A press sets the scale at once, a release starts a spring
 * tween back to full size, and simulated time passes through env.advance. UiEnv comes before the
 * button in each test that uses both, so the environment outlives the widget.
 */
#include "ui/press_fx.h"

#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace {

const QPointF ONE(1.0, 1.0);

struct Pressable {
    Pressable() {
        button.resize(100, 40);
        // Qt holds back resize events while a widget is hidden, and the pivot has to follow them.
        button.show();
        PressFx::attach(&button);
    }
    TransformEffect* fx() { return TransformEffect::find(&button); }
    QPushButton button{"tap"};
};

TEST(PressFx, SquashesOnPressAndSpringsBack) {
    UiEnv env;
    Pressable p;
    ASSERT_NE(p.fx(), nullptr);
    // The pivot is the middle of the bottom edge: x = 100 / 2, y = the full height of 40.
    EXPECT_EQ(p.fx()->pivot(), QPointF(50, 40));
    // setDown changes the state without a signal, so pressed has to be emitted by hand.
    p.button.setDown(true);
    emit p.button.pressed();
    EXPECT_EQ(p.fx()->scale(), PressFx::PRESS_SCALE);
    p.button.setDown(false);
    emit p.button.released();
    Tween* tween = PressFx::tween(&p.button);
    ASSERT_NE(tween, nullptr);
    EXPECT_TRUE(tween->is_running());
    // The spring is under way after 100 ms and done by 250 ms.
    env.advance(100);
    EXPECT_NE(p.fx()->scale(), PressFx::PRESS_SCALE);
    env.advance(150);
    EXPECT_FALSE(tween->is_running());
    EXPECT_EQ(p.fx()->scale(), ONE);
}

TEST(PressFx, SpringCurveSettlesOnItsEnd) {
    auto curve = [](double t) { return Tween::eased(Tween::Ease::Spring, t); };
    EXPECT_NEAR(curve(0.0), 0.0, 1e-9);
    EXPECT_NEAR(curve(1.0), 1.0, 1e-9);
    double peak = 0.0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, curve(i / 100.0));
    EXPECT_GT(peak, 1.0);  // it overshoots
}

TEST(PressFx, AttachingTwiceKeepsTheFirstScale) {
    UiEnv env;
    QPushButton b;
    PressFx::attach(&b, PressFx::APP_PRESS_SCALE);
    PressFx::attach(&b, PressFx::ICON_PRESS_SCALE);
    EXPECT_EQ(PressFx::press_scale(&b), PressFx::APP_PRESS_SCALE);
    // The second attach adds no Tween either: one child drives the scale.
    EXPECT_EQ(b.findChildren<Tween*>().size(), 1);
    emit b.pressed();
    EXPECT_EQ(TransformEffect::find(&b)->scale(), PressFx::APP_PRESS_SCALE);
    PressFx::attach(nullptr);
}

TEST(PressFx, SpringOffLeavesTheButtonAtFullSize) {
    UiEnv env;
    env.set_variable("settings:fx_spring", false);
    Pressable p;
    emit p.button.pressed();
    env.advance(300);
    EXPECT_EQ(p.fx()->scale(), ONE);
    emit p.button.released();  // the return still runs, on an unchanged scale
    EXPECT_TRUE(PressFx::tween(&p.button)->is_running());
    env.advance(300);
    EXPECT_EQ(p.fx()->scale(), ONE);
}

TEST(PressFx, MasterOffSnapsASquashedButtonBack) {
    UiEnv env;
    Pressable p;
    emit p.button.pressed();
    EXPECT_EQ(p.fx()->scale(), PressFx::PRESS_SCALE);
    env.set_variable("settings:fx_master", false);  // switched off while held
    emit p.button.released();
    EXPECT_EQ(p.fx()->scale(), ONE);
    EXPECT_FALSE(PressFx::tween(&p.button)->is_running());
}

TEST(PressFx, PivotFollowsResizes) {
    UiEnv env;
    Pressable p;
    p.button.resize(60, 30);
    EXPECT_EQ(p.fx()->pivot(), QPointF(30, 30));
    p.button.resize(0, 30);  // width 0: the pivot stays
    EXPECT_EQ(p.fx()->pivot(), QPointF(30, 30));
}

}  // namespace
