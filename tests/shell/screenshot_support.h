#pragma once

#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <initializer_list>

// Pictures of the phone written into build/screenshots/ for a reviewer to look at.
namespace screenshots {

inline QString screenshot_dir() {
    const QString dir = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")).absolutePath();
    QDir().mkpath(dir);
    return dir;
}

// Copies files of the source tree, and every file below the given folders, into the packaged
// root, so that the pictures show what the game shows.
inline void copy_sample_files(const TestRoots& roots, QStringList files, std::initializer_list<const char*> folders = {}) {
    const QString source = QStringLiteral(PHONE_STORY_SOURCE_ROOT);
    for (const char* folder : folders) {
        QDirIterator it(source + QChar(u'/') + QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(source).relativeFilePath(it.next());
    }
    for (const QString& relative : files) {
        QFile file(source + QChar(u'/') + relative);
        if (file.open(QIODevice::ReadOnly)) roots.write_packaged(relative, file.readAll());
    }
}

inline void shoot(QWidget* window, const QString& name) {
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

}  // namespace screenshots
