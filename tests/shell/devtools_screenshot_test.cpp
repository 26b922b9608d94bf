/*
 * Boots a shell at several phone widths, with and without large text, and saves pictures of the
 * developer overlay's tabs and of the bug-report form. Each picture is read back to make sure
 * something was drawn on it. The test also checks that the panels fit the width and that the
 * form's visible wrapped labels and send button are not squeezed in height.
 */
#include "devtools/debug_overlay.h"
#include "support/screenshot_support.h"
#include "shell_harness.h"
#include "ui/feedback_modal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Whether a picture holds more than one colour (text and controls are drawn).
bool is_varied(const QString& name) {
    // Reads the file that shoot saved, so the name must be the one given there. A missing or
    // unreadable file loads as a null image and counts as a failure.
    const QImage picture(screenshots::screenshot_dir() + QChar(u'/') + name + QStringLiteral(".png"));
    if (picture.isNull()) return false;
    const QRgb first = picture.pixel(picture.width() / 2, picture.height() / 4);
    // Every third pixel in both directions is compared with one reference pixel, so a detail under
    // three pixels wide can be missed.
    for (int y = 0; y < picture.height(); y += 3) {
        for (int x = 0; x < picture.width(); x += 3) {
            if (picture.pixel(x, y) != first) return true;
        }
    }
    return false;
}

// The developer overlay's tabs and the bug-report form at phone widths, in
// build/screenshots/devtools_<width>[_large]_<view>.png.
TEST(DevtoolsScreenshots, OverlayTabsAndTheBugReportFormAtPhoneWidths) {
    struct Case {
        int width;
        bool large;
    };
    for (const Case& c : {Case{590, false}, Case{360, false}, Case{360, true}, Case{320, true}}) {
        // The height is twice the width but at least 860: 590 gives 1180, while 360 would give 720
        // and is raised to 860.
        ShellHarness h(QSize(c.width, std::max(2 * c.width, 860)), false, [](const TestRoots& roots) {
            screenshots::copy_sample_files(roots, {}, {"data/translations", "data/free/config", "data/free/characters"});
        });
        h.prefs()->set_large_text(c.large);
        h.shell()->set_debug_build(true);
        // The debug flag and the factory are set before boot, and the overlay is looked up after
        // it.
        h.shell()->set_debug_panel_factory(
            [](QWidget* layer, DebugShellServices* shell) { return new DebugOverlay(shell, layer); });
        h.boot_to_home();
        h.set_motion(QStringLiteral("spring"), false);
        // Gives the state tab a known line, met_vivav = true, to be found in its text below.
        Engine::game_state()->set_variable(QStringLiteral("met_vivav"), true);
        const QString prefix = QStringLiteral("devtools_%1%2_").arg(c.width).arg(c.large ? "_large" : "");

        auto* overlay = h.shell()->findChild<DebugOverlay*>(QStringLiteral("DebugOverlay"));
        ASSERT_TRUE(overlay);
        h.shell()->findChild<QPushButton*>(QStringLiteral("DebugToggleBtn"))->click();
        h.advance(16);
        // The names follow the tab order, since the index picks the tab and the name only labels
        // its picture.
        const char* tabs[] = {"state", "inject", "apps", "triggers"};
        for (int i = 0; i < 4; ++i) {
            overlay->tabs()->setCurrentIndex(i);
            h.advance(16);
            EXPECT_LE(overlay->width(), c.width);
            const QString name = prefix + QLatin1String("overlay_") + QLatin1String(tabs[i]);
            screenshots::shoot(h.window(), name);
            EXPECT_TRUE(is_varied(name)) << qPrintable(name);
        }
        EXPECT_TRUE(overlay->state_view()->toPlainText().contains(QStringLiteral("met_vivav = true")));
        overlay->toggle();

        auto* form = new FeedbackModal(h.shell());
        form->open();
        h.advance(16);
        EXPECT_LE(form->findChild<QWidget*>(QStringLiteral("Panel"))->width(), c.width);
        // Every text and button gets its full height at the width the panel is drawn at.
        EXPECT_GE(form->send_button()->height(), form->send_button()->sizeHint().height()) << c.width;
        for (QLabel* label : form->findChildren<QLabel*>()) {
            // Hidden labels are left out, and heightForWidth has a meaning only for labels that
            // wrap.
            if (label->isVisible() && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << c.width << " " << qPrintable(label->objectName());
            }
        }
        const QString name = prefix + QLatin1String("feedback");
        screenshots::shoot(h.window(), name);
        EXPECT_TRUE(is_varied(name)) << qPrintable(name);
        h.prefs()->set_large_text(false);
    }
}

}  // namespace
