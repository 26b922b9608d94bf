/*
 * Feeds synthetic mouse events to widgets inside a scroll area and checks what a GestureFilter
 * makes of them: a tap, a long press, or a drag that scrolls the area. The fixture shows the
 * window, has the filter watch the rows and one button, and offers press, move and release
 * helpers. A press has to come before a move or release, since it records the screen origin that
 * the other two add their points to. Long-press time runs on the manual clock in env, so tests
 * step it with env.advance() and do not wait.
 */
#include "platform/widgets/gesture_filter.h"
#include "support/signal_log.h"
#include "support/ui_env.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A scroll area 200 px high over a list of rows 80 px high each, one of them a button.
class GestureFixture : public ::testing::Test {
protected:
    // The window is shown and its events are processed before the tests start, because the scroll
    // range and mapToGlobal() depend on the geometry that the layout hands out.
    void SetUp() override {
        window.resize(240, 200);
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        area = new QScrollArea();
        area->setWidgetResizable(true);
        outer->addWidget(area);
        auto* content = new QWidget();
        auto* list = new QVBoxLayout(content);
        for (int i = 0; i < 10; ++i) {
            auto* row = new QFrame();
            row->setObjectName(QStringLiteral("Row%1").arg(i));
            row->setFixedHeight(80);
            auto* row_layout = new QVBoxLayout(row);
            auto* label = new QLabel(QStringLiteral("row %1").arg(i));
            label->setObjectName(QStringLiteral("Label%1").arg(i));
            row_layout->addWidget(label);
            list->addWidget(row);
            rows << row;
        }
        button = new QPushButton(QStringLiteral("button"));
        button->setFixedHeight(80);
        // Index 1 puts the button between rows[0] and rows[1]. With it the list holds eleven items
        // of 80 px, at least 880 px in a 200 px window, so there is plenty to scroll.
        list->insertWidget(1, button);
        area->setWidget(content);
        window.show();
        QApplication::processEvents();
        filter = GestureFilter::of(&window);
        for (QFrame* row : rows) filter->watch(row);
        filter->watch(button);
    }

