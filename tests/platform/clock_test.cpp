/*
 * Drives a manual clock, whose time moves only through advance(), and records what fires and when.
 * One advance() passes through each due time on its way, so callbacks see the time of their own
 * timer and not the target. Frames are fired on the same path, and the advanced signal closes the
 * call.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <QObject>
#include <memory>

TEST(ClockManual, FiresTimersInDueOrderThenCreationOrder) {
    Clock clock(Clock::Mode::Manual);
    std::vector<int> order;
    clock.after(30, nullptr, [&] { order.push_back(3); });
    clock.after(10, nullptr, [&] { order.push_back(1); });
    clock.after(10, nullptr, [&] { order.push_back(2); });
    clock.advance(9);
    EXPECT_TRUE(order.empty());
    // Reaches 10 exactly: a timer is due at its time, not after it.
    clock.advance(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    clock.advance(100);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    // The calls add up, 9 + 1 + 100, although the last timer was due at 30.
    EXPECT_EQ(clock.now_ms(), 110);
}

TEST(ClockManual, TimerSetInsideCallbackFiresWithinSameAdvance) {
    Clock clock(Clock::Mode::Manual);
    std::vector<qint64> at;
    clock.after(10, nullptr, [&] {
        at.push_back(clock.now_ms());
        clock.after(5, nullptr, [&] { at.push_back(clock.now_ms()); });
        // Created after the 5 ms timer but due at 10, so it fires before the one due at 15.
        clock.after(0, nullptr, [&] { at.push_back(clock.now_ms()); });
    });
    clock.advance(50);
    EXPECT_EQ(at, (std::vector<qint64>{10, 10, 15}));
}

TEST(ClockManual, DeadContextAndCancelSkipCallbacks) {
    Clock clock(Clock::Mode::Manual);
    int fired = 0;
    auto ctx = std::make_unique<QObject>();
    clock.after(5, ctx.get(), [&] { ++fired; });
    const auto id = clock.after(5, nullptr, [&] { ++fired; });
    clock.cancel(id);
    // The context dies before the timer is due, which must drop the callback without a cancel().
    ctx.reset();
    clock.advance(10);
    EXPECT_EQ(fired, 0);
}

TEST(ClockManual, FramesRunNextFrameCallbacksOnceAndEmitFrameSignal) {
    Clock clock(Clock::Mode::Manual);
    int frames = 0;
    double total = 0;
    QObject::connect(&clock, &Clock::frame, [&](double d) {
        ++frames;
        total += d;
    });
    int calls = 0;
    clock.next_frame(nullptr, [&] {
        ++calls;
        clock.next_frame(nullptr, [&] { ++calls; });  // lands on the following frame
    });
    clock.advance(Clock::FRAME_MS);
    EXPECT_EQ(calls, 1);
    // Nine more frames, yet the inner callback runs once, on the first of them.
    clock.advance(Clock::FRAME_MS * 9);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(frames, 10);
    // The signal carries seconds: ten frames of 16 ms make 0.16.
    EXPECT_NEAR(total, 0.16, 1e-9);
}

TEST(ClockManual, AdvancedIsEmittedOnceTimeHasReachedItsTarget) {
    Clock clock(Clock::Mode::Manual);
    std::vector<qint64> at;
    QObject::connect(&clock, &Clock::advanced, [&] { at.push_back(clock.now_ms()); });
    int frames_seen = 0;
    // Each frame stores how many advanced signals came before it; a signal sent ahead of the frame
    // at 16 or 32 would leave a number above 0.
    QObject::connect(&clock, &Clock::frame, [&](double) { frames_seen = int(at.size()); });
    clock.advance(40);  // frames at 16 and 32 come first
    clock.advance(0);
    EXPECT_EQ(at, (std::vector<qint64>{40, 40}));
    EXPECT_EQ(frames_seen, 0);
}
