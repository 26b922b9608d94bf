/*
 * Runs delayed callbacks and frames from real or manual time. after() gives a callback its own
 * QTimer or a place in a map sorted by due time, while next_frame() queues it for do_frame().
 * Callbacks run through fire(), which skips those that were blanked or whose context is gone.
 */
#include "platform/clock.h"

Clock::Clock(Mode mode, QObject* parent) : QObject(parent), _mode(mode) {
    _elapsed.start();
    if (_mode == Mode::Real) {
        _frame_timer = new QTimer(this);
        _frame_timer->setInterval(FRAME_MS);
        _frame_timer->setTimerType(Qt::PreciseTimer);
        connect(_frame_timer, &QTimer::timeout, this, [this] {
            const qint64 now = now_ms();
            // The delta is measured, not assumed: a frame arriving 40 ms after the last one
            // reports 0.04.
            const double delta = (now - _last_frame_ms) / 1000.0;
            _last_frame_ms = now;
            do_frame(delta);
        });
        _frame_timer->start();
    }
}

Clock::~Clock() {
    // These timers have no parent, so the clock must delete those still waiting.
    for (auto& [id, entry] : _real_timers) {
        delete entry.first;
    }
}

qint64 Clock::now_ms() const {
    return _mode == Mode::Manual ? _manual_now : _elapsed.elapsed();
}

quint64 Clock::after(int ms, QObject* context, Callback fn) {
    Pending p;
    p.id = _next_id++;
    p.has_context = context != nullptr;
    p.context = context;
    p.fn = std::move(fn);
    const quint64 id = p.id;
    if (ms < 0) ms = 0;
    if (_mode == Mode::Manual) {
        _manual_timers.emplace(std::make_pair(_manual_now + ms, id), std::move(p));
    } else {
        auto* timer = new QTimer();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] { on_real_timer(id); });
        _real_timers.emplace(id, std::make_pair(timer, std::move(p)));
        timer->start(ms);
    }
    return id;
}

quint64 Clock::next_frame(QObject* context, Callback fn) {
    Pending p;
    p.id = _next_id++;
    p.has_context = context != nullptr;
    p.context = context;
    p.fn = std::move(fn);
    const quint64 id = p.id;
    _frame_calls.push_back(std::move(p));
    return id;
}

void Clock::cancel(quint64 id) {
    for (auto it = _manual_timers.begin(); it != _manual_timers.end(); ++it) {
        if (it->second.id == id) {
            _manual_timers.erase(it);
            return;
        }
    }
    auto real = _real_timers.find(id);
    if (real != _real_timers.end()) {
        real->second.first->deleteLater();
        _real_timers.erase(real);
        return;
    }
    for (auto& p : _frame_calls) {
        // Blanked rather than erased; fire() skips it and pending_count() leaves it out.
        if (p.id == id) p.fn = nullptr;
    }
}

int Clock::pending_count() const {
    int frames = 0;
    for (const auto& p : _frame_calls) {
        if (p.fn) ++frames;
    }
    return int(_manual_timers.size() + _real_timers.size()) + frames;
}

void Clock::fire(Pending& p) {
    if (!p.fn) return;
    if (p.has_context && p.context.isNull()) return;
    Callback fn = std::move(p.fn);
    fn();
}

void Clock::on_real_timer(quint64 id) {
    auto it = _real_timers.find(id);
    if (it == _real_timers.end()) return;
    QTimer* timer = it->second.first;
    Pending p = std::move(it->second.second);
    // Removed before firing, so the callback can change the timer map and is no longer counted as
    // pending. The timer is emitting its own timeout here, hence deleteLater().
    _real_timers.erase(it);
    timer->deleteLater();
    fire(p);
}

void Clock::do_frame(double delta_s) {
    std::vector<Pending> calls;
    // Swapped out first, so a callback that calls next_frame() adds to a fresh list and waits for
    // the following frame.
    calls.swap(_frame_calls);
    for (auto& p : calls) fire(p);
    emit frame(delta_s);
}

void Clock::advance(qint64 ms) {
    if (_mode != Mode::Manual) return;
    const qint64 target = _manual_now + (ms < 0 ? 0 : ms);
    // Each turn handles the earliest due timer or frame, then looks again, because a callback may
    // add or cancel timers.
    for (;;) {
        const qint64 next_frame_at = _last_frame_ms + FRAME_MS;
        const bool have_timer = !_manual_timers.empty();
        const qint64 next_timer_at = have_timer ? _manual_timers.begin()->first.first : target + 1;
        // On a tie the timer goes before the frame. From 0, advance(40) with a timer due at 16
        // fires the timer, then frames at 16 and 32, and ends at 40; the next frame is due at 48.
        if (have_timer && next_timer_at <= target && next_timer_at <= next_frame_at) {
            auto node = _manual_timers.extract(_manual_timers.begin());
            _manual_now = std::max(_manual_now, next_timer_at);
            fire(node.mapped());
            continue;
        }
        if (next_frame_at <= target) {
            _manual_now = next_frame_at;
            _last_frame_ms = next_frame_at;
            do_frame(FRAME_MS / 1000.0);
            continue;
        }
        break;
    }
    _manual_now = target;
    emit advanced();
}

void Clock::run_frame() {
    do_frame(0.0);
}
