#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class Clock;

// A set of value tracks animated in parallel on the game clock's frames. Each track waits
// its delay, then moves from one value to another over its duration with an easing, and
// hands every value to its setter. finished is emitted once, when the last track ends;
// kill() stops the tween where it stands and emits nothing.
class ShellTween : public QObject {
    Q_OBJECT
public:
    enum class Ease { Linear, QuadOut, CubicOut };

    explicit ShellTween(QObject* parent = nullptr);

    // Setters receive the current value; a track whose guard object is gone is skipped.
    void add(QObject* guard, int duration_ms, double from, double to, Ease ease, std::function<void(double)> setter,
             int delay_ms = 0);
    // Applies the first values now and runs on the clock's frames (at once without a clock
    // or when every track is already at its end).
    void start();
    void kill();
    bool is_running() const { return _running; }
    int total_ms() const;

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
        std::function<void(double)> setter;
        bool done = false;
    };
    void step();
    static double eased(Ease ease, double t);

    std::vector<Track> _tracks;
    QPointer<Clock> _clock;
    qint64 _start_ms = 0;
    bool _running = false;
    QMetaObject::Connection _frame_connection;
};
