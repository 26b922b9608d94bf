/*
 * Checks which animations the stored settings allow and what becomes of one that is not allowed.
 * UiEnv supplies an engine whose game state holds the switches; MotionPrefs reads them on each
 * question and writes them through its setters. The last test hands real tweens to
 * MotionPrefs::run and follows them on the environment's clock.
 */
#include "ui/motion_prefs.h"

#include "platform/widgets/tween.h"
#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <utility>
#include <vector>

namespace {

struct Switches {
    const char* name;
    std::vector<std::pair<const char*, bool>> stored;
    // Expected should_animate for "all", "", fade, slide, spring, typewriter, shake, misspelt.
    std::vector<bool> expected;
};

// Reduced motion wins even when the master switch is stored as true, and with nothing stored all
// questions are answered with true.
TEST(MotionPrefs, SwitchTable) {
    const Switches cases[] = {
        {"nothing stored", {}, {true, true, true, true, true, true, true, true}},
        {"master off", {{"settings:fx_master", false}}, {false, false, false, false, false, false, false, false}},
        {"reduce motion beats master",
         {{"settings:fx_master", true}, {"settings:reduce_motion", true}},
         {false, false, false, false, false, false, false, false}},
        {"slide off", {{"settings:fx_slide", false}}, {true, true, true, false, true, true, true, true}},
        {"spring and shake off",
         {{"settings:fx_spring", false}, {"settings:fx_shake", false}},
         {true, true, true, true, false, true, false, true}},
    };
    // Position i here belongs to position i of expected, so both lists must change together. The
    // misspelt name ignores the category switches: with spring off, entry 4 is false but entry 7
    // stays true.
    const QStringList asked = {"all", "", "fade", "slide", "spring", "typewriter", "shake", "sprnig"};
    for (const auto& c : cases) {
        UiEnv env;
        for (const auto& [key, value] : c.stored) env.set_variable(QString::fromLatin1(key), value);
        for (int i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(MotionPrefs::should_animate(asked[i]), c.expected[size_t(i)])
                << c.name << " / " << qPrintable(asked[i]);
        }
    }
}

// No UiEnv is built, so this also needs earlier tests to have taken their engine down.
TEST(MotionPrefs, DefaultsHoldWithoutAnEngine) {
    EXPECT_EQ(Engine::instance(), nullptr);
    EXPECT_TRUE(MotionPrefs::master_enabled());
    EXPECT_TRUE(MotionPrefs::should_animate("fade"));
    MotionPrefs::set_master_enabled(false);  // nowhere to write: ignored
}

TEST(MotionPrefs, MasterWriterSetsBothKeysAndCategoriesAreListed) {
    UiEnv env;
    MotionPrefs::set_master_enabled(false);
    GameState* gs = Engine::game_state();
    // The null default tells a key that was never written from one stored as false.
    EXPECT_EQ(gs->get_variable("settings:fx_master", nullptr), json::value(false));
    EXPECT_EQ(gs->get_variable("settings:reduce_motion", nullptr), json::value(true));
    EXPECT_FALSE(MotionPrefs::should_animate());
    MotionPrefs::set_master_enabled(true);
    // Since reduced motion beats the master switch, this passes only if switching on has also
    // cleared that key.
    EXPECT_TRUE(MotionPrefs::should_animate());
    MotionPrefs::set_category_enabled("fade", false);
    EXPECT_FALSE(MotionPrefs::should_animate("fade"));
    EXPECT_EQ(MotionPrefs::categories(), (QStringList{"fade", "slide", "spring", "typewriter", "shake"}));
}

// Every category on and off: an animation that asks runs over time when on and lands on its
// end state at once (finished emitted) when off.
TEST(MotionPrefs, EachCategoryRunsOrJumpsToItsEnd) {
    for (const QString& category : MotionPrefs::categories()) {
        for (bool on : {true, false}) {
            UiEnv env;
            MotionPrefs::set_category_enabled(category, on);
            // Declared before the tween, so the widget captured by reference outlives it.
            QWidget w;
            Tween anim;
            // Linear from 0 to 300 over 300 ms, so y equals the elapsed milliseconds: 150 halfway.
            anim.add(&w, 300, 0, 300, Tween::Ease::Linear, [&w](double y) { w.move(0, int(y)); });
            bool finished = false;
            // Connected before run(), because a switched-off category emits finished during that
            // call.
            QObject::connect(&anim, &Tween::finished, [&] { finished = true; });
            EXPECT_EQ(MotionPrefs::run(&anim, category), on) << qPrintable(category);
            if (on) {
                EXPECT_FALSE(finished);
                env.advance(150);
                EXPECT_EQ(w.pos(), QPoint(0, 150)) << qPrintable(category);
                env.advance(150);
            }
            // Shared by both branches: after 300 ms when on, without any clock step when off.
            EXPECT_TRUE(finished) << qPrintable(category) << on;
            EXPECT_EQ(w.pos(), QPoint(0, 300)) << qPrintable(category) << on;
        }
    }
}

}  // namespace
