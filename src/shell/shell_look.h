#pragma once

#include <QPointF>

class QWidget;

// Scale, pivot and opacity of a whole screen during the shell's transitions. The values
// are kept as properties of the screen so that they can be read back; opacity is drawn
// through an opacity effect that is removed again when the screen is fully opaque.
class ShellLook {
public:
    static void set_scale(QWidget* w, double scale);
    static void set_opacity(QWidget* w, double opacity);
    static void set_pivot(QWidget* w, const QPointF& pivot);
    static double scale(const QWidget* w);
    static double opacity(const QWidget* w);
    static QPointF pivot(const QWidget* w);
};
