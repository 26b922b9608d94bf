/*
 * Tests Tween against the manual clock of UiEnv. A table of cases checks the value of each track
 * at chosen moments, and the tests after it cover kill, restart, play, finish and callbacks that
 * end their own tween. Tracks are added and signals connected before start(), because start()
 * already delivers first values and may even finish the tween. Many tests also look at
 * pending_count(), which must be zero once a tween has ended, or else the clock would still call
 * into it.
 */
#include "platform/widgets/tween.h"
#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QEasingCurve>
#include <QPointer>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// NaN is unequal to everything, itself included, so it has to be tested with std::isnan and not
// with ==.
constexpr double UNSET = std::numeric_limits<double>::quiet_NaN();

// One track for Tween::add: it waits delay_ms and then runs from one value to the other over
// duration_ms.
struct TrackSpec {
    int delay_ms;
    int duration_ms;
    double from;
    double to;
};

// advance_ms counts from the previous step, not from the start, and values holds one entry per
// track in the order they were added.
struct Step {
    int advance_ms;
    std::vector<double> values;  // UNSET: the setter has not run yet
    bool finished;
};

struct TimingCase {
    const char* name;
    std::vector<TrackSpec> tracks;
    std::vector<Step> steps;  // the first step (advance 0) is the state right after start()
};

// The frames of the manual clock fall every 16 ms from 0; values are those of the moment the
// clock stops (100 ms, not the frame at 96), and an end at 250 lands at 250, not on the frame
// at 256.
const std::vector<TimingCase> TIMING_CASES = {
    {"FromAtOnceEndExactlyOnTime",
     {{0, 250, 0, 100}},
     {{0, {0}, false}, {100, {40}, false}, {149, {99.6}, false}, {1, {100}, true}}},
    {"DelayLeavesTheValueAloneUntilItBegins",
     {{100, 100, 10, 20}},
     {{0, {UNSET}, false}, {99, {UNSET}, false}, {1, {10}, false}, {100, {20}, true}}},
    {"ZeroDurationJumpsWhenItsDelayIsOver",
     {{50, 0, 0, 1}},
     {{0, {UNSET}, false}, {49, {UNSET}, false}, {1, {1}, true}}},
    {"AllZeroEndsInsideStart", {{0, 0, 3, 7}}, {{0, {7}, true}}},
    {"ParallelTracksEndOnTheirOwnTimes",
     {{0, 100, 0, 1}, {0, 200, 0, 1}, {150, 50, 5, 6}},
     {{0, {0, 0, UNSET}, false}, {100, {1, 0.5, UNSET}, false}, {50, {1, 0.75, 5}, false}, {50, {1, 1, 6}, true}}},
};

// GoogleTest finds this by name and prints the case name in a failure, not the raw bytes of the
// struct.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class TweenTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(TweenTiming, ValuesFollowTheManualClock) {
    UiEnv env;
    const TimingCase& c = GetParam();
    std::vector<double> values(c.tracks.size(), UNSET);
    QObject guard;
    Tween tween;
    for (size_t i = 0; i < c.tracks.size(); ++i) {
        const TrackSpec& t = c.tracks[i];
        // Captures the index by value, as the loop variable changes, and the vector by reference.
        // The vector keeps its size from here on, so the slots stay valid.
        tween.add(&guard, t.duration_ms, t.from, t.to, Tween::Ease::Linear, [&values, i](double v) { values[i] = v; },
                  t.delay_ms);
    }
    int finished = 0;
    // Connected before start(), since a tween whose tracks all have zero length finishes inside
    // that call.
    QObject::connect(&tween, &Tween::finished, [&] { ++finished; });
    tween.start();
    int at = 0;
    for (const Step& step : c.steps) {
        env.clock()->advance(step.advance_ms);
        // Running total for the messages. In the first case the steps 0, 100, 149 and 1 reach 0,
        // 100, 249 and 250 ms, where 0 to 100 over 250 ms gives 0, 40, 99.6 and 100.
        at += step.advance_ms;
        for (size_t i = 0; i < values.size(); ++i) {
            if (std::isnan(step.values[i])) {
                EXPECT_TRUE(std::isnan(values[i])) << "track " << i << " at " << at << " ms";
            } else {
                EXPECT_NEAR(values[i], step.values[i], 1e-9) << "track " << i << " at " << at << " ms";
            }
        }
        EXPECT_EQ(finished, step.finished ? 1 : 0) << "at " << at << " ms";
        EXPECT_EQ(tween.is_running(), !step.finished) << "at " << at << " ms";
    }
    // Long after the end nothing more may happen: no second finished signal and nothing left on
    // the clock.
    env.clock()->advance(500);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(env.clock()->pending_count(), 0);
}

