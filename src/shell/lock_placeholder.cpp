/*
 * Paints a gradient with the game time at the top and a hint at the bottom, and emits unlocked on
 * a mouse release or a press of Space. It follows no game signal: the time is read once in the
 * constructor and again whenever refresh_clock is called.
 */
#include "shell/lock_placeholder.h"

#include "platform/widgets/color_util.h"
#include "ui/phone_theme_util.h"
#include "shell/shell_support.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

LockPlaceholder::LockPlaceholder(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LockScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("#LockScreen { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1b2440, stop:1 %1); }")
                      .arg(ColorUtil::css(PhoneThemeUtil::COLOR_BG_DEEP)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 96, 24, 72);
    _clock = new QLabel(this);
    _clock->setObjectName(QStringLiteral("LockClock"));
    _clock->setTextFormat(Qt::PlainText);
    _clock->setAlignment(Qt::AlignCenter);
    _clock->setStyleSheet(QStringLiteral("color: %1; font-size: 64px; font-weight: 300; background: transparent;")
                              .arg(ColorUtil::css(PhoneThemeUtil::COLOR_TEXT)));
    column->addWidget(_clock);
    // The stretch takes all the spare height, which keeps the clock at the top and the hint at the
    // bottom.
    column->addStretch(1);
    auto* hint = new QLabel(ShellSupport::tr_text(QStringLiteral("lock.hint"), QStringLiteral("Toca o pulsa Espacio para desbloquear")), this);
    hint->setObjectName(QStringLiteral("LockHint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;")
                            .arg(ColorUtil::css(PhoneThemeUtil::COLOR_TEXT_SECONDARY)));
    column->addWidget(hint);
    refresh_clock();
}

void LockPlaceholder::refresh_clock() { _clock->setText(ShellSupport::game_time()); }

void LockPlaceholder::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit unlocked();
}

void LockPlaceholder::keyPressEvent(QKeyEvent* event) {
    // Auto-repeat is left out, so holding Space down unlocks once and not again and again.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        event->accept();
        emit unlocked();
        return;
    }
    // Other keys go to the base class, which leaves them unaccepted so that a parent can still use
    // them.
    QWidget::keyPressEvent(event);
}

// Key events go to the widget with the focus, so it is taken at each show; otherwise Space would
// go to whichever widget had it before.
void LockPlaceholder::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}
