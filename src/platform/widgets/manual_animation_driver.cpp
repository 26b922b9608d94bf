#include "platform/widgets/manual_animation_driver.h"

#include "platform/clock.h"

#include <QCoreApplication>

ManualAnimationDriver::ManualAnimationDriver(Clock* clock, QObject* parent) : QAnimationDriver(parent), _clock(clock) {
    if (_clock) connect(_clock, &Clock::frame, this, [this](double) { advance(); });
    // Qt's animation timer settles its queued starts and stops before the driver changes,
    // so no time of an earlier driver leaks into this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    install();
}

ManualAnimationDriver::~ManualAnimationDriver() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    uninstall();
}

qint64 ManualAnimationDriver::elapsed() const {
    if (!_clock || !isRunning()) return 0;
    return _clock->now_ms() - _started_at;
}

void ManualAnimationDriver::start() {
    _started_at = _clock ? _clock->now_ms() : 0;
    QAnimationDriver::start();
}

void ManualAnimationDriver::stop() { QAnimationDriver::stop(); }

void ManualAnimationDriver::advance() {
    // Qt registers newly started animations through queued calls, one posting the next.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (isRunning()) advanceAnimation();
}

void ManualAnimationDriver::advance_clock(qint64 ms) {
    // Animations started since the last frame join at the time they were started.
    advance();
    if (_clock) _clock->advance(ms);
    advance();
}
