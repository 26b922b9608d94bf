#pragma once

#include <QColor>
#include <QMargins>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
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

    // The frame every modal shares: the modal's own layout centres a styled "Panel" whose "VBox"
    // body holds a column with the given margins and spacing; content goes into the column.
    struct Frame {
        QWidget* panel = nullptr;
        QWidget* body = nullptr;
        QVBoxLayout* column = nullptr;
    };
    static Frame build_frame(QWidget* modal, const QMargins& body_margins, int spacing);
    // Gives the panel the modal's width less the frame's edges, at most max_width, and narrows
    // the frame's column to it: the column's height is worked out at the width the panel is
    // drawn at, so wrapped texts and the buttons get their full height. Call on every resize.
    static void fit_panel(QWidget* modal, QWidget* panel, int max_width);
    // A word-wrapped, centred label added to the frame's column.
    static QLabel* add_label(const Frame& frame, const QString& name, int font_px, const QColor& color,
                             bool bold = false);
    // The "Buttons" row at the foot of the column, with the given top margin.
    static QHBoxLayout* add_button_row(const Frame& frame, int top_margin);
    // A styled button of the row, stretched to share its width.
    static QPushButton* add_button(QHBoxLayout* row, const QString& name, bool primary);
};
