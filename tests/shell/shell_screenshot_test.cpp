#include "shell_harness.h"

#include "shell/age_gate.h"
#include "shell/language_select.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPixmap>

namespace {

// Writes PNGs of the start-up screens and the phone frame into build/screenshots/ so that a
// reviewer can look at them.
QString screenshot_dir() {
    const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")).absolutePath();
    QDir().mkpath(dir);
    return dir;
}

// The sample story's language list and translations, so that the pictures show real texts.
void copy_sample_texts(const TestRoots& roots) {
    const QString source = QStringLiteral(PHONE_STORY_SOURCE_ROOT);
    for (const char* relative : {"data/free/config/languages.json", "data/translations/es.json", "data/translations/en.json"}) {
        QFile file(source + QChar(u'/') + QLatin1String(relative));
        if (file.open(QIODevice::ReadOnly)) roots.write_packaged(QLatin1String(relative), file.readAll());
    }
}

void shoot(QWidget* window, const QString& name) {
    QCoreApplication::sendPostedEvents();
    window->repaint();
    const QPixmap picture = window->grab();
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
