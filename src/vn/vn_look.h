#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The looks the stage's controls share: fonts at a pixel size, text colours, plain-text
// labels and button texts.
class VNLook {
public:
    static QFont sized_font(const QFont& base, int pixels, bool bold = false);
    static void set_text_color(QWidget* w, const QColor& color);
    // A label showing the text as written (no markup), at a pixel size.
    static QLabel* plain_label(const QString& name, const QString& text, int pixels, QWidget* parent);
    // A button text shown as written: "&" would otherwise mark a shortcut.
    static QString button_text(const QString& text);
};
