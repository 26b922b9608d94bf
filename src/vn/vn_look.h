#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The looks the stage's controls share: text colours (in the palette) and button texts.
// Labels and font sizes come from LabelUtil.
class VNLook {
public:
    static void set_text_color(QWidget* w, const QColor& color);
    // A button text shown as written: "&" would otherwise mark a shortcut.
    static QString button_text(const QString& text);
};
