/*
 * Keeps the layer's mask equal to the area its shown children cover. Each widget that joins gets
 * this layer as event filter, so moving, resizing, showing or hiding it leads back to refresh. A
 * resize of the layer first stretches the children that filled it and then refreshes.
 */
#include "shell/shell_layer.h"

#include <QChildEvent>
#include <QRegion>
#include <QResizeEvent>

ShellLayer::ShellLayer(const QString& name, int level, bool overlay, QWidget* parent)
    : QWidget(parent), _level(level), _overlay(overlay) {
    setObjectName(name);
    if (parent) setGeometry(parent->rect());
    if (_overlay) hide();
    refresh();
}

QWidget* ShellLayer::top_child() const {
    const QObjectList& list = children();
    // Qt draws later children above earlier ones, so the search runs from the end.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (!(*it)->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(*it);
        if (!w->isHidden()) return w;
    }
    return nullptr;
}

void ShellLayer::refresh() {
    if (_refreshing) return;
    // Showing or hiding the layer below can send events that lead back here; the flag ends such
    // nested calls at once.
    _refreshing = true;
    QRegion region;
    for (QObject* obj : children()) {
        if (!obj->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(obj);
        if (w->isHidden() || w->isWindow()) continue;
        const QRegion own = w->mask();
        // A child's mask is in its own coordinates, so it is moved by the child's position. A
        // child without a mask counts with its whole rectangle.
        region += own.isEmpty() ? QRegion(w->geometry()) : own.translated(w->pos());
    }
    region &= QRegion(rect());
    if (region.isEmpty()) {
        // A region outside the layer: it draws nothing and takes no input.
        setMask(QRegion(-2, -2, 1, 1));
    } else {
        setMask(region);
    }
    if (_overlay) setVisible(!region.isEmpty());
    _refreshing = false;
}

bool ShellLayer::event(QEvent* event) {
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        auto* ce = static_cast<QChildEvent*>(event);
        QObject* child = ce->child();
        if (event->type() == QEvent::ChildRemoved) {
            // A child being destroyed may no longer look like a widget here.
            refresh();
        } else if (child && child->isWidgetType()) {
            child->installEventFilter(this);
            refresh();
        }
    }
    return QWidget::event(event);
}

bool ShellLayer::eventFilter(QObject* watched, QEvent* event) {
    // A widget that has moved to another parent may still carry this filter, and its events are
    // ignored.
    if (watched->parent() == this) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Show:
        case QEvent::Hide:
            refresh();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShellLayer::resizeEvent(QResizeEvent* event) {
    const QRect old_rect(QPoint(0, 0), event->oldSize());
    for (QObject* obj : children()) {
        if (!obj->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(obj);
        // Only an exact match with the old area counts as filling: after 400 by 800, a child of
        // that size at 0, 0 grows along, while one 300 px wide keeps its geometry.
        if (!w->isWindow() && w->geometry() == old_rect) w->setGeometry(rect());
    }
    QWidget::resizeEvent(event);
    refresh();
}
