/*
 * Spends its duration running an unused value from 0 to 1; negative lengths count as 0.
 */
#include "platform/widgets/wait_animation.h"

WaitAnimation::WaitAnimation(int ms, QObject* parent) : QVariantAnimation(parent) {
    setStartValue(0.0);
    setEndValue(1.0);
    setDuration(ms < 0 ? 0 : ms);
}

void WaitAnimation::updateCurrentValue(const QVariant&) {}
