/*
 * Runs value tracks against the platform clock and hands their values to setters. start() records
 * the start time and arranges for step() to be called on clock signals and at exact track
 * boundaries; step() computes each value from the elapsed time, and complete() ends the run. Since
 * a callback may kill, restart or delete the tween, the code calling it compares _generation
 * before and after, and returns without touching the tracks again when it differs.
 */
#include "platform/widgets/tween.h"

#include "platform/clock.h"
#include "platform/platform_context.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace {

// Starts at 0 and ends at 1, because the sine term is multiplied by a power of the remaining
// progress and the last factor shrinks to 1. In between it overshoots: at t = 0.5 it is already
// about 1.05.
double spring(double t) {
    const double s = 1.0 - t;
    return (std::sin(t * std::numbers::pi * (0.2 + 2.5 * t * t * t)) * std::pow(s, 2.2) + t) * (1.0 + 1.2 * s);
}

double qt_curve(QEasingCurve::Type type, double t) {
    // The curves are static so that they are built once and not on every frame.
    static const QEasingCurve QUAD_OUT(QEasingCurve::OutQuad);
    static const QEasingCurve CUBIC_OUT(QEasingCurve::OutCubic);
    static const QEasingCurve SINE_OUT(QEasingCurve::OutSine);
    static const QEasingCurve BACK_OUT(QEasingCurve::OutBack);
    static const QEasingCurve CIRC_OUT(QEasingCurve::OutCirc);
    switch (type) {
    case QEasingCurve::OutQuad:
        return QUAD_OUT.valueForProgress(t);
    case QEasingCurve::OutCubic:
        return CUBIC_OUT.valueForProgress(t);
    case QEasingCurve::OutSine:
        return SINE_OUT.valueForProgress(t);
    case QEasingCurve::OutBack:
        return BACK_OUT.valueForProgress(t);
    case QEasingCurve::OutCirc:
        return CIRC_OUT.valueForProgress(t);
    default:
        return t;
    }
}

}  // namespace

Tween::Tween(QObject* parent) : QObject(parent) {}

Tween::~Tween() { stop_waiting(); }

void Tween::add(QObject* guard, int duration_ms, double from, double to, Ease ease,
                std::function<void(double)> setter, int delay_ms) {
    Track t;
    t.guard = guard;
    t.delay_ms = std::max(0, delay_ms);
    t.duration_ms = std::max(0, duration_ms);
    t.from = from;
    t.to = to;
    t.ease = ease;
    // An empty setter leaves the pointer null. Such a track hands out nothing but still counts
    // towards the total time, so it acts as a plain wait.
    if (setter) t.setter = std::make_shared<const std::function<void(double)>>(std::move(setter));
    _tracks.push_back(std::move(t));
}

// Tracks run in parallel, so the latest end counts, not the sum: 250 ms without delay and 100 ms
// after a delay of 200 give 300.
int Tween::total_ms() const {
    int total = 0;
    for (const auto& t : _tracks) total = std::max(total, t.delay_ms + t.duration_ms);
    return total;
}

// Only the input is clamped; BackOut and Spring can return more than 1 on the way.
double Tween::eased(Ease ease, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
    case Ease::QuadOut:
        return qt_curve(QEasingCurve::OutQuad, t);
    case Ease::CubicOut:
        return qt_curve(QEasingCurve::OutCubic, t);
    case Ease::SineOut:
        return qt_curve(QEasingCurve::OutSine, t);
    case Ease::BackOut:
        return qt_curve(QEasingCurve::OutBack, t);
    case Ease::Spring:
        return spring(t);
    case Ease::CircOut:
        return qt_curve(QEasingCurve::OutCirc, t);
    case Ease::Linear:
        break;
    }
    return t;
}

bool Tween::apply(const Track& track, double value) {
    if (!track.guard || !track.setter) return true;
    const QPointer<Tween> self(this);
    const quint64 generation = _generation;
    // Held here: the setter may clear the tracks it belongs to.
    const auto setter = track.setter;
    (*setter)(value);
    // The pointer is tested first, because _generation cannot be read once the setter has deleted
    // the tween.
    return self && generation == _generation;
}

