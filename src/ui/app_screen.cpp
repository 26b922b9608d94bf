/*
 * Supplies the do-nothing defaults for app operations: each returns false, so a subclass overrides
 * just what it supports.
 */
#include "ui/app_screen.h"

AppScreen::AppScreen(QWidget* parent) : QWidget(parent) {
    // Qt needs this attribute to paint a style sheet background on a QWidget subclass.
    setAttribute(Qt::WA_StyledBackground, true);
}

bool AppScreen::apply_context(const AppContext&) { return false; }
bool AppScreen::focus_dialogue(const QString&) { return false; }
bool AppScreen::open_chat(const QString&, const QString&) { return false; }
bool AppScreen::open_chat_at_node(const QString&, const QString&, int) { return false; }
bool AppScreen::open_chat_at_node_resume(const QString&, const QString&, int) { return false; }
bool AppScreen::open_email(const QString&) { return false; }
bool AppScreen::open_post(const QString&, const QString&) { return false; }
bool AppScreen::open_thread(const QString&, const QString&) { return false; }
