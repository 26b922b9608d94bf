#pragma once

#include <QAnimationDriver>
#include <QPointer>

class Clock;

// Drives Qt's animations from the game's clock instead of the wall clock. The game's own
// animations are Tweens on the clock; this is for the animations Qt's widgets and styles run
// for themselves. Installed in tests on a manual clock: every frame of the clock advances the
// running animations to the clock's time, so they move exactly as far, with no real waiting.
class ManualAnimationDriver : public QAnimationDriver {
    Q_OBJECT
public:
    // Installs itself at once; uninstalls when destroyed.
    explicit ManualAnimationDriver(Clock* clock, QObject* parent = nullptr);
    ~ManualAnimationDriver() override;

    qint64 elapsed() const override;
    // Brings animations started since the last frame in and moves all to the clock's time.
    void advance() override;
    // Advances the clock by ms and the animations with it. Animations started before the call
    // count from the time they were started; those started by clock callbacks during the
    // advance join at the next frame.
    void advance_clock(qint64 ms);

protected:
    void start() override;
    void stop() override;

private:
    QPointer<Clock> _clock;
    qint64 _started_at = 0;
};
