/*
 * Builds the top-level window around one child frame for the phone and places that frame again on
 * each resize, at full window height.
 */
#include "shell/game_window.h"

#include <QResizeEvent>

GameWindow::GameWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GameWindow"));
    setWindowTitle(QStringLiteral("Phone Story"));
    setStyleSheet(QStringLiteral("#GameWindow { background: #101014; }"));
    _phone = new QWidget(this);
    _phone->setObjectName(QStringLiteral("PhoneShell"));
    _phone->setAttribute(Qt::WA_StyledBackground, true);
    _phone->setStyleSheet(QStringLiteral("#PhoneShell { background: #1b1b22; border-radius: 18px; }"));
    resize(1280, 860);
}

void GameWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layout_phone();
}

void GameWindow::layout_phone() {
    const int w = width();
    const int h = height();
    // At 1280 x 860 the frame is 590 wide at x = 345; at 800 x 900 it fills the window.
    const bool fill = w <= PHONE_WIDTH || h >= w;
    if (fill) {
        _phone->setGeometry(0, 0, w, h);
    } else {
        _phone->setGeometry((w - PHONE_WIDTH) / 2, 0, PHONE_WIDTH, h);
    }
}
