#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class Clock;

// The one animation mechanism of the screens: a set of value tracks run in parallel on the
// game clock (the platform's current clock). Each track waits its delay, then moves from one
// value to another over its duration with an easing and hands every value to its setter;
// a track whose guard object is gone is skipped. finished is emitted once, when the last
// track ends; kill() stops the tween where it stands and emits nothing.
//
// Timing, the same for every tween: start() at clock time T puts every track that begins at
// once (no delay, a positive duration) on its from value there and then. From then on a
// track shows its value for the time passed since T on every clock frame, exactly at the
// moments it begins and ends (clock timers), and, on the manual clock of tests, whenever
// advance() stops; so a tween of d ms has its end values as soon as the clock has moved d ms,
// wherever the frames fall. A track of zero duration jumps to its end when its delay is over;
// a tween whose tracks all end at 0 ms, or one started without a clock, ends inside start().
//
// Setters, the done callback and finished handlers may kill, restart or delete the tween.
// A tween does not ask the motion switches: its caller does (MotionPrefs::run starts it or
// puts it at its end).
class Tween : public QObject {
    Q_OBJECT
public:
    enum class Ease {
        Linear,
        QuadOut,   // QEasingCurve::OutQuad
        CubicOut,  // QEasingCurve::OutCubic
        SineOut,   // QEasingCurve::OutSine
        BackOut,   // QEasingCurve::OutBack (the default overshoot)
        Spring,    // overshoots and settles on the end value
        CircOut,   // QEasingCurve::OutCirc
    };

    explicit Tween(QObject* parent = nullptr);
    ~Tween() override;

    void add(QObject* guard, int duration_ms, double from, double to, Ease ease, std::function<void(double)> setter,
             int delay_ms = 0);
    // Starts the tracks added (again from their start when the tween ran before). Does
    // nothing while running.
    void start();
    // Replaces whatever the tween holds, running or not (a replaced done never runs), with
    // one track that hands progress from 0 to 1 over the duration, then calls done. A
    // duration of 0 or less hands 1 and calls done at once.
    void play(int duration_ms, std::function<void(double progress)> progress, std::function<void()> done = {},
              Ease ease = Ease::Linear);
    // Stops where it stands: no more values, no done, no finished.
    void kill();
    // Jumps to the end now: every track gets its end value (the later-ending track last),
    // then done runs and finished is emitted. Starts the tween first when it was not running.
    void finish();
    // Kills the tween and removes its tracks.
    void clear();

    bool is_running() const { return _running; }
    // When the last track ends, counted from start().
    int total_ms() const;

    // An easing curve on progress 0..1 (clamped).
    static double eased(Ease ease, double t);
    static double ease_out(double t) { return eased(Ease::CubicOut, t); }

signals:
    void finished();

private:
    struct Track {
        QPointer<QObject> guard;
        int delay_ms = 0;
        int duration_ms = 0;
        double from = 0;
        double to = 0;
        Ease ease = Ease::Linear;
        // Shared, so that a value can be handed while the setter clears the tracks it
        // belongs to, without copying the callable on every frame.
        std::shared_ptr<const std::function<void(double)>> setter;
        bool done = false;
    };
    void step();
    // Ends the run: done, then finished (unless done restarted or deleted the tween).
    void complete();
    void stop_waiting();
    // Hands a value to a track's setter; false when the setter killed, restarted or deleted
    // the tween.
    bool apply(const Track& track, double value);

    std::vector<Track> _tracks;
    std::function<void()> _done;
    QPointer<Clock> _clock;
    qint64 _start_ms = 0;
    bool _running = false;
    // Changes whenever the tween starts, stops or is cleared, so a callback that ran one can
    // tell the tween has moved on.
    quint64 _generation = 0;
    QMetaObject::Connection _frame_connection;
    QMetaObject::Connection _advanced_connection;
    std::vector<quint64> _timer_ids;
};
