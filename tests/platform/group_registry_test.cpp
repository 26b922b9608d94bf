#include "platform/group_registry.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>

namespace {

TEST(GroupRegistry, MembersKeepJoiningOrderAndJoinOnce) {
    QObject a, b;
    GroupRegistry::add("g_order", &a);
    GroupRegistry::add("g_order", &b);
    GroupRegistry::add("g_order", &a);
    EXPECT_EQ(GroupRegistry::members("g_order"), (QList<QObject*>{&a, &b}));
    EXPECT_EQ(GroupRegistry::first("g_order"), &a);
    EXPECT_TRUE(GroupRegistry::is_member("g_order", &b));
    EXPECT_FALSE(GroupRegistry::is_member("other_group", &b));
    GroupRegistry::remove("g_order", &a);
    GroupRegistry::remove("g_order", &b);
}

TEST(GroupRegistry, DestroyedMembersLeave) {
    QObject stays;
    auto dies = std::make_unique<QObject>();
    GroupRegistry::add("g_destroy", dies.get());
    GroupRegistry::add("g_destroy", &stays);
    dies.reset();
    EXPECT_EQ(GroupRegistry::members("g_destroy"), QList<QObject*>{&stays});
    EXPECT_EQ(GroupRegistry::first("g_destroy"), &stays);
    GroupRegistry::remove("g_destroy", &stays);
    EXPECT_EQ(GroupRegistry::first("g_destroy"), nullptr);
}

TEST(GroupRegistry, NullAndUnknownAreHarmless) {
    GroupRegistry::add("g_null", nullptr);
    EXPECT_TRUE(GroupRegistry::members("g_null").isEmpty());
    GroupRegistry::remove("never_made", nullptr);
    EXPECT_EQ(GroupRegistry::first("never_made"), nullptr);
    EXPECT_FALSE(GroupRegistry::is_member("never_made", nullptr));
}

}  // namespace
