/*
 * Exercises named groups of QObject pointers: joining, ordered listing, leaving by hand and
 * leaving by destruction. The registry is called statically, but its contents hang on the current
 * engine, so the fixture makes one before each test body runs.
 */
#include "platform/group_registry.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>

namespace {

// The groups belong to the current engine.
class GroupRegistryTest : public ::testing::Test {
protected:
    // Declared before the engine because the engine's initializer calls it; in reverse order of
    // destruction it also outlives the engine.
    TestRoots roots;
    std::unique_ptr<Engine> engine = roots.make_engine();
};

TEST_F(GroupRegistryTest, MembersKeepJoiningOrderAndJoinOnce) {
    QObject a, b;
    GroupRegistry::add("g_order", &a);
    GroupRegistry::add("g_order", &b);
    // Adding a member again neither duplicates it nor moves it behind b.
    GroupRegistry::add("g_order", &a);
    EXPECT_EQ(GroupRegistry::members("g_order"), (QList<QObject*>{&a, &b}));
    EXPECT_EQ(GroupRegistry::first("g_order"), &a);
    EXPECT_TRUE(GroupRegistry::is_member("g_order", &b));
    EXPECT_FALSE(GroupRegistry::is_member("other_group", &b));
    GroupRegistry::remove("g_order", &a);
    GroupRegistry::remove("g_order", &b);
}

TEST_F(GroupRegistryTest, DestroyedMembersLeave) {
    QObject stays;
    auto dies = std::make_unique<QObject>();
    GroupRegistry::add("g_destroy", dies.get());
    GroupRegistry::add("g_destroy", &stays);
    // No remove call is made: destruction alone takes the object out, and first() moves on to the
    // next member.
    dies.reset();
    EXPECT_EQ(GroupRegistry::members("g_destroy"), QList<QObject*>{&stays});
    EXPECT_EQ(GroupRegistry::first("g_destroy"), &stays);
    GroupRegistry::remove("g_destroy", &stays);
    EXPECT_EQ(GroupRegistry::first("g_destroy"), nullptr);
}

TEST_F(GroupRegistryTest, NullAndUnknownAreHarmless) {
    GroupRegistry::add("g_null", nullptr);
    EXPECT_TRUE(GroupRegistry::members("g_null").isEmpty());
    GroupRegistry::remove("never_made", nullptr);
    EXPECT_EQ(GroupRegistry::first("never_made"), nullptr);
    EXPECT_FALSE(GroupRegistry::is_member("never_made", nullptr));
}

TEST_F(GroupRegistryTest, GroupsGoWithTheirEngine) {
    QObject member;
    GroupRegistry::add("g_engine", &member);
    {
        // A newer engine starts with empty groups; the older one's come back when it goes.
        auto newer = roots.make_engine();
        EXPECT_TRUE(GroupRegistry::members("g_engine").isEmpty());
        // This joins the newer engine's group only. Once the block ends, the older list shows the
        // member once, as it was before.
        GroupRegistry::add("g_engine", &member);
        EXPECT_TRUE(GroupRegistry::is_member("g_engine", &member));
    }
    EXPECT_EQ(GroupRegistry::members("g_engine"), QList<QObject*>{&member});
    // The member object is still alive here, so the empty list below comes from the missing engine
    // and not from its destruction.
    engine.reset();
    // Without an engine nothing joins.
    GroupRegistry::add("g_engine", &member);
    EXPECT_TRUE(GroupRegistry::members("g_engine").isEmpty());
}

}  // namespace
