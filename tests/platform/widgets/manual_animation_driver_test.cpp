/*
 * Checks that Qt property animations run on the manual clock of UiEnv, and that equal steps give
 * equal values.
 */
#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QPropertyAnimation>
#include <QWidget>

namespace {

TEST(ManualAnimationDriver, AnimationsFollowTheManualClockOnly) {
    UiEnv env;
    QWidget w;
    w.resize(10, 10);
    QPropertyAnimation anim(&w, "pos");
    anim.setStartValue(QPoint(0, 0));
    anim.setEndValue(QPoint(0, 200));
    anim.setDuration(200);
    anim.start();

    // The animation covers 200 px in 200 ms, one pixel per millisecond, so a 16 ms frame explains
    // the tolerance below.
    env.advance(100);
    // Within one frame of the halfway point.
    EXPECT_NEAR(w.pos().y(), 100, 17);
    EXPECT_EQ(anim.state(), QAbstractAnimation::Running);

    // 100 + 120 = 220 ms passes the end, yet the value must be exactly the end value.
    env.advance(120);
    EXPECT_EQ(anim.state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(w.pos(), QPoint(0, 200));
}

TEST(ManualAnimationDriver, SameStepsGiveTheSameValues) {
    auto run = [] {
        UiEnv env;
        QWidget w;
        QPropertyAnimation anim(&w, "pos");
        anim.setStartValue(QPoint(0, 0));
        anim.setEndValue(QPoint(0, 1000));
        anim.setDuration(1000);
        anim.start();
        QList<int> seen;
        for (int i = 0; i < 5; ++i) {
            env.advance(70);
            seen << w.pos().y();
        }
        return seen;
    };
    // Both runs build their own UiEnv and start afresh.
    const QList<int> first = run();
    EXPECT_EQ(first, run());
    EXPECT_LT(first.first(), first.last());
}

}  // namespace
