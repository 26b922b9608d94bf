#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The shared look of the small modal panels: the centred panel, its labels and its buttons.
class ModalLook {
public:
    // The backdrop colour drawn behind the panel.
    static QColor backdrop();
    static void style_panel(QWidget* panel);
    static void style_label(QLabel* label, int font_px, const QColor& color, bool bold = false);
    static void style_button(QPushButton* button, bool primary);
    // The translation of key; the fallback, else the key, when the table has none.
    static QString tr(const QString& key, const QString& fallback = {});
};
