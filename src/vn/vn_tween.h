#pragma once

#include <QObject>

#include <functional>

// One running animation of the visual-novel stage, driven by the engine clock's frames so
// that tests on the manual clock see exact end states. Starting it again, or stop(),
// replaces the running one (whose done callback then never runs). The stage's animations
// run whatever the motion switches say.
class VNTween : public QObject {
    Q_OBJECT
public:
    explicit VNTween(QObject* parent = nullptr);

    // Calls step with the progress from 0 to 1 once per frame over seconds, then done.
    // A duration of 0 or less steps to 1 and finishes at once.
    void start(double seconds, std::function<void(double progress)> step, std::function<void()> done = {});
    void stop();
    bool is_running() const { return _running; }

    // Easing curves on progress 0..1.
    static double ease_out(double t);

private:
    void tick(quint64 token);

    quint64 _token = 0;
    bool _running = false;
    qint64 _start_ms = 0;
    double _duration_ms = 0.0;
    std::function<void(double)> _step;
    std::function<void()> _done;
};
