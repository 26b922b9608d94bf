/*
 * Takes a picture of each settings view in three combinations of width and text size, and checks
 * that the view is visible, fits the width and is not drawn in one flat colour. Each combination
 * gets its own shell on the sample files, and a slot is saved first so that the save view has a
 * filled slot to show.
 */
#include "apps/settings/settings_app.h"
#include "support/screenshot_support.h"
#include "shell_harness.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMetaEnum>
#include <QPushButton>

namespace {

// Every view of the settings app at phone widths, with the sample story's texts, in
// build/screenshots/settings_<width>[_large]_<view>.png.
TEST(SettingsScreenshots, EveryViewAtPhoneWidths) {
    struct Case {
        int width;
        bool large;
    };
    for (const Case& c : {Case{360, false}, Case{360, true}, Case{320, true}}) {
        ShellHarness h(QSize(c.width, 2 * c.width), false, [](const TestRoots& roots) {
            screenshots::copy_sample_files(roots, {}, {"data/translations", "data/free/config"});
        });
        h.boot_to_home();
        h.set_motion(QStringLiteral("spring"), false);
        // Set before the app opens, so its views are built with the wanted text size.
        h.prefs()->set_large_text(c.large);
        h.shell()->open_app(QStringLiteral("settings"));
        h.advance(400);
        auto* app = qobject_cast<SettingsApp*>(h.shell()->current_app());
        ASSERT_NE(app, nullptr);
        app->findChild<QPushButton*>(QStringLiteral("SaveLoadBtn"))->click();
        app->findChild<QPushButton*>(QStringLiteral("SlotSave_2"))->click();
        h.advance(16);
        const QString prefix = QStringLiteral("settings_%1%2_").arg(c.width).arg(c.large ? "_large" : "");
        const QMetaEnum views = QMetaEnum::fromType<SettingsApp::View>();
        // Goes by the enum's own keys, so a new view gets its picture without a change here.
        // SAVE_LOAD at 320 with large text becomes settings_320_large_save_load.
        for (int i = 0; i < views.keyCount(); ++i) {
            const auto view = SettingsApp::View(views.value(i));
            app->show_view(view);
            h.advance(16);
            QWidget* shown = app->view_widget(view);
            ASSERT_TRUE(shown->isVisible());
            EXPECT_LE(shown->width(), c.width) << "fits the phone";
            const QString name = prefix + QString::fromLatin1(views.key(i)).toLower();
            screenshots::shoot(h.window(), name);
            const QImage picture(screenshots::screenshot_dir() + QChar(u'/') + name + QStringLiteral(".png"));
            ASSERT_FALSE(picture.isNull());
            // Text is drawn: the picture is not one flat colour.
            const QRgb first = picture.pixel(picture.width() / 2, picture.height() / 4);
            bool varied = false;
            // Samples every third pixel in both directions and stops at the first that differs
            // from the reference.
            for (int y = 0; y < picture.height() && !varied; y += 3) {
                for (int x = 0; x < picture.width() && !varied; x += 3) varied = picture.pixel(x, y) != first;
            }
            EXPECT_TRUE(varied) << qPrintable(name);
        }
        h.prefs()->set_large_text(false);
    }
}

}  // namespace
