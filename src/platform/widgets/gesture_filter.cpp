/*
 * Turns raw mouse events into taps, long presses and drags for the controls in _targets. A left
 * press on a watched control, or on anything under it, starts the one gesture the filter can
 * follow at a time; moves, the release and a timer then decide what it becomes. While it is still
 * undecided, events pass on to the controls as usual, and once it is a drag or a long press the
 * release is swallowed. Each ending goes through reset, which also makes the pending timer stale.
 */
#include "platform/widgets/gesture_filter.h"

#include "platform/platform_context.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QChildEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <cmath>

GestureFilter::GestureFilter(QObject* parent) : QObject(parent) {}

GestureFilter* GestureFilter::of(QObject* host) {
    if (!host) return nullptr;
    if (auto* found = host->findChild<GestureFilter*>(QString(), Qt::FindDirectChildrenOnly)) return found;
    auto* filter = new GestureFilter(host);
    filter->setObjectName(QStringLiteral("GestureFilter"));
    return filter;
}

void GestureFilter::watch(QWidget* target, const Options& options) {
    if (!target) return;
    // A control already in the table keeps its destroyed connection, so changing the options does
    // not add another. The pointer passed by the signal serves only as a key.
    const bool fresh = !_targets.contains(target);
    _targets.insert(target, options);
    if (fresh) {
        connect(target, &QObject::destroyed, this, [this](QObject* gone) {
            _targets.remove(static_cast<QWidget*>(gone));
        });
    }
    install_on(target);
}

void GestureFilter::unwatch(QWidget* target) {
    if (!target) return;
    // The event filters stay installed, but a press finds no target here any more unless an
    // ancestor is watched.
    _targets.remove(target);
    if (_target == target) cancel();
}


void GestureFilter::install_on(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
}

// The nearest watched ancestor wins, so a watched button inside a watched row reports for itself.
// The walk stops at a window, so a dialog parented to a row does not count as part of it.
QWidget* GestureFilter::watched_for(QObject* receiver) const {
    for (QObject* o = receiver; o; o = o->parent()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && _targets.contains(w)) return w;
        if (w && w->isWindow()) break;
    }
    return nullptr;
}

QAbstractScrollArea* GestureFilter::scroll_area_of(QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) return area;
    }
    return nullptr;
}

bool GestureFilter::eventFilter(QObject* watched, QEvent* event) {
    // The synthetic move from let_go_of_buttons passes through this same filter and would
    // otherwise be taken for a finger move.
    if (_synthesizing) return false;
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // Children added later are watched too (their own children arrive the same way).
        auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
        if (child && watched_for(watched)) install_on(child);
        return false;
    }
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        // A press already being followed arrives again as it propagates to the parents.
        if (me->button() != Qt::LeftButton || _active) return false;
        QWidget* target = watched_for(watched);
        if (!target) return false;
        const QPointF global = me->globalPosition();
        begin(target, qobject_cast<QWidget*>(watched), global, target->mapFromGlobal(global.toPoint()));
        return false;
    }
    case QEvent::MouseMove: {
        if (!_active) return false;
        return moved(static_cast<QMouseEvent*>(event)->globalPosition());
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (!_active || me->button() != Qt::LeftButton) return false;
        return released(me->globalPosition());
    }
    case QEvent::Hide:
        // A hidden control may not get its release, and _active left set would make the filter
        // ignore later presses.
        if (_active && (watched == _target || watched == _receiver)) cancel();
        return false;
    default:
        return false;
    }
}

void GestureFilter::begin(QWidget* target, QWidget* receiver, const QPointF& global, const QPoint& local) {
    _active = true;
    _dragging = false;
    _long_fired = false;
    // This copy keeps the options fixed for the whole gesture, even if watch changes them
    // meanwhile.
    _options = _targets.value(target);
    _target = target;
    _receiver = receiver;
    _start_global = global;
    _start_local = local;
    _area = _options.drag_scroll ? scroll_area_of(target) : nullptr;
    _start_scroll = _area ? QPoint(_area->horizontalScrollBar()->value(), _area->verticalScrollBar()->value())
                          : QPoint();
    // The timer is not stopped when the gesture ends; it carries the number of its own press
    // instead. If a press gets 5 and its release raises the count to 6, the callback holding 5
    // does nothing.
    const quint64 generation = ++_generation;
    if (_options.long_press_ms > 0) {
        if (Clock* clock = PlatformContext::clock()) {
            clock->after(_options.long_press_ms, this, [this, generation] { fire_long_press(generation); });
        } else {
            QTimer::singleShot(_options.long_press_ms, this, [this, generation] { fire_long_press(generation); });
        }
    }
}

bool GestureFilter::moved(const QPointF& global) {
    const QPointF delta = global - _start_global;
    // With a tap distance of 16, a move by (10, 12) is about 15.6 and stays a possible tap, while
    // (12, 12) is about 17 and starts a drag.
    if (!_dragging && std::hypot(delta.x(), delta.y()) > _options.tap_distance) {
        _dragging = true;
        ++_generation;  // no long press any more
        let_go_of_buttons();
        if (_target) emit drag_started(_target);
        if (!_active) return true;  // a receiver cancelled the gesture
    }
    if (!_dragging) return false;
    if (_area) {
        // Scrolling is measured from the start of the press, not from the last move: a start value
        // of 200 and a finger 50 px further up give 250.
        _area->horizontalScrollBar()->setValue(_start_scroll.x() - int(std::lround(delta.x())));
        _area->verticalScrollBar()->setValue(_start_scroll.y() - int(std::lround(delta.y())));
    }
    return true;
}

bool GestureFilter::released(const QPointF& global) {
    const QPointF delta = global - _start_global;
    // The distance is checked again because the release may lie farther away than the last move
    // seen.
    const bool tap = !_dragging && !_long_fired && std::hypot(delta.x(), delta.y()) <= _options.tap_distance;
    const bool consumed = _dragging || _long_fired;
    // The target is copied because reset clears it. Resetting before the signal lets a slot see no
    // press in progress, and the QPointer covers a target deleted meanwhile.
    QPointer<QWidget> target = _target;
    reset();
    if (tap && target) emit tapped(target);
    return consumed;
}

void GestureFilter::fire_long_press(quint64 generation) {
    if (!_active || generation != _generation || _dragging || _long_fired) return;
    _long_fired = true;
    let_go_of_buttons();
    if (_target) emit long_pressed(_target, _start_local);
}

void GestureFilter::let_go_of_buttons() {
    // A button that is down is moved off with a synthetic move: it shows released and emits
    // released, and the coming release makes no click.
    for (QWidget* w : {_receiver.data(), _target.data()}) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (!button || !button->isDown()) continue;
        const QPointF outside(-100000.0, -100000.0);
        QMouseEvent off(QEvent::MouseMove, outside, button->mapToGlobal(outside), Qt::NoButton, Qt::LeftButton,
                        Qt::NoModifier);
        _synthesizing = true;
        QCoreApplication::sendEvent(button, &off);
        _synthesizing = false;
        // Covers a button that stays down despite the move.
        if (button->isDown()) button->setDown(false);
    }
}

void GestureFilter::cancel() {
    if (!_active) return;
    // Must come before reset, which clears the receiver and target it works on.
    let_go_of_buttons();
    reset();
}

void GestureFilter::reset() {
    _active = false;
    _dragging = false;
    _long_fired = false;
    ++_generation;
    _target = nullptr;
    _receiver = nullptr;
    _area = nullptr;
}
