#pragma once

#include <QPointF>

class QAbstractButton;
class Tween;

// A squash when a button goes down and a springy return when it comes up, drawn through the
// button's TransformEffect about the middle of its bottom edge.
class PressFx {
public:
    static constexpr QPointF PRESS_SCALE{0.9, 0.7};
    static constexpr QPointF APP_PRESS_SCALE{0.95, 0.88};
    static constexpr QPointF ICON_PRESS_SCALE{0.9, 0.9};
    static constexpr double RESTORE_TIME = 0.25;

    // Gives the button the effect; a button that has it keeps its first scale.
    static void attach(QAbstractButton* button, const QPointF& press_scale = PRESS_SCALE);
    static bool is_attached(const QAbstractButton* button);
    // The scale the button squashes to when pressed; (1, 1) for a button without the effect.
    static QPointF press_scale(const QAbstractButton* button);
    // The button's return animation, a child of the button (null before attach).
    static Tween* tween(const QAbstractButton* button);
};
