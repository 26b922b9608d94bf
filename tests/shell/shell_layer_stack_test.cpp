#include "shell_harness.h"

#include "shell/shell_layer.h"
#include "shell/shell_layer_stack.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>

namespace {

// The names of the host's widget children, bottom first.
QStringList stacking(const QWidget* host) {
    QStringList names;
    for (const QObject* child : host->children()) {
        if (child->isWidgetType()) names << child->objectName();
    }
    return names;
}

// Layers made in any order lie in level order (layers of one level in the order they were
// made), above every plain child, however late that child comes.
TEST(ShellLayerStack, LayersAddedInAnyOrderStackByLevelAboveLaterChildren) {
    QWidget host;
    host.resize(300, 500);
    host.show();
    ShellLayerStack stack(&host);
    auto* early = new QWidget(&host);
    early->setObjectName(QStringLiteral("Early"));
    stack.add(QStringLiteral("Banners"), ShellLayerStack::PUSH_NOTIF_LEVEL, true);
    stack.add(QStringLiteral("Media"), ShellLayerStack::MEDIA_OVERLAY_LEVEL, true);
    stack.add(QStringLiteral("StatusBar"), ShellLayerStack::BAR_LEVEL, false);
    stack.add(QStringLiteral("NavBar"), ShellLayerStack::BAR_LEVEL, false);
    stack.add(QStringLiteral("Debug"), ShellLayerStack::DEBUG_LEVEL, true);
    auto* late = new QWidget(&host);
    late->setObjectName(QStringLiteral("Late"));
    EXPECT_EQ(stacking(&host), (QStringList{"Early", "Late", "StatusBar", "NavBar", "Media", "Debug", "Banners"}));
    // A child raised by hand goes back under the layers when the next child comes.
    early->raise();
    auto* later = new QWidget(&host);
    later->setObjectName(QStringLiteral("Later"));
    EXPECT_EQ(stacking(&host),
              (QStringList{"Late", "Early", "Later", "StatusBar", "NavBar", "Media", "Debug", "Banners"}));
    EXPECT_EQ(stack.find(QStringLiteral("Media"))->level(), ShellLayerStack::MEDIA_OVERLAY_LEVEL);
    EXPECT_EQ(stack.find(QStringLiteral("Missing")), nullptr);
}

TEST(ShellLayerStack, AFreedLayerIsForgotten) {
    QWidget host;
    host.show();
    ShellLayerStack stack(&host);
    stack.add(QStringLiteral("Media"), ShellLayerStack::MEDIA_OVERLAY_LEVEL, true);
    delete stack.find(QStringLiteral("Media"));
    EXPECT_EQ(stack.find(QStringLiteral("Media")), nullptr);
    stack.add(QStringLiteral("Banners"), ShellLayerStack::PUSH_NOTIF_LEVEL, true);
    auto* screen = new QWidget(&host);
    screen->setObjectName(QStringLiteral("Screen"));
    EXPECT_EQ(stacking(&host), (QStringList{"Screen", "Banners"}));
}

// The developer layer is made at the end of start-up; a banner layer made before it still
// lies above it.
TEST(ShellLayerStack, TheDebugLayerMadeAfterTheBannerLayerLiesUnderIt) {
    ShellHarness h;
    h.shell()->set_debug_build(true);
    h.shell()->set_debug_panel_factory([](QWidget* layer, DebugShellServices*) -> DebugPanel* {
        struct Panel : QWidget, DebugPanel {
            using QWidget::QWidget;
            void toggle() override {}
        };
        return new Panel(layer);
    });
    ASSERT_NE(h.shell()->layer(QStringLiteral("PushNotifLayer")), nullptr);
    h.boot_to_home();
    const QStringList order = stacking(h.shell());
    ASSERT_TRUE(order.contains(QStringLiteral("DebugLayer")));
    EXPECT_LT(order.indexOf(QStringLiteral("MediaOverlayLayer")), order.indexOf(QStringLiteral("DebugLayer")));
    EXPECT_LT(order.indexOf(QStringLiteral("DebugLayer")), order.indexOf(QStringLiteral("PushNotifLayer")));
    EXPECT_LT(order.indexOf(QStringLiteral("Home")), order.indexOf(QStringLiteral("StatusBarLayer")));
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
