#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>

class QAbstractScrollArea;
class QWidget;

// One event filter for taps, long presses and drag-scrolling of controls that sit inside
// scroll areas, so rows need no mouse handlers of their own.
//
// A watched control (and everything under it) reports:
// - tapped: a press and a release no farther apart than the tap distance (16 px);
// - long_pressed: the press held for the long-press time (0.5 s) without moving that far;
// - drag_started: the press moved farther; the gesture is then a drag that scrolls the
//   nearest enclosing scroll area, and neither a tap nor a long press follows.
// A button under the finger is let go (it shows released and does not click) when a drag or
// a long press takes the gesture over. The long-press wait runs on the engine's clock.
class GestureFilter : public QObject {
    Q_OBJECT
public:
    static constexpr int TAP_DISTANCE = 16;
    static constexpr int LONG_PRESS_MS = 500;
    // Timeline cards use a tighter tap and a shorter long press.
    static constexpr int CARD_TAP_DISTANCE = 12;
    static constexpr int CARD_LONG_PRESS_MS = 450;

    struct Options {
        int tap_distance = TAP_DISTANCE;
        // 0: no long press.
        int long_press_ms = LONG_PRESS_MS;
        bool drag_scroll = true;
    };

    explicit GestureFilter(QObject* parent = nullptr);

    // The filter kept under a host object (a screen or a scroll area), made on first use.
    static GestureFilter* of(QObject* host);

    // Starts reporting gestures on the control and everything under it (also children added
    // later). Watching again changes the options.
    void watch(QWidget* target, const Options& options);
    void watch(QWidget* target) { watch(target, Options()); }
    void unwatch(QWidget* target);

    // Drops the gesture in progress: no tap or long press follows, a drag stops scrolling.
    void cancel();
    bool is_pressing() const { return _active; }
    // The watched control of the press in progress.
    QWidget* pressed_target() const { return _active ? _target.data() : nullptr; }

signals:
    void tapped(QWidget* target);
    void long_pressed(QWidget* target, const QPoint& local_pos);
    void drag_started(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void install_on(QWidget* w);
    QWidget* watched_for(QObject* receiver) const;
    static QAbstractScrollArea* scroll_area_of(QWidget* w);
    void begin(QWidget* target, QWidget* receiver, const QPointF& global, const QPoint& local);
    bool moved(const QPointF& global);
    bool released(const QPointF& global);
    void fire_long_press(quint64 generation);
    void let_go_of_buttons();
    void reset();

    QHash<const QWidget*, Options> _targets;

    bool _active = false;
    bool _dragging = false;
    bool _long_fired = false;
    bool _synthesizing = false;
    quint64 _generation = 0;
    Options _options;
    QPointer<QWidget> _target;
    QPointer<QWidget> _receiver;
    QPointer<QAbstractScrollArea> _area;
    QPointF _start_global;
    QPoint _start_local;
    QPoint _start_scroll;
};
