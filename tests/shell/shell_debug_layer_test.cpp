#include "shell_harness.h"

#include "devtools/debug_overlay.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

namespace {

// Records the keys that reach the window.
class KeySpy : public QObject {
public:
    explicit KeySpy(QObject* target) { target->installEventFilter(this); }
    QList<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
};

DebugPanelFactory overlay_factory() {
    return [](QWidget* layer, DebugShellServices* shell) { return new DebugOverlay(shell, layer); };
}

TEST(ShellDebugLayer, AReleaseBuildHasNoLayerNoButtonAndLeavesF12AndBackquoteToTheGame) {
    ShellHarness h;
    // A release build does not make the panel even when a factory is offered.
    h.shell()->set_debug_panel_factory(overlay_factory());
    h.boot_to_home();
    EXPECT_FALSE(h.shell()->findChild<QWidget*>(QStringLiteral("DebugLayer")));
    EXPECT_FALSE(h.shell()->findChild<QWidget*>(QStringLiteral("DebugOverlay")));
    EXPECT_FALSE(h.shell()->findChild<QWidget*>(QStringLiteral("DebugToggleBtn")));
    // The keys go on to the game as any other key.
    KeySpy spy(h.window());
    h.press_key(Qt::Key_F12);
    h.press_key(Qt::Key_QuoteLeft);
    EXPECT_EQ(spy.keys, QList<int>({Qt::Key_F12, Qt::Key_QuoteLeft}));
}

TEST(ShellDebugLayer, ADebugBuildTogglesTheOverlayFromItsButtonAndKeys) {
    ShellHarness h;
    h.shell()->set_debug_build(true);
    h.shell()->set_debug_panel_factory(overlay_factory());
    h.boot_to_home();
    QWidget* layer = h.shell()->findChild<QWidget*>(QStringLiteral("DebugLayer"));
    ASSERT_TRUE(layer);
    auto* overlay = layer->findChild<DebugOverlay*>(QStringLiteral("DebugOverlay"));
    ASSERT_TRUE(overlay);
    auto* toggle = h.shell()->findChild<QPushButton*>(QStringLiteral("DebugToggleBtn"));
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), QStringLiteral("DBG"));
    EXPECT_FALSE(overlay->is_open());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(overlay->is_open());
    h.press_key(Qt::Key_F12);
    EXPECT_FALSE(overlay->is_open());
    KeySpy spy(h.window());
    h.press_key(Qt::Key_QuoteLeft);
    EXPECT_TRUE(overlay->is_open());
    EXPECT_TRUE(spy.keys.isEmpty());  // taken before the game sees it
    // The overlay covers the phone above the apps and below the banners.
    EXPECT_EQ(overlay->geometry(), layer->rect());

    // Its platform row re-lays the shell out through the shell's own services.
    RuntimeDeviceMode* mode = Engine::device_mode();
    const bool was_android = mode->is_android_mode();
    QTest::mouseClick(overlay->platform_button(), Qt::LeftButton);
    EXPECT_NE(mode->is_android_mode(), was_android);
}

}  // namespace
