#include "shell_harness.h"

#include "shell/window_fit.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScreen>

namespace {

struct FrameCase {
    int width;
    int height;
    QRect shell;
};

class ShellFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ShellFrame, PhoneIsFramedOnlyInWideLandscapeWindows) {
    const FrameCase c = GetParam();
    ShellHarness h(QSize(c.width, c.height));
    h.shell()->start();
    EXPECT_EQ(h.shell()->geometry(), c.shell);
    // The bars follow the shell's width.
    EXPECT_EQ(h.shell()->layer(QStringLiteral("StatusBarLayer"))->geometry(), QRect(0, 0, c.shell.width(), 26));
    EXPECT_EQ(h.shell()->layer(QStringLiteral("NavBarLayer"))->geometry(),
              QRect(0, c.shell.height() - 44, c.shell.width(), 44));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShellFrame,
                         ::testing::Values(FrameCase{650, 400, QRect(0, 0, 650, 400)},
                                           FrameCase{651, 400, QRect(30, 0, 590, 400)},
                                           FrameCase{1280, 860, QRect(345, 0, 590, 860)},
                                           FrameCase{1400, 1401, QRect(0, 0, 1400, 1401)},
                                           FrameCase{500, 900, QRect(0, 0, 500, 900)}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(ShellFrame, ResizingAcrossTheBoundarySwitchesLayoutsAndTheFloatingButtonFollows) {
    ShellHarness h(QSize(1000, 800), /*android=*/true);
    h.boot();
    h.shell()->open_app(QStringLiteral("gallery"));
    h.advance(400);
    QPushButton* floating = h.shell()->floating_back_button();
    ASSERT_TRUE(floating->isVisible());
    EXPECT_EQ(h.shell()->geometry(), QRect(205, 0, 590, 800));
    EXPECT_EQ(floating->geometry().right(), 590 - 24 - 1);

    h.window()->resize(640, 800);
    EXPECT_EQ(h.shell()->geometry(), QRect(0, 0, 640, 800));
    EXPECT_EQ(floating->geometry().right(), 640 - 24 - 1);
    EXPECT_EQ(h.child(QStringLiteral("App_gallery"))->size(), QSize(640, 800));

    h.window()->resize(900, 700);
    EXPECT_EQ(h.shell()->geometry(), QRect(155, 0, 590, 700));
    EXPECT_EQ(floating->geometry().bottom(), 700 - 68 - 1);
}

}  // namespace

// The first window on screens of several sizes: the desktop size where it fits with its
// frame, else the screen's width and its height less the frame's room (an 800 px high
// screen used to hide the phone's bottom 60 px).
TEST(WindowFit, FirstWindowFitsTheScreenItOpensOn) {
    struct Case {
        QSize available;
        QSize expected;
    };
    const Case cases[] = {
        {QSize(1920, 1040), QSize(1280, 860)},  // large screen: the preferred size
        {QSize(1280, 900), QSize(1280, 860)},   // exactly room for the frame
        {QSize(1280, 800), QSize(1280, 760)},   // the 800 px screen
        {QSize(1024, 600), QSize(1024, 560)},
        {QSize(800, 500), QSize(800, 480)},     // tiny: the frame's room is not taken below 480 px
        {QSize(640, 400), QSize(640, 400)},
        {QSize(), QSize(1280, 860)},            // no screen reported
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available.width() << "x" << c.available.height());
        EXPECT_EQ(WindowFit::first_size(c.available), c.expected);
    }
}

TEST(WindowFit, AppliedWindowLiesInsideItsScreen) {
    QWidget window;
    WindowFit::apply(&window);
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(QRect(window.pos(), window.size()))) << area.width() << "x" << area.height();
}
