#include "ui/press_fx.h"

#include "platform/widgets/transform_effect.h"
#include "ui/motion_prefs.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPropertyAnimation>
#include <QVariant>

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

qreal spring_curve(qreal t) {
    const double s = 1.0 - t;
    return (std::sin(t * PI * (0.2 + 2.5 * t * t * t)) * std::pow(s, 2.2) + t) * (1.0 + 1.2 * s);
}

// Keeps the pivot at the middle of the bottom edge and follows the button going down and up.
class PressHook : public QObject {
public:
    PressHook(QAbstractButton* button, QPropertyAnimation* tween) : QObject(button), _button(button), _tween(tween) {
        setObjectName(QStringLiteral("PressFxHook"));
        button->installEventFilter(this);
        QObject::connect(button, &QAbstractButton::pressed, this, [this] { down(); });
        QObject::connect(button, &QAbstractButton::released, this, [this] { up(); });
        place_pivot();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _button && event->type() == QEvent::Resize) place_pivot();
        return false;
    }

private:
    TransformEffect* effect() { return TransformEffect::of(_button); }

    void place_pivot() {
        if (_button->width() == 0) return;
        effect()->set_pivot(QPointF(_button->width() / 2.0, _button->height()));
    }

    void down() {
        if (!MotionPrefs::should_animate(QStringLiteral("spring"))) return;
        _tween->stop();
        effect()->set_scale(_button->property(PressFx::SCALE_PROPERTY).toPointF());
    }

    void up() {
        TransformEffect* fx = effect();
        if (!MotionPrefs::should_animate()) {
            if (fx->scale() != QPointF(1.0, 1.0)) {
                _tween->stop();
                fx->set_scale(QPointF(1.0, 1.0));
            }
            return;
        }
        _tween->stop();
        _tween->setTargetObject(fx);
        _tween->setStartValue(fx->scale());
        _tween->setEndValue(QPointF(1.0, 1.0));
        _tween->start();
    }

    QAbstractButton* _button;
    QPropertyAnimation* _tween;
};

}  // namespace

QEasingCurve PressFx::spring_out() {
    QEasingCurve curve;
    curve.setCustomType(spring_curve);
    return curve;
}

bool PressFx::is_attached(const QAbstractButton* button) {
    return button && button->property(ATTACHED_PROPERTY).toBool();
}

QPropertyAnimation* PressFx::tween(const QAbstractButton* button) {
    if (!button) return nullptr;
    return qobject_cast<QPropertyAnimation*>(button->property(TWEEN_PROPERTY).value<QObject*>());
}

void PressFx::attach(QAbstractButton* button, const QPointF& press_scale) {
    if (!button || is_attached(button)) return;
    button->setProperty(ATTACHED_PROPERTY, true);
    button->setProperty(SCALE_PROPERTY, press_scale);
    TransformEffect* fx = TransformEffect::of(button);
    auto* tween = new QPropertyAnimation(fx, "scale", button);
    tween->setObjectName(QStringLiteral("press_fx_tween"));
    tween->setDuration(int(std::lround(RESTORE_TIME * 1000.0)));
    tween->setEasingCurve(spring_out());
    button->setProperty(TWEEN_PROPERTY, QVariant::fromValue<QObject*>(tween));
    new PressHook(button, tween);
}
