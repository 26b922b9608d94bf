/*
 * Takes two engines through creation, replacement and destruction, and checks that the static
 * accessors lead to the newest live engine and return null once the last is gone.
 */
#include "core/content_loader.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

TEST(EngineTest, CreatesEverySingletonAndTracksTheNewestLiveEngine) {
    TestRoots roots;
    EXPECT_EQ(Engine::instance(), nullptr);
    auto first = roots.make_engine();
    EXPECT_EQ(Engine::instance(), first.get());
    EXPECT_NE(Engine::content_loader(), nullptr);
    EXPECT_NE(Engine::game_state(), nullptr);
    EXPECT_NE(Engine::user_preferences(), nullptr);
    EXPECT_TRUE(Engine::clock()->is_manual());

    // Replacing an engine while the old one lives: the pointer never dangles.
    auto second = roots.make_engine();
    EXPECT_EQ(Engine::instance(), second.get());
    // The older engine goes first here, and its destruction must leave the newer one's pointer
    // alone.
    first.reset();
    EXPECT_EQ(Engine::instance(), second.get());
    second.reset();
    EXPECT_EQ(Engine::instance(), nullptr);
    EXPECT_EQ(Engine::game_state(), nullptr);
}
