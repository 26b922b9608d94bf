#include "ui/floating_label.h"

#include "platform/widgets/deferred_free.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/wait_animation.h"
#include "ui/motion_prefs.h"

#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <cmath>

namespace {

int ms(double seconds) { return int(std::lround(seconds * 1000.0)); }

QPropertyAnimation* tween(QObject* target, const char* property, const QVariant& from, const QVariant& to,
                          int duration) {
    auto* a = new QPropertyAnimation(target, property);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setDuration(duration);
    a->setEasingCurve(QEasingCurve::OutSine);
    return a;
}

QAbstractAnimation* after_pause(int pause, QAbstractAnimation* animation) {
    auto* seq = new QSequentialAnimationGroup();
    seq->addAnimation(new WaitAnimation(pause));
    seq->addAnimation(animation);
    return seq;
}

}  // namespace

QLabel* FloatingLabel::spawn(QWidget* parent, const QString& text, const QPoint& global_point,
                             const QColor& start_color, const QColor& end_color) {
    if (!parent) return nullptr;
    if (!MotionPrefs::should_animate(QStringLiteral("slide"))) return nullptr;

    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("FloatingLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont font = label->font();
    font.setPixelSize(FONT_SIZE);
    label->setFont(font);
    label->adjustSize();
    const QPoint local = parent->mapFromGlobal(global_point);
    const QPoint start(local.x() - label->width() / 2, local.y() - label->height());
    label->move(start);
    label->show();
    label->raise();

    TransformEffect* fx = TransformEffect::of(label);
    fx->set_tint(start_color);

    auto* group = new QParallelAnimationGroup(label);
    group->addAnimation(tween(label, "pos", start, start - QPoint(0, RISE_DISTANCE), ms(RISE_TIME)));
    group->addAnimation(
        after_pause(ms(RISE_TIME - COLOR_FADE_TIME), tween(fx, "tint", start_color, end_color, ms(COLOR_FADE_TIME))));
    group->addAnimation(
        after_pause(ms(RISE_TIME - ALPHA_FADE_TIME), tween(fx, "opacity", 1.0, 0.0, ms(ALPHA_FADE_TIME))));
    QObject::connect(group, &QAbstractAnimation::finished, label, [label] { DeferredFree::free_later(label); });
    group->start();
    return label;
}