// GoogleTest allows only letters, digits and underscores in these names, and they must be unique,
// so the case names are written as single words.
INSTANTIATE_TEST_SUITE_P(Tween, TweenTiming, ::testing::ValuesIn(TIMING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, KillStopsWhereItStandsAndLeavesNothingWaiting) {
    UiEnv env;
    double value = -1;
    int finished = 0;
    Tween tween;
    tween.add(&tween, 200, 0, 1, Tween::Ease::Linear, [&](double v) { value = v; });
    QObject::connect(&tween, &Tween::finished, [&] { ++finished; });
    tween.start();
    env.clock()->advance(96);
    // Six frames of 16 ms have passed, so the value is about 96/200 = 0.48 and must stay there
    // after kill().
    const double stood = value;
    tween.kill();
    EXPECT_FALSE(tween.is_running());
    EXPECT_EQ(env.clock()->pending_count(), 0);
    env.clock()->advance(300);
    EXPECT_EQ(value, stood);
    EXPECT_EQ(finished, 0);
    // It starts again from the beginning.
    tween.start();
    // kill() keeps the tracks. Starting again sets the first value at once, without waiting for a
    // frame.
    EXPECT_EQ(value, 0);
    env.clock()->advance(200);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(finished, 1);
}

TEST(Tween, PlayAgainReplacesTheRunningOneAndItsDone) {
    UiEnv env;
    Tween tween;
    std::vector<double> first, second;
    int first_done = 0, second_done = 0;
    tween.play(200, [&](double t) { first.push_back(t); }, [&] { ++first_done; });
    // play() hands its step the progress from 0 to 1, and makes the first call before it returns.
    EXPECT_EQ(first, std::vector<double>{0.0});
    env.clock()->advance(100);
    tween.play(100, [&](double t) { second.push_back(t); }, [&] { ++second_done; });
    const size_t first_steps = first.size();
    // 100 + 99 = 199 ms since the first play but only 99 since the second, so neither run may be
    // done yet.
    env.clock()->advance(99);
    EXPECT_EQ(second_done, 0);
    EXPECT_LT(second.back(), 1.0);
    env.clock()->advance(1);  // counted from the restart, not the first start
    EXPECT_EQ(second.back(), 1.0);
    EXPECT_EQ(second_done, 1);
    env.clock()->advance(300);
    // The first run would have ended at 200 ms, the same moment as the second. Its unchanged step
    // count and missing done show that it was really replaced.
    EXPECT_EQ(first.size(), first_steps);
    EXPECT_EQ(first_done, 0);
    EXPECT_EQ(second_done, 1);
}

TEST(Tween, PlayOfNoDurationEndsAtOnce) {
    UiEnv env;
    for (int duration : {0, -5}) {
        Tween tween;
        std::vector<double> steps;
        int done = 0;
        tween.play(duration, [&](double t) { steps.push_back(t); }, [&] { ++done; });
        // With no duration there is no step at 0.0; a single step at the end is followed by done,
        // all inside play().
        EXPECT_EQ(steps, std::vector<double>{1.0}) << duration;
        EXPECT_EQ(done, 1) << duration;
        EXPECT_FALSE(tween.is_running());
    }
}

// A setter or the done callback that ends its own tween: nothing runs after it.
TEST(Tween, CallbacksMayKillRestartOrDeleteTheTween) {
    UiEnv env;
    {
        // Allocated on the heap so that its own setter can delete it; the QPointer turns null when
        // that happens.
        auto* tween = new Tween;
        QPointer<Tween> alive(tween);
        int calls = 0;
        tween->add(tween, 100, 0, 1, Tween::Ease::Linear, [&](double v) {
            ++calls;
            if (v > 0.4) delete tween;
        });
        tween->add(tween, 100, 0, 1, Tween::Ease::Linear, [&](double) { ++calls; });
        tween->start();
        env.clock()->advance(48);  // values at 0, 16, 32; at 48 the first setter deletes
        EXPECT_TRUE(alive.isNull());
        // Both setters run at 0, 16 and 32 ms, which makes six calls. At 48 ms the first sees 0.48
        // and deletes the tween, so the second must not run: seven in all.
        EXPECT_EQ(calls, 2 * 3 + 1);
        env.clock()->advance(200);
    }
    {
        Tween tween;
        int finished = 0, calls = 0, calls_at_kill = -1;
        QObject::connect(&tween, &Tween::finished, [&] { ++finished; });
        tween.add(&tween, 100, 0, 1, Tween::Ease::Linear, [&](double v) {
            ++calls;
            if (v > 0.4) {
                // This happens at 48 ms, where the value is 0.48. The frame in progress must not
                // go on to emit finished or set further values.
                tween.kill();
                calls_at_kill = calls;
            }
        });
        tween.start();
        env.clock()->advance(200);
        EXPECT_EQ(calls, calls_at_kill);
        EXPECT_EQ(finished, 0);
        EXPECT_FALSE(tween.is_running());
    }
    {
        Tween tween;
        int finished = 0, restarted_done = 0;
        QObject::connect(&tween, &Tween::finished, [&] { ++finished; });
        std::vector<double> second;
        // The done callback starts a new run on the same tween. The finished signal then belongs
        // to the second run, so it must come once, at 100 ms.
        tween.play(50, [](double) {}, [&] {
            tween.play(50, [&](double t) { second.push_back(t); }, [&] { ++restarted_done; });
        });
        env.clock()->advance(50);
        EXPECT_EQ(finished, 0);  // the first run was replaced from its done
        EXPECT_TRUE(tween.is_running());
        env.clock()->advance(50);
        EXPECT_EQ(second.back(), 1.0);
        EXPECT_EQ(restarted_done, 1);
        EXPECT_EQ(finished, 1);
    }
    {
        // A progress step that starts another run on the same tween.
        Tween tween;
        int first_done = 0;
        std::vector<double> second;
        bool replaced = false;
        tween.play(100, [&](double t) {
            if (t > 0.3 && !replaced) {
                // The flag is set before play(), which calls the new step at once and replaces the
                // very callback that is running.
                replaced = true;
                tween.play(100, [&](double u) { second.push_back(u); });
            }
        }, [&] { ++first_done; });
        // The switch comes at 32 ms, so the second run ends at 132 and this leaves ample time for
        // a stray first done to show.
        env.clock()->advance(300);
        EXPECT_TRUE(replaced);
        EXPECT_EQ(first_done, 0);
        EXPECT_EQ(second.back(), 1.0);
    }
}

TEST(Tween, TrackOfAGoneGuardIsSkippedAndTheTweenStillEnds) {
    UiEnv env;
    auto* guard = new QObject;
    int guarded_calls = 0;
    double other = 0;
    int finished = 0;
    Tween tween;
    tween.add(guard, 100, 0, 1, Tween::Ease::Linear, [&](double) { ++guarded_calls; });
    tween.add(&tween, 100, 0, 1, Tween::Ease::Linear, [&](double v) { other = v; });
    QObject::connect(&tween, &Tween::finished, [&] { ++finished; });
    tween.start();
    EXPECT_EQ(guarded_calls, 1);
    // Destroying the guard ends its own track only; the count must stay at the single call made
    // inside start().
    delete guard;
    env.clock()->advance(100);
    EXPECT_EQ(guarded_calls, 1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(finished, 1);
}

TEST(Tween, FinishJumpsToTheEndWithTheLaterTrackLast) {
    UiEnv env;
    double value = -1;
    int finished = 0, done = 0;
    Tween tween;
    auto set = [&](double v) { value = v; };
    tween.add(&tween, 500, 0, 1, Tween::Ease::Linear, set);
    // Ends at 2500 + 800 = 3300 ms with 0, while the track above ends at 500 ms with 1. Applied in
    // that order, finish() leaves the shared value at 0.
    tween.add(&tween, 800, 1, 0, Tween::Ease::Linear, set, 2500);
    QObject::connect(&tween, &Tween::finished, [&] { ++finished; });
    tween.finish();  // not started yet
    EXPECT_EQ(value, 0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tween.is_running());

    // play() replaces the two tracks added earlier, so finishing now leaves 1 and not 0. The
    // connection to finished stays, and its count goes on to 2.
    tween.play(100, [&](double t) { value = t; }, [&] { ++done; });
    env.clock()->advance(32);
    tween.finish();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(env.clock()->pending_count(), 0);
}

TEST(Tween, WithoutAClockEveryTrackJumpsToItsEnd) {
    // This test needs the absence of a UiEnv. With a current context there would be a clock, and
    // the tween would wait for it.
    ASSERT_EQ(PlatformContext::current(), nullptr);
    double value = -1;
    int done = 0;
    Tween tween;
    tween.play(300, [&](double t) { value = t; }, [&] { ++done; });
    EXPECT_EQ(value, 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tween.is_running());
}

TEST(Tween, EasingsMatchTheQtCurvesTheyStandFor) {
    const std::vector<std::pair<Tween::Ease, QEasingCurve::Type>> curves = {
        {Tween::Ease::Linear, QEasingCurve::Linear},   {Tween::Ease::QuadOut, QEasingCurve::OutQuad},
        {Tween::Ease::CubicOut, QEasingCurve::OutCubic}, {Tween::Ease::SineOut, QEasingCurve::OutSine},
        {Tween::Ease::BackOut, QEasingCurve::OutBack},   {Tween::Ease::CircOut, QEasingCurve::OutCirc},
    };
    for (const auto& [ease, type] : curves) {
        const QEasingCurve qt(type);
        for (int i = 0; i <= 20; ++i) {
            // Compares 21 points from 0 to 1 in steps of 0.05, both ends included.
            EXPECT_DOUBLE_EQ(Tween::eased(ease, i / 20.0), qt.valueForProgress(i / 20.0)) << int(ease) << " at " << i;
        }
        // Progress outside 0 to 1 is clamped, so a late frame cannot overshoot the end value.
        EXPECT_EQ(Tween::eased(ease, -1.0), Tween::eased(ease, 0.0));
        EXPECT_EQ(Tween::eased(ease, 2.0), Tween::eased(ease, 1.0));
    }
    // This is the cubic form 1 - (1 - t)^3: at 0.5 it gives 1 - 0.125 = 0.875.
    EXPECT_DOUBLE_EQ(Tween::ease_out(0.5), 1.0 - 0.125);
}

}  // namespace
