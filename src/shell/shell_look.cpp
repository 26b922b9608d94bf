/*
 * Stores a widget's scale, opacity and pivot as dynamic properties and reads them back. Scale and
 * pivot are only stored here, while opacity is also drawn through a graphics effect. A null widget
 * is ignored by the setters and, like a value not yet set, reads as scale 1, opacity 1 and a pivot
 * at 0, 0.
 */
#include "shell/shell_look.h"

#include <QGraphicsOpacityEffect>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {
constexpr const char* SCALE = "look_scale";
constexpr const char* OPACITY = "look_opacity";
constexpr const char* PIVOT = "look_pivot";
}  // namespace

void ShellLook::set_scale(QWidget* w, double scale) {
    if (w) w->setProperty(SCALE, scale);
}

void ShellLook::set_opacity(QWidget* w, double opacity) {
    if (!w) return;
    opacity = std::clamp(opacity, 0.0, 1.0);
    w->setProperty(OPACITY, opacity);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    if (opacity >= 1.0) {
        if (effect) w->setGraphicsEffect(nullptr);
        return;
    }
    // A widget has one graphics effect at a time, so an effect of another kind is replaced and
    // deleted by Qt.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(w);
        w->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void ShellLook::set_pivot(QWidget* w, const QPointF& pivot) {
    if (w) w->setProperty(PIVOT, pivot);
}

double ShellLook::scale(const QWidget* w) {
    const QVariant v = w ? w->property(SCALE) : QVariant();
    return v.isValid() ? v.toDouble() : 1.0;
}

double ShellLook::opacity(const QWidget* w) {
    const QVariant v = w ? w->property(OPACITY) : QVariant();
    return v.isValid() ? v.toDouble() : 1.0;
}

QPointF ShellLook::pivot(const QWidget* w) {
    const QVariant v = w ? w->property(PIVOT) : QVariant();
    return v.isValid() ? v.toPointF() : QPointF();
}
