/*
 * Tests deletion that is put off until the event loop runs. The control vanishes at once from name
 * lookups, its layout and the screen, while the object itself stays valid, so it can be freed from
 * inside its own signal handler.
 */
#include "platform/widgets/deferred_free.h"
#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TEST(DeferredFree, DyingControlsLeaveLookupsAndLayoutsAtOnce) {
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    auto* row = new QPushButton("row");
    row->setObjectName("Row");
    layout->addWidget(row);
    QPointer<QPushButton> guard(row);
    // Freed from inside its own signal.
    QObject::connect(row, &QPushButton::clicked, row, [row] { DeferredFree::free_later(row); });
    // click() emits the signal directly, so free_later has already run when it returns; row is
    // still a valid pointer for the checks below.
    row->click();
    EXPECT_EQ(parent.findChild<QWidget*>("Row"), nullptr);
    EXPECT_EQ(layout->indexOf(row), -1);
    EXPECT_FALSE(guard.isNull());  // still alive until the event loop runs
    EXPECT_FALSE(guard->isVisible());
    UiEnv::flush_deletes();
    EXPECT_TRUE(guard.isNull());
}

TEST(DeferredFree, FreesChildrenExceptTheKeptOnes) {
    QWidget parent;
    auto* a = new QWidget(&parent);
    auto* b = new QWidget(&parent);
    auto* keep = new QWidget(&parent);
    auto* helper = new QObject(&parent);  // not a control: stays
    QPointer<QWidget> pa(a), pb(b);
    DeferredFree::free_children(&parent, {keep});
    // Deletion must have happened before the checks, or the kept widget would prove nothing.
    UiEnv::flush_deletes();
    EXPECT_TRUE(pa.isNull());
    EXPECT_TRUE(pb.isNull());
    EXPECT_EQ(keep->parentWidget(), &parent);
    EXPECT_EQ(helper->parent(), &parent);
    // Null is accepted by both calls and does nothing.
    DeferredFree::free_later(nullptr);
    DeferredFree::free_children(nullptr);
}

}  // namespace
