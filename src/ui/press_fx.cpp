/*
 * Squashes a button at once on press and springs it back on release. Attaching gives the button
 * two children, a Tween for the return and a PressHook that listens to the button; the hook's
 * presence is also the mark that the effect is there. Both movements go through the button's
 * TransformEffect and ask MotionPrefs first.
 */
#include "ui/press_fx.h"

#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "ui/motion_prefs.h"

#include <QAbstractButton>
#include <QEvent>

#include <cmath>

namespace {

constexpr const char* TWEEN_NAME = "press_fx_tween";

// Keeps the pivot at the middle of the bottom edge and follows the button going down and up,
// squashing it to its press scale.
class PressHook : public QObject {
public:
    // The button is the parent, so the hook goes with it and its raw pointers need no guard.
    PressHook(QAbstractButton* button, Tween* tween, const QPointF& scale)
        : QObject(button), _button(button), _tween(tween), _scale(scale) {
        setObjectName(QStringLiteral("PressFxHook"));
        button->installEventFilter(this);
        QObject::connect(button, &QAbstractButton::pressed, this, [this] { down(); });
        QObject::connect(button, &QAbstractButton::released, this, [this] { up(); });
        place_pivot();
    }

    // The hook of a button that has the effect, else null.
    static const PressHook* of(const QAbstractButton* button) {
        if (!button) return nullptr;
        for (QObject* child : button->children()) {
            // PressHook has no Q_OBJECT macro, so qobject_cast cannot pick it out; dynamic_cast
            // can.
            if (auto* hook = dynamic_cast<const PressHook*>(child)) return hook;
        }
        return nullptr;
    }

    const QPointF& scale() const { return _scale; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _button && event->type() == QEvent::Resize) place_pivot();
        return false;
    }

private:
    TransformEffect* effect() { return TransformEffect::of(_button); }

    void place_pivot() {
        // A button without a width yet gets its pivot from a later resize.
        if (_button->width() == 0) return;
        effect()->set_pivot(QPointF(_button->width() / 2.0, _button->height()));
    }

    void down() {
        if (!MotionPrefs::should_animate(QStringLiteral("spring"))) return;
        // A press during the return must stop it, or its next step would overwrite the squash.
        _tween->kill();
        effect()->set_scale(_scale);
    }

    void up() {
        TransformEffect* fx = effect();
        if (!MotionPrefs::should_animate()) {
            // Motion can be switched off while the button is down, so a squash left over is undone
            // at once.
            if (fx->scale() != ONE) {
                _tween->kill();
                fx->set_scale(ONE);
            }
            return;
        }
        const QPointF from = fx->scale();
        const QPointer<TransformEffect> guard(fx);
        _tween->play(
            int(std::lround(PressFx::RESTORE_TIME * 1000.0)),
            [guard, from](double t) {
                // A linear mix: from (0.9, 0.7), t = 0.5 gives (0.95, 0.85).
                if (guard) guard->set_scale(from * (1.0 - t) + ONE * t);
            },
            {}, Tween::Ease::Spring);
    }

    static constexpr QPointF ONE{1.0, 1.0};
    QAbstractButton* _button;
    Tween* _tween;
    QPointF _scale;
};

}  // namespace

bool PressFx::is_attached(const QAbstractButton* button) { return PressHook::of(button) != nullptr; }

QPointF PressFx::press_scale(const QAbstractButton* button) {
    const PressHook* hook = PressHook::of(button);
    return hook ? hook->scale() : QPointF(1.0, 1.0);
}

Tween* PressFx::tween(const QAbstractButton* button) {
    if (!button) return nullptr;
    return button->findChild<Tween*>(QLatin1String(TWEEN_NAME), Qt::FindDirectChildrenOnly);
}

void PressFx::attach(QAbstractButton* button, const QPointF& press_scale) {
    if (!button || is_attached(button)) return;
    auto* tween = new Tween(button);
    tween->setObjectName(QLatin1String(TWEEN_NAME));
    new PressHook(button, tween, press_scale);
}
