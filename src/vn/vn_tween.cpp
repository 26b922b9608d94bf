/*
 * Runs one timed animation by asking the clock for a single frame at a time: start() stores the
 * callbacks and books a frame, and tick() reports the progress and books the next until it reaches
 * 1. Both start() and stop() raise a token, so that frames booked earlier do nothing when they
 * arrive.
 */
#include "vn/vn_tween.h"

#include "engine/engine.h"

#include <algorithm>

VNTween::VNTween(QObject* parent) : QObject(parent) {}

double VNTween::ease_out(double t) {
    const double u = 1.0 - std::clamp(t, 0.0, 1.0);
    return 1.0 - u * u * u;
}

void VNTween::start(double seconds, std::function<void(double)> step, std::function<void()> done) {
    const quint64 token = ++_token;
    _step = std::move(step);
    _done = std::move(done);
    Clock* clock = Engine::clock();
    if (seconds <= 0.0 || !clock) {
        _running = false;
        // Moved to locals first, because s may call start() and overwrite the members.
        auto s = std::move(_step);
        auto d = std::move(_done);
        if (s) s(1.0);
        if (d && token == _token) d();
        return;
    }
    _running = true;
    _start_ms = clock->now_ms();
    _duration_ms = seconds * 1000.0;
    clock->next_frame(this, [this, token] { tick(token); });
}

void VNTween::stop() {
    ++_token;
    _running = false;
    _step = nullptr;
    _done = nullptr;
}

void VNTween::tick(quint64 token) {
    if (token != _token || !_running) return;
    Clock* clock = Engine::clock();
    if (!clock) return;
    const double t = std::min(1.0, double(clock->now_ms() - _start_ms) / _duration_ms);
    if (_step) _step(t);
    if (token != _token) return;  // the step started another animation
    if (t >= 1.0) {
        _running = false;
        auto d = std::move(_done);
        _step = nullptr;
        if (d) d();
        return;
    }
    clock->next_frame(this, [this, token] { tick(token); });
}
