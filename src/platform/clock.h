#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

// The one clock of the game. Engine and screens wait on it: one-shot callbacks after a
// number of milliseconds, callbacks on the next frame, and a frame signal (~60 Hz).
// In Real mode it sits on QTimer; in Manual mode (tests) time only moves through
// advance(), which fires due callbacks and frames in due order.
class Clock : public QObject {
    Q_OBJECT
public:
    enum class Mode { Real, Manual };
    using Callback = std::function<void()>;
    static constexpr int FRAME_MS = 16;

    explicit Clock(Mode mode = Mode::Real, QObject* parent = nullptr);
    ~Clock() override;

    Mode mode() const { return _mode; }
    bool is_manual() const { return _mode == Mode::Manual; }

    // Milliseconds since the clock was created (manual: the advanced time).
    qint64 now_ms() const;

    // Runs fn after ms milliseconds unless the context object is gone by then.
    // A null context means the call is not tied to any object. Returns an id for cancel().
    quint64 after(int ms, QObject* context, Callback fn);
    // Runs fn at the start of the next frame unless the context is gone.
    quint64 next_frame(QObject* context, Callback fn);
    void cancel(quint64 id);
    int pending_count() const;

    // Manual mode: moves time forward by ms, firing timers and frames in time order.
    void advance(qint64 ms);
    // Manual mode: runs one frame now without moving time.
    void run_frame();

signals:
    // Emitted once per frame with the seconds since the previous frame.
    void frame(double delta_s);
    // Manual mode: emitted when advance() has brought time to its target, so what shows
    // values of time (tweens) can show them for that exact moment between two frames.
    void advanced();

private:
    struct Pending {
        quint64 id = 0;
        bool has_context = false;
        QPointer<QObject> context;
        Callback fn;
    };
    void fire(Pending& p);
    void do_frame(double delta_s);
    void on_real_timer(quint64 id);

    Mode _mode;
    QElapsedTimer _elapsed;
    qint64 _manual_now = 0;
    qint64 _last_frame_ms = 0;
    quint64 _next_id = 1;
    // Manual timers ordered by due time, then by creation order.
    std::map<std::pair<qint64, quint64>, Pending> _manual_timers;
    std::map<quint64, std::pair<QTimer*, Pending>> _real_timers;
    std::vector<Pending> _frame_calls;
    QTimer* _frame_timer = nullptr;
};
