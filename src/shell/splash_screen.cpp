/*
 * Plays the logo's timed fade on one screen-wide opacity and ends the splash when the current
 * tween finishes. The constructor starts the full sequence, and a press, touch or wheel turn
 * replaces it with a short fade through skip(). Both paths go through run(), which stores the
 * tween in _tween and leads to on_finished(), where the result is emitted once and the screen
 * released.
 */
#include "shell/splash_screen.h"

#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "shell/shell_support.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

SplashScreen::SplashScreen(QWidget* parent) : StartupScreen(QStringLiteral("SplashScreen"), parent) {
    setAttribute(Qt::WA_AcceptTouchEvents, true);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(24);
    column->addStretch(1);
    column->addWidget(make_logo(280, 124), 0, Qt::AlignHCenter);
    column->addStretch(1);
    start_sequence();
}

double SplashScreen::screen_opacity() const {
    const TransformEffect* effect = TransformEffect::find(this);
    return effect ? effect->opacity() : 1.0;
}

void SplashScreen::set_screen_opacity(double opacity) { TransformEffect::of(this)->set_opacity(opacity); }

void SplashScreen::start_sequence() {
    const bool fade = ShellSupport::should_animate(QStringLiteral("fade"));
    const int fade_in = fade ? FADE_IN_DURATION_MS : 0;
    const int fade_out = fade ? FADE_OUT_DURATION_MS : 0;
    // Without fading the logo has to be visible from the start, as no fade-in track will raise the
    // opacity.
    set_screen_opacity(fade ? 0.0 : 1.0);
    auto* tween = new Tween(this);
    auto set = [this](double v) { set_screen_opacity(v); };
    if (fade_in > 0) tween->add(this, fade_in, 0.0, 1.0, Tween::Ease::Linear, set);
    // The delay covers the fade-in and the hold: 500 + 2000 puts the fade-out at 2500 ms and its
    // end at 3300. Without fading, the opacity drops to 0 at 2000 ms.
    tween->add(this, fade_out, 1.0, 0.0, Tween::Ease::Linear, set, fade_in + HOLD_DURATION_MS);
    run(tween);
}

void SplashScreen::skip() {
    if (is_finished()) return;
    if (_tween) {
        _tween->kill();
        _tween->deleteLater();
    }
    const int duration = ShellSupport::should_animate(QStringLiteral("fade")) ? SKIP_FADE_DURATION_MS : 0;
    auto* tween = new Tween(this);
    // Starting from the opacity reached avoids a jump when the skip comes in the middle of a fade.
    tween->add(this, duration, screen_opacity(), 0.0, Tween::Ease::Linear,
               [this](double v) { set_screen_opacity(v); });
    run(tween);
}

void SplashScreen::run(Tween* tween) {
    _tween = tween;
    // Connected before start() so that an end reported during that call is still heard. The
    // comparison ignores a tween that skip() has replaced.
    connect(tween, &Tween::finished, this, [this, tween] {
        if (tween == _tween) on_finished();
    });
    tween->start();
}

void SplashScreen::on_finished() {
    finish_once([this] { emit splash_done(); });
}

bool SplashScreen::event(QEvent* event) {
    if (event->type() == QEvent::TouchBegin) {
        // Accepting the touch and returning here also keeps Qt from turning it into a mouse press,
        // which would call skip() a second time.
        skip();
        event->accept();
        return true;
    }
    return StartupScreen::event(event);
}

void SplashScreen::mousePressEvent(QMouseEvent* event) {
    skip();
    event->accept();
}

void SplashScreen::wheelEvent(QWheelEvent* event) {
    skip();
    event->accept();
}
