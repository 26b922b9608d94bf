#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// The one way labels are made: plain text (content never reads as markup), an object name,
// a font size in pixels, bold when asked (else the inherited weight), and a text colour (an invalid colour keeps the
// inherited one).
class LabelUtil {
public:
    static QLabel* make(QWidget* parent, const QString& name, const QString& text, int px,
                        const QColor& colour = QColor(), bool bold = false);
    // The same with the size enlarged for large text (UiTextScale's factor as it is built).
    static QLabel* make_scaled(QWidget* parent, const QString& name, const QString& text, int px,
                               const QColor& colour = QColor(), bool bold = false);
    // The pixel size (and bold when asked) of a widget's font, and the text colour of a label.
    static void set_font(QWidget* widget, int px, bool bold = false);
    // set_font with the size enlarged for large text.
    static void set_scaled_font(QWidget* widget, int px, bool bold = false);
    static void set_colour(QLabel* label, const QColor& colour);
};
