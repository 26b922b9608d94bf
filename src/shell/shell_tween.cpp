/*
 * Animates a set of value tracks together, handing values to their setters as clock frames arrive.
 * Tracks are queued with add(); start() then records the start time and subscribes step() to the
 * clock's frames. Values come from the time elapsed since the start, so a late frame does not
 * stretch the animation. The _running flag ties the calls together: start() sets it, and kill() or
 * the end of the last track clears it and drops the frame connection.
 */
#include "shell/shell_tween.h"

#include "engine/engine.h"
#include "platform/clock.h"

#include <algorithm>

ShellTween::ShellTween(QObject* parent) : QObject(parent) {}

void ShellTween::add(QObject* guard, int duration_ms, double from, double to, Ease ease,
                     std::function<void(double)> setter, int delay_ms) {
    Track t;
    t.guard = guard;
    t.delay_ms = std::max(0, delay_ms);
    t.duration_ms = std::max(0, duration_ms);
    t.from = from;
    t.to = to;
    t.ease = ease;
    t.setter = std::move(setter);
    _tracks.push_back(std::move(t));
}

int ShellTween::total_ms() const {
    int total = 0;
    // Tracks run in parallel, so the latest end counts, not the sum: 100 + 200 and 0 + 250 give
    // 300.
    for (const auto& t : _tracks) total = std::max(total, t.delay_ms + t.duration_ms);
    return total;
}

double ShellTween::eased(Ease ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
    case Ease::QuadOut:
        return 1.0 - (1.0 - t) * (1.0 - t);
    case Ease::CubicOut:
        return 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
    case Ease::Linear:
        break;
    }
    return t;
}

void ShellTween::start() {
    if (_running) return;
    _clock = Engine::clock();
    _running = true;
    if (!_clock) {
        // Nothing to wait on: every track jumps to its end.
        for (auto& t : _tracks) {
            t.done = true;
            if (t.guard && t.setter) t.setter(t.to);
        }
        _running = false;
        emit finished();
        return;
    }
    _start_ms = _clock->now_ms();
    for (auto& t : _tracks) {
        if (t.delay_ms == 0 && t.duration_ms > 0 && t.guard && t.setter) t.setter(t.from);
    }
    _frame_connection = connect(_clock.data(), &Clock::frame, this, [this] { step(); });
    // With no delay or duration anywhere, finished is emitted inside start(), so listeners must be
    // connected beforehand.
    if (total_ms() == 0) step();
}

void ShellTween::kill() {
    if (!_running) return;
    _running = false;
    disconnect(_frame_connection);
}

void ShellTween::step() {
    if (!_running || !_clock) return;
    const qint64 elapsed = _clock->now_ms() - _start_ms;
    bool all_done = true;
    for (auto& t : _tracks) {
        if (t.done) continue;
        if (elapsed < t.delay_ms) {
            all_done = false;
            continue;
        }
        const double progress = t.duration_ms > 0 ? double(elapsed - t.delay_ms) / t.duration_ms : 1.0;
        // The end value is handed over exactly, without rounding. Halfway from 10 to 20, QuadOut
        // gives 0.75, hence 17.5.
        const double value = progress >= 1.0 ? t.to : t.from + (t.to - t.from) * eased(t.ease, progress);
        if (progress >= 1.0) t.done = true;
        else all_done = false;
        if (t.guard && t.setter) {
            // The setter may delete this object or call kill(); in both cases the loop must not go
            // on.
            const QPointer<ShellTween> self(this);
            t.setter(value);
            if (!self || !_running) return;  // a setter may end the tween
        }
    }
    if (all_done) {
        _running = false;
        disconnect(_frame_connection);
        emit finished();
    }
}
