/*
 * Lays out and styles the stage's four control buttons and passes their clicks on as the bar's own
 * signals, without acting on them. The auto state is pushed in through set_auto, which changes the
 * button's colour. A resize places the buttons again and cuts the widget's mask to their shapes.
 */
#include "vn/vn_top_bar.h"

#include "ui/label_util.h"
#include "vn/vn_look.h"

#include <QPushButton>
#include <QRegion>

#include <algorithm>

namespace {
const QColor AUTO_ON_COLOR = QColor::fromRgbF(0.5f, 0.75f, 1.0f);
const QColor IDLE_COLOR = QColor(255, 255, 255, 191);
}  // namespace

VNTopBar::VNTopBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TopBar"));
    _undo = make_button(QStringLiteral("UndoBtn"), QStringLiteral("\u2039"));
    _backlog = make_button(QStringLiteral("BacklogBtn"), QStringLiteral("\u2630"));
    _auto = make_button(QStringLiteral("AutoBtn"), QStringLiteral("AUTO"));
    _skip = make_button(QStringLiteral("SkipBtn"), QStringLiteral("\u23ED"));
    connect(_undo, &QPushButton::clicked, this, &VNTopBar::undo_clicked);
    connect(_backlog, &QPushButton::clicked, this, &VNTopBar::backlog_clicked);
    connect(_auto, &QPushButton::clicked, this, &VNTopBar::auto_clicked);
    connect(_skip, &QPushButton::clicked, this, &VNTopBar::skip_clicked);
    // Needs _auto to exist already, since it restyles that button.
    set_auto(false);
}

QPushButton* VNTopBar::make_button(const QString& name, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    // Clicking a button must not take the keyboard from the widget that holds it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFlat(true);
    LabelUtil::set_font(button, TEXT_SIZE);
    style_button(button, IDLE_COLOR);
    return button;
}

void VNTopBar::style_button(QPushButton* button, const QColor& text_color) {
    // Opaque chips: a bright background (a full moon behind a button) must not make an idle
    // chip look pressed.
    button->setStyleSheet(QStringLiteral("QPushButton { color: rgba(%1, %2, %3, %4); background-color: rgb(12, 12, 18);"
                                         " border: none; border-radius: 10px; padding: 0px 8px; }"
                                         "QPushButton:pressed { background-color: rgb(44, 46, 60); }")
                              .arg(text_color.red())
                              .arg(text_color.green())
                              .arg(text_color.blue())
                              .arg(text_color.alpha()));
}

// On a stage narrower than LEFT_FROM_RIGHT the left edge stops at 0, and right is never less than
// left, so the width cannot go negative.
QRect VNTopBar::geometry_for(const QSize& stage, int top_inset) {
    const int left = std::max(0, stage.width() - LEFT_FROM_RIGHT);
    const int right = std::max(left, stage.width() - RIGHT_MARGIN);
    return QRect(left, top_inset + TOP_GAP, right - left, HEIGHT);
}

// Emits nothing, so calling it from an auto_clicked handler cannot loop.
void VNTopBar::set_auto(bool on) {
    _auto_on = on;
    style_button(_auto, on ? AUTO_ON_COLOR : IDLE_COLOR);
}

void VNTopBar::arrange() {
    // Right to left from the bar's right edge, each button as wide as its text needs.
    int x = width();
    // Gathers the button rectangles for the mask. If it stays empty, as at zero height, a pixel
    // outside the widget replaces it, because Qt treats an empty mask as no mask.
    QRegion taken;
    for (QPushButton* b : {_skip, _auto, _backlog, _undo}) {
        const int least = b == _auto ? AUTO_WIDTH : MIN_BUTTON_WIDTH;
        const int w = std::max(least, b->sizeHint().width());
        // x is the left edge of the last placed button: in a bar 200 wide, a first button 40 wide
        // covers 160 to 199.
        x -= w;
        b->setGeometry(x, 0, w, height());
        taken += b->geometry();
        x -= SPACING;
    }
    // Presses outside the buttons are not the bar's.
    setMask(taken.isEmpty() ? QRegion(-2, -2, 1, 1) : taken);
}

void VNTopBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}