    // Maps the point to the screen at the moment of sending. That is fine for a press or for a
    // widget that stays put, but not for moves during a drag.
    void send(QWidget* to, QEvent::Type type, QPoint local, Qt::MouseButton button_changed, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(local), QPointF(to->mapToGlobal(local)), button_changed, held, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &e);
    }
    // Positions stay in the receiver's coordinates as they were at the press (global points
    // are what the filter measures).
    void press(QWidget* to, QPoint p) {
        // A drag scrolls the receiver away under the finger, so the origin is frozen here.
        // Example: press at y 60, move to 40, and the row now sits 20 px higher. Mapping y -30
        // afresh would measure 110 px of travel, while the frozen origin gives the intended 90.
        press_origin = to->mapToGlobal(QPoint(0, 0));
        send(to, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    }
    void move(QWidget* to, QPoint p) { send_at(to, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(QWidget* to, QPoint p) { send_at(to, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void send_at(QWidget* to, QEvent::Type type, QPoint p, Qt::MouseButton changed, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(p), QPointF(press_origin + p), changed, held, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &e);
    }

    UiEnv env;
    QWidget window;
    QScrollArea* area = nullptr;
    QList<QFrame*> rows;
    QPushButton* button = nullptr;
    GestureFilter* filter = nullptr;
    QPoint press_origin;
};

TEST_F(GestureFixture, PressAndReleaseCloseTogetherIsATap) {
    SignalLog<QWidget*> taps(filter, &GestureFilter::tapped);
    SignalLog<QWidget*, QPoint> longs(filter, &GestureFilter::long_pressed);
    press(rows[0], QPoint(20, 20));
    move(rows[0], QPoint(30, 30));  // 14 px away: still a tap
    // The release is 11 px off on both axes, about 15.6 px in a straight line. Adding the axes
    // would give 22, more than the 20 px that counts as a drag in a later test.
    release(rows[0], QPoint(31, 31));
    ASSERT_EQ(taps.count(), 1);
    EXPECT_EQ(taps.arg<0>(0), rows[0]);
    // The second that passes after the release shows that no long-press timer was left running.
    env.advance(1000);
    EXPECT_EQ(longs.count(), 0);
    EXPECT_EQ(taps.count(), 1);
}

TEST_F(GestureFixture, PressOnAChildControlCountsForTheWatchedRow) {
    SignalLog<QWidget*> taps(filter, &GestureFilter::tapped);
    QLabel* label = rows[0]->findChild<QLabel*>();
    // The label itself was not passed to watch(); the signal must still name the row around it.
    press(label, QPoint(2, 2));
    release(label, QPoint(2, 2));
    ASSERT_EQ(taps.count(), 1);
    EXPECT_EQ(taps.arg<0>(0), rows[0]);

    // A child added after watching is followed too.
    auto* late = new QLabel(QStringLiteral("late"), rows[2]);
    // A child created under a parent that is already visible stays hidden until it is shown.
    late->show();
    press(late, QPoint(1, 1));
    release(late, QPoint(1, 1));
    ASSERT_EQ(taps.count(), 2);
    EXPECT_EQ(taps.arg<0>(1), rows[2]);
}

TEST_F(GestureFixture, HoldingHalfASecondIsALongPressAndNoTap) {
    SignalLog<QWidget*> taps(filter, &GestureFilter::tapped);
    SignalLog<QWidget*, QPoint> longs(filter, &GestureFilter::long_pressed);
    press(rows[0], QPoint(20, 20));
    // Stops one millisecond short of the limit, so the next single step proves that the signal
    // comes exactly on time.
    env.advance(GestureFilter::LONG_PRESS_MS - 1);
    EXPECT_EQ(longs.count(), 0);
    env.advance(1);
    ASSERT_EQ(longs.count(), 1);
    EXPECT_EQ(longs.arg<0>(0), rows[0]);
    EXPECT_EQ(longs.arg<1>(0), QPoint(20, 20));
    // The long press has used up this gesture, so the release that follows must not add a tap.
    release(rows[0], QPoint(20, 20));
    EXPECT_EQ(taps.count(), 0);
}

TEST_F(GestureFixture, MovingFartherDragsTheAreaAndCancelsTapAndLongPress) {
    SignalLog<QWidget*> taps(filter, &GestureFilter::tapped);
    SignalLog<QWidget*, QPoint> longs(filter, &GestureFilter::long_pressed);
    SignalLog<QWidget*> drags(filter, &GestureFilter::drag_started);
    QScrollBar* bar = area->verticalScrollBar();
    // The test scrolls to 90. A shorter range would clamp the bar and make the values below
    // meaningless.
    ASSERT_GT(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
    press(rows[1], QPoint(20, 60));
    move(rows[1], QPoint(20, 50));
    EXPECT_EQ(drags.count(), 0);
    EXPECT_EQ(bar->value(), 0);
    // The bar goes straight to 20, the whole way from the press (60 - 40), not just the 10 px
    // since the previous move.
    move(rows[1], QPoint(20, 40));  // 20 px: a drag
    EXPECT_EQ(drags.count(), 1);
    EXPECT_EQ(bar->value(), 20);
    move(rows[1], QPoint(20, -30));  // the finger went up 90 px: the content follows
    EXPECT_EQ(bar->value(), 90);
    // The finger is still down here, well past the long-press time, so this shows that the drag
    // cancelled the timer.
    env.advance(1000);
    release(rows[1], QPoint(20, -30));
    EXPECT_EQ(taps.count(), 0);
    EXPECT_EQ(longs.count(), 0);
    EXPECT_FALSE(filter->is_pressing());
}

TEST_F(GestureFixture, ADragLetsGoOfTheButtonWithoutAClick) {
    SignalLog<bool> clicks(button, &QPushButton::clicked);
    SignalLog<> releases(button, &QPushButton::released);
    press(button, QPoint(20, 40));
    // The press reaches the button as usual even though the filter is watching it.
    EXPECT_TRUE(button->isDown());
    // y 10 is still inside the 80 px high button, so leaving its area cannot be what lifts it; the
    // 30 px drag is.
    move(button, QPoint(20, 10));
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(releases.count(), 1);
    move(button, QPoint(20, 30));  // back over the button: it stays up while dragging
    EXPECT_FALSE(button->isDown());
    release(button, QPoint(20, 30));
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(GestureFixture, AButtonTapClicksAndALongPressDoesNot) {
    SignalLog<bool> clicks(button, &QPushButton::clicked);
    SignalLog<QWidget*> taps(filter, &GestureFilter::tapped);
    press(button, QPoint(20, 40));
    // Moves by 2 px and 1 px, well within a tap, so both the button's own click and the filter's
    // signal are expected.
    release(button, QPoint(22, 41));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(taps.count(), 1);

    SignalLog<QWidget*, QPoint> longs(filter, &GestureFilter::long_pressed);
    press(button, QPoint(20, 40));
    env.advance(GestureFilter::LONG_PRESS_MS);
    EXPECT_EQ(longs.count(), 1);
    EXPECT_FALSE(button->isDown());
    release(button, QPoint(20, 40));
    // Both counts are still the 1 from the earlier tap; the long press added nothing to either.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(taps.count(), 1);
}

TEST_F(GestureFixture, CardOptionsUseTheTighterTapAndShorterLongPress) {
    // Watching a row again replaces the options from SetUp. Under those, a release about 15.6 px
    // away still counted as a tap.
    filter->watch(rows[0], {GestureFilter::CARD_TAP_DISTANCE, GestureFilter::CARD_LONG_PRESS_MS, true});
    SignalLog<QWidget*> taps(filter, &GestureFilter::tapped);
    SignalLog<QWidget*, QPoint> longs(filter, &GestureFilter::long_pressed);
    press(rows[0], QPoint(20, 20));
    release(rows[0], QPoint(20, 34));  // 14 px: too far for a card
    EXPECT_EQ(taps.count(), 0);

    press(rows[0], QPoint(20, 20));
    env.advance(GestureFilter::CARD_LONG_PRESS_MS);
    EXPECT_EQ(longs.count(), 1);
    release(rows[0], QPoint(20, 20));
}

TEST_F(GestureFixture, CancelAndHidingDropTheGesture) {
    SignalLog<QWidget*> taps(filter, &GestureFilter::tapped);
    SignalLog<QWidget*, QPoint> longs(filter, &GestureFilter::long_pressed);
    press(rows[0], QPoint(20, 20));
    // Cancelling in mid-press must stop the timer and also make the later release count for
    // nothing.
    filter->cancel();
    env.advance(1000);
    release(rows[0], QPoint(20, 20));
    EXPECT_EQ(taps.count(), 0);
    EXPECT_EQ(longs.count(), 0);

    press(rows[0], QPoint(20, 20));
    // No release follows the hiding, so the filter has to end the gesture by itself.
    rows[0]->hide();
    env.advance(1000);
    EXPECT_EQ(longs.count(), 0);
    EXPECT_FALSE(filter->is_pressing());
}

TEST_F(GestureFixture, UnwatchedControlsAndOtherButtonsAreIgnored) {
    SignalLog<QWidget*> taps(filter, &GestureFilter::tapped);
    filter->unwatch(rows[3]);
    press(rows[3], QPoint(5, 5));
    release(rows[3], QPoint(5, 5));
    // Uses send() directly because press() and release() are fixed to the left button.
    send(rows[4], QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton, Qt::RightButton);
    send(rows[4], QEvent::MouseButtonRelease, QPoint(5, 5), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(taps.count(), 0);
    // Asking again for the same window yields the existing filter, not a second one.
    EXPECT_EQ(GestureFilter::of(&window), filter);
}

}  // namespace
