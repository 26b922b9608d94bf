#include "shell_harness.h"

#include "shell/age_gate.h"
#include "shell/language_select.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QScreen>

namespace {

// Writes PNGs of the start-up screens and the phone frame into build/screenshots/ so that a
// reviewer can look at them.
QString screenshot_dir() {
    const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")).absolutePath();
    QDir().mkpath(dir);
    return dir;
}

// The sample story's language list, translations and interface icons, so that the pictures
// show what the game shows.
void copy_sample_texts(const TestRoots& roots) {
    const QString source = QStringLiteral(PHONE_STORY_SOURCE_ROOT);
    QStringList files = {QStringLiteral("data/free/config/languages.json"), QStringLiteral("data/translations/es.json"),
                         QStringLiteral("data/translations/en.json"), QStringLiteral("data/free/config/ui_icons.json")};
    const QString icons = QStringLiteral("assets/free/global/ui/icons");
    for (const QString& name : QDir(source + QChar(u'/') + icons).entryList(QDir::Files)) files << icons + QChar(u'/') + name;
    for (const QString& relative : files) {
        QFile file(source + QChar(u'/') + relative);
        if (file.open(QIODevice::ReadOnly)) roots.write_packaged(relative, file.readAll());
    }
}

void shoot(QWidget* window, const QString& name) {
    QCoreApplication::sendPostedEvents();
    window->repaint();
    // What the window shows on the screen. (QWidget::grab renders the tree again and
    // misplaces screens that carry a transform effect inside another one.)
    QCoreApplication::processEvents();
    const QRect area = window->geometry();
    const QPixmap picture = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    ASSERT_FALSE(picture.isNull()) << qPrintable(name);
    EXPECT_TRUE(picture.save(screenshot_dir() + QChar(u'/') + name + QStringLiteral(".png"))) << qPrintable(name);
}

TEST(Screenshots, StartupScreensAndPhoneFrameAtDesktopAndNarrowSizes) {
    const std::pair<const char*, QSize> sizes[] = {{"desktop", QSize(1280, 860)}, {"narrow", QSize(420, 860)}};
    for (const auto& [label, size] : sizes) {
        const QString suffix = QStringLiteral("_") + QLatin1String(label);
        ShellHarness h(size, false, copy_sample_texts);
        h.window()->setStyleSheet(QStringLiteral("#Root { background: #050507; }"));
        h.window()->setAttribute(Qt::WA_StyledBackground, true);
        h.shell()->start();
        shoot(h.window(), QStringLiteral("language_picker") + suffix);
        h.shell()->findChild<LanguageSelect*>(QStringLiteral("LanguageSelect"))->choose(QStringLiteral("es"));
        h.flush();
        shoot(h.window(), QStringLiteral("age_gate") + suffix);
        h.boot();
        shoot(h.window(), QStringLiteral("lock_screen") + suffix);
        h.set_motion(QStringLiteral("slide"), false);
        h.set_motion(QStringLiteral("spring"), false);
        h.shell()->unlock();
        shoot(h.window(), QStringLiteral("phone_home") + suffix);
        h.shell()->open_app(QStringLiteral("spy"));
        shoot(h.window(), QStringLiteral("phone_app") + suffix);
        // Half-way through an opening: the home screen shrinks and fades under the app.
        h.shell()->request_home();
        h.set_motion(QStringLiteral("spring"), true);
        h.shell()->home()->findChild<QAbstractButton*>(QStringLiteral("AppTile_gallery"))->click();
        h.advance(80);
        shoot(h.window(), QStringLiteral("phone_opening") + suffix);
    }
    {
        ShellHarness h(QSize(480, 900), /*android=*/true, copy_sample_texts);
        h.shell()->start();
        h.shell()->findChild<LanguageSelect*>(QStringLiteral("LanguageSelect"))->choose(QStringLiteral("en"));
        h.flush();
        h.shell()->findChild<AgeGate*>(QStringLiteral("AgeGate"))->yes_button()->click();
        h.flush();
        h.advance(3400);
        shoot(h.window(), QStringLiteral("initial_setup_android"));
        h.boot_to_home();
        h.set_motion(QStringLiteral("spring"), false);
        h.shell()->open_app(QStringLiteral("timeline"));
        shoot(h.window(), QStringLiteral("phone_app_android"));
    }
}

}  // namespace

