#include "platform/widgets/attached_state.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

namespace {

struct Spec {
    int value = 0;
};
struct OtherSpec {
    int value = 0;
};

TEST(AttachedState, EachTypeKeepsItsOwnValueOnTheOwner) {
    QWidget owner;
    EXPECT_EQ(AttachedState<Spec>::find(&owner), nullptr);
    EXPECT_EQ(AttachedState<Spec>::find(nullptr), nullptr);

    AttachedState<Spec>::on(&owner).value = 3;
    // Another helper's type on the same control is a value of its own.
    EXPECT_EQ(AttachedState<OtherSpec>::find(&owner), nullptr);
    AttachedState<OtherSpec>::on(&owner).value = 7;

    ASSERT_NE(AttachedState<Spec>::find(&owner), nullptr);
    EXPECT_EQ(AttachedState<Spec>::find(&owner)->value, 3);
    EXPECT_EQ(AttachedState<OtherSpec>::find(&owner)->value, 7);
    // Asking again finds the same value rather than attaching a second one.
    EXPECT_EQ(&AttachedState<Spec>::on(&owner), AttachedState<Spec>::find(&owner));
    EXPECT_EQ(owner.children().size(), 2);
    // The attached objects are not controls: widget lookups do not see them.
    EXPECT_TRUE(owner.findChildren<QWidget*>().isEmpty());
}

TEST(AttachedState, GoesWithItsOwner) {
    auto* owner = new QWidget;
    AttachedState<Spec>::on(owner).value = 1;
    QPointer<QObject> attached = owner->children().value(0);
    ASSERT_FALSE(attached.isNull());
    delete owner;
    EXPECT_TRUE(attached.isNull());
}

}  // namespace
