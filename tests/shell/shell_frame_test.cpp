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

TEST(ShellFrame, LayersStayAboveScreensInLevelOrder) {
    ShellHarness h;
    h.boot_to_home();
    QWidget* banners = h.shell()->layer(QStringLiteral("PushNotifLayer"));
    ASSERT_NE(banners, nullptr);
    h.shell()->open_app(QStringLiteral("email"));
    // A screen added after the layers still lies under every one of them.
    auto* late = new QWidget(h.shell());
    late->setObjectName(QStringLiteral("LateScreen"));
    const QObjectList order = h.shell()->children();
    auto index = [&](const QString& name) {
        for (int i = 0; i < order.size(); ++i) {
            if (order[i]->objectName() == name) return i;
        }
        return -1;
    };
    const int app = index(QStringLiteral("App_email"));
    const int late_index = index(QStringLiteral("LateScreen"));
    ASSERT_GE(app, 0);
    EXPECT_LT(index(QStringLiteral("LockScreen")), index(QStringLiteral("Home")));
    EXPECT_LT(index(QStringLiteral("Home")), app);
    for (int screen : {app, late_index}) {
        EXPECT_LT(screen, index(QStringLiteral("StatusBarLayer")));
        EXPECT_LT(screen, index(QStringLiteral("NavBarLayer")));
    }
    EXPECT_LT(index(QStringLiteral("NavBarLayer")), index(QStringLiteral("MobileControlsLayer")));
    EXPECT_LT(index(QStringLiteral("MobileControlsLayer")), index(QStringLiteral("MediaOverlayLayer")));
    EXPECT_LT(index(QStringLiteral("MediaOverlayLayer")), index(QStringLiteral("PushNotifLayer")));
}

TEST(ShellFrame, EmptyLayersLetPointerInputThroughToTheApp) {
    ShellHarness h(QSize(1000, 800), /*android=*/true);
    h.boot_to_home();
    h.set_motion(QStringLiteral("spring"), false);
    h.shell()->open_app(QStringLiteral("gallery"));
    QWidget* app = h.child(QStringLiteral("App_gallery"));
    ASSERT_NE(app, nullptr);
    // The middle of the phone is the app's, even with the floating button's layer shown.
    QWidget* hit = h.shell()->childAt(QPoint(295, 400));
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == app || app->isAncestorOf(hit)) << qPrintable(hit->objectName());
    // The floating button takes its own spot.
    QPushButton* floating = h.shell()->floating_back_button();
    EXPECT_EQ(h.shell()->childAt(floating->geometry().center()), floating);

    // An overlay in the media layer covers the app while it is shown.
    QWidget* media = h.shell()->layer(QStringLiteral("MediaOverlayLayer"));
    EXPECT_FALSE(media->isVisible());
    auto* overlay = new QWidget(media);
    overlay->setObjectName(QStringLiteral("Overlay"));
    overlay->setGeometry(media->rect());
    overlay->show();
    EXPECT_TRUE(media->isVisible());
    EXPECT_EQ(h.shell()->childAt(QPoint(295, 400)), overlay);
    delete overlay;
    EXPECT_FALSE(media->isVisible());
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
