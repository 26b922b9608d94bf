#pragma once

#include "apps/settings/settings_app.h"
#include "shell_harness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// A phone shell booted to the home screen, with two protagonists and small translation
// tables, and the settings app opened in it. Controls are found by name and pressed with
// real mouse clicks.
class SettingsTest : public ::testing::Test {
protected:
    explicit SettingsTest(QSize window = QSize(360, 740), bool android = false);
    void SetUp() override;

    SettingsApp* app() const;
    void open_settings();
    // The visible control of that name inside the settings app (fails the test when missing).
    QWidget* find(const QString& name) const;
    QAbstractButton* button(const QString& name) const;
    QLabel* label(const QString& name) const;
    // A real click in the middle of the named control; then the frame and deferred deletions.
    void click(const QString& name);
    void click(QWidget* w);
    // The visible text of a named button or label.
    QString text(const QString& name) const;
    // The confirmation modal open in the app, or null.
    QWidget* modal() const;
    void answer_modal(bool confirm);
    // Runs queued calls and deferred deletions.
    void settle();
    // Opens a drop-down by a click and picks the item with that text in its list.
    void choose(const QString& combo_name, const QString& item_text);

    ShellHarness h;
};
