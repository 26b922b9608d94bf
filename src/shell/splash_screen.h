#pragma once

#include "shell/startup_screen.h"

#include <QPointer>

class Tween;

// The splash: the logo fades in, holds and fades out, then the splash reports its end.
// Any press or touch skips to a short fade-out from the opacity reached.
class SplashScreen : public StartupScreen {
    Q_OBJECT
public:
    static constexpr int FADE_IN_DURATION_MS = 500;
    static constexpr int HOLD_DURATION_MS = 2000;
    static constexpr int FADE_OUT_DURATION_MS = 800;
    static constexpr int SKIP_FADE_DURATION_MS = 200;

    explicit SplashScreen(QWidget* parent = nullptr);

    // The whole screen's opacity (background and logo together).
    double screen_opacity() const;
    // Skips to the short fade-out, as a press does.
    void skip();

signals:
    void splash_done();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void set_screen_opacity(double opacity);
    void start_sequence();
    void run(Tween* tween);
    void on_finished();

    QPointer<Tween> _tween;
};
