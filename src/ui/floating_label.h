#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

class QLabel;
class QWidget;

// A short text (the "+1" of a like) that floats up from a point while it changes colour and
// fades out, then frees itself.
class FloatingLabel {
public:
    static constexpr int RISE_DISTANCE = 100;
    static constexpr double RISE_TIME = 1.0;
    static constexpr double COLOR_FADE_TIME = 0.5;
    static constexpr double ALPHA_FADE_TIME = 0.2;
    static constexpr int FONT_SIZE = 20;
    static inline const QColor COLOR_START = QColor(0xE5, 0x33, 0x40);
    static inline const QColor COLOR_END = QColor(0xFF, 0x73, 0x99);

    // Floats the text from a point in screen coordinates over the parent. Creates nothing
    // when slides are switched off or the parent is missing; returns the label otherwise.
    static QLabel* spawn(QWidget* parent, const QString& text, const QPoint& global_point,
                         const QColor& start_color = COLOR_START, const QColor& end_color = COLOR_END);
};