void Tween::start() {
    if (_running) return;
    ++_generation;
    for (auto& t : _tracks) t.done = false;
    _clock = PlatformContext::clock();
    _running = true;
    if (!_clock) {
        // Nothing to wait on: every track jumps to its end.
        finish();
        return;
    }
    _start_ms = _clock->now_ms();
    const quint64 generation = _generation;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        const Track& t = _tracks[i];
        // Delayed tracks are left out, so their targets keep their present value until the delay
        // is over. Zero-duration tracks are left out too, as they go straight to their end value.
        if (t.delay_ms == 0 && t.duration_ms > 0 && !apply(t, t.from)) return;
    }
    // Also true without any tracks, in which case step() finds nothing pending and completes the
    // run at once.
    if (total_ms() == 0) {
        step();
        return;
    }
    _frame_connection = connect(_clock.data(), &Clock::frame, this, [this] { step(); });
    _advanced_connection = connect(_clock.data(), &Clock::advanced, this, [this] { step(); });
    // Each track also begins and ends exactly on time, between frames.
    std::set<int> moments;
    // A delay of 100 and a duration of 200 give moments 100 and 300. The set merges moments shared
    // by several tracks into one timer.
    for (const auto& t : _tracks) {
        if (t.delay_ms > 0) moments.insert(t.delay_ms);
        moments.insert(t.delay_ms + t.duration_ms);
    }
    for (int ms : moments) {
        _timer_ids.push_back(_clock->after(ms, this, [this, generation] {
            if (generation == _generation) step();
        }));
    }
}

void Tween::play(int duration_ms, std::function<void(double)> progress, std::function<void()> done, Ease ease) {
    // Has to come before _done is assigned, since clear() drops the callback through kill().
    clear();
    _done = std::move(done);
    add(this, std::max(0, duration_ms), 0.0, 1.0, ease, std::move(progress));
    start();
}

// Can be called repeatedly: disconnecting a dead connection does nothing, and the timer list is
// emptied after cancelling.
void Tween::stop_waiting() {
    disconnect(_frame_connection);
    disconnect(_advanced_connection);
    if (_clock) {
        for (quint64 id : _timer_ids) _clock->cancel(id);
    }
    _timer_ids.clear();
}

void Tween::kill() {
    // Raised even when not running, so that a kill() made inside the done callback still keeps
    // complete() from emitting finished.
    ++_generation;
    _done = nullptr;
    if (!_running) return;
    _running = false;
    stop_waiting();
}

void Tween::clear() {
    kill();
    _tracks.clear();
}

void Tween::finish() {
    if (!_running) {
        ++_generation;
        _running = true;
    }
    stop_waiting();
    std::vector<size_t> order;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        if (!_tracks[i].done) order.push_back(i);
    }
    // Indices are sorted, not tracks, so _tracks keeps its order. Where two tracks drive the same
    // value, the later-ending one is applied last and wins; equal ends keep the order of adding.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return _tracks[a].delay_ms + _tracks[a].duration_ms < _tracks[b].delay_ms + _tracks[b].duration_ms;
    });
    for (size_t i : order) {
        Track& t = _tracks[i];
        // Marked before the setter runs, because the setter may clear the tracks and leave this
        // reference dangling.
        t.done = true;
        if (!apply(t, t.to)) return;
    }
    complete();
}

void Tween::step() {
    if (!_running || !_clock) return;
    const qint64 elapsed = _clock->now_ms() - _start_ms;
    bool all_done = true;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        Track& t = _tracks[i];
        if (t.done) continue;
        if (elapsed < t.delay_ms) {
            all_done = false;
            continue;
        }
        const double progress = t.duration_ms > 0 ? double(elapsed - t.delay_ms) / t.duration_ms : 1.0;
        // A linear track from 0 to 10 with delay 100 and duration 200 has progress 0.25 at 150 ms
        // and hands out 2.5. At the end the exact target is used, free of easing and rounding
        // errors.
        const double value = progress >= 1.0 ? t.to : t.from + (t.to - t.from) * eased(t.ease, progress);
        if (progress >= 1.0) t.done = true;
        else all_done = false;
        if (!apply(t, value)) return;
    }
    if (all_done) complete();
}

void Tween::complete() {
    // Cleared before the callbacks, since start() returns at once while the tween is running and
    // done could not restart it.
    _running = false;
    stop_waiting();
    const QPointer<Tween> self(this);
    const quint64 generation = ++_generation;
    // Moved to a local so that the callback can call play() and replace _done while it is itself
    // running. It therefore runs once; a later start() has no done callback.
    if (auto done = std::move(_done)) {
        _done = nullptr;
        done();
        if (!self || generation != _generation) return;
    }
    emit finished();
}
