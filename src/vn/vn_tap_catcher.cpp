/*
 * Reduces left-button and touch presses to a single tapped signal.
 */
#include "vn/vn_tap_catcher.h"

#include <QMouseEvent>

VNTapCatcher::VNTapCatcher(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TapCatcher"));
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void VNTapCatcher::mousePressEvent(QMouseEvent* e) {
    // Accepted before the button test, so a right press also stops here instead of passing to the
    // parent.
    e->accept();
    if (e->button() == Qt::LeftButton) emit tapped();
}

bool VNTapCatcher::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::TouchBegin:
        e->accept();
        emit tapped();
        return true;
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // Consumed without a signal, so one touch gives one tap.
        e->accept();
        return true;
    default:
        return QWidget::event(e);
    }
}
