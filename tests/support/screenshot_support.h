#pragma once

#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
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

// Checks that a picture shows something: not one flat colour.
inline void expect_not_flat(const QImage& image, const QString& name) {
    const QRgb corner = image.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 4) {
        for (int x = 0; x < image.width() && !varied; x += 4) varied = image.pixel(x, y) != corner;
    }
    EXPECT_TRUE(varied) << "one flat colour: " << qPrintable(name);
}

// Writes what the window shows as name.png and checks that the picture shows something (not
// one flat colour) and, when a control is named, that a control of that name is visible
// inside the window.
inline void shoot(QWidget* window, const QString& name, const QString& visible_control = {}) {
    QCoreApplication::sendPostedEvents();
    window->repaint();
    // What the window shows on the screen. (QWidget::grab renders the tree again and
    // misplaces screens that carry a transform effect inside another one.)
    QCoreApplication::processEvents();
    const QRect area = window->geometry();
    const QPixmap picture = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    ASSERT_FALSE(picture.isNull()) << qPrintable(name);
    EXPECT_TRUE(picture.save(screenshot_dir() + QChar(u'/') + name + QStringLiteral(".png"))) << qPrintable(name);
    expect_not_flat(picture.toImage(), name);
    if (visible_control.isEmpty()) return;
    bool shown = false;
    for (QWidget* control : window->findChildren<QWidget*>(visible_control)) {
        const QRect on_window(control->mapTo(window, QPoint(0, 0)), control->size());
        if (control->isVisible() && window->rect().intersects(on_window)) shown = true;
    }
    EXPECT_TRUE(shown) << qPrintable(visible_control) << " not shown in " << qPrintable(name);
}

}  // namespace screenshots
