/*
 * Shows a short text that rises from a point, changes colour and fades, all driven by one tween
 * with three tracks. The tween is a child of the label and the label is freed when the tween
 * finishes, so the caller has nothing to clean up and should not hold on to the returned pointer.
 */
#include "ui/floating_label.h"

#include "platform/widgets/deferred_free.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "ui/label_util.h"
#include "ui/motion_prefs.h"

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

int ms(double seconds) { return int(std::lround(seconds * 1000.0)); }

// Channel by channel, cut to whole values.
QColor mix(const QColor& from, const QColor& to, double t) {
    // Going from 51 to 115 at t = 0.5 gives 83. The clamp keeps a t outside 0 to 1 from producing
    // an invalid colour.
    auto channel = [t](int a, int b) { return std::clamp(int(a + (b - a) * t), 0, 255); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  channel(from.alpha(), to.alpha()));
}

}  // namespace

QLabel* FloatingLabel::spawn(QWidget* parent, const QString& text, const QPoint& global_point,
                             const QColor& start_color, const QColor& end_color) {
    if (!parent) return nullptr;
    // Callers must accept null as a normal result, since it also means that motion is switched
    // off.
    if (!MotionPrefs::should_animate(QStringLiteral("slide"))) return nullptr;

    QLabel* label = LabelUtil::make(parent, QStringLiteral("FloatingLabel"), text, FONT_SIZE);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The size has to be settled before the position is worked out from it. For a local point
    // (200, 300) and a 24x28 label the start is (188, 272): centred, with its lower edge at the
    // point.
    label->adjustSize();
    const QPoint local = parent->mapFromGlobal(global_point);
    const QPoint start(local.x() - label->width() / 2, local.y() - label->height());
    label->move(start);
    label->show();
    label->raise();

    TransformEffect* fx = TransformEffect::of(label);
    fx->set_tint(start_color);

    auto* tween = new Tween(label);
    // Screen y grows downwards, so rising from 272 ends at 172. x is captured once and stays
    // fixed.
    tween->add(label, ms(RISE_TIME), start.y(), start.y() - RISE_DISTANCE, Tween::Ease::SineOut,
               [label, x = start.x()](double y) { label->move(x, int(y)); });
    // The colour track starts at 500 ms and the fade below at 800 ms, so both end with the rise at
    // 1000 ms.
    tween->add(
        fx, ms(COLOR_FADE_TIME), 0.0, 1.0, Tween::Ease::SineOut,
        [fx, start_color, end_color](double t) { fx->set_tint(mix(start_color, end_color, t)); },
        ms(RISE_TIME - COLOR_FADE_TIME));
    tween->add(
        fx, ms(ALPHA_FADE_TIME), 1.0, 0.0, Tween::Ease::SineOut, [fx](double v) { fx->set_opacity(v); },
        ms(RISE_TIME - ALPHA_FADE_TIME));
    // Deferred because the tween, a child of the label, is still emitting its signal here.
    QObject::connect(tween, &Tween::finished, label, [label] { DeferredFree::free_later(label); });
    tween->start();
    return label;
}
