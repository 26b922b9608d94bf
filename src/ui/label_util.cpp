/*
 * Creates labels and sets font size, weight and colour on widgets; the scaled variants pass the
 * size through UiTextScale and then use the plain ones.
 */
#include "ui/label_util.h"

#include "platform/widgets/style_sheet.h"
#include "ui/ui_text_scale.h"

#include <QLabel>

QLabel* LabelUtil::make(QWidget* parent, const QString& name, const QString& text, int px, const QColor& colour,
                        bool bold) {
    auto* label = new QLabel(parent);
    if (!name.isEmpty()) label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (colour.isValid()) set_colour(label, colour);
    set_font(label, px, bold);
    return label;
}

QLabel* LabelUtil::make_scaled(QWidget* parent, const QString& name, const QString& text, int px, const QColor& colour,
                               bool bold) {
    return make(parent, name, text, UiTextScale::scaled_size(px, UiTextScale::factor()), colour, bold);
}

void LabelUtil::set_scaled_font(QWidget* widget, int px, bool bold) {
    // The factor is read at this call, so a later change of it does not reach the widget from
    // here.
    set_font(widget, UiTextScale::scaled_size(px, UiTextScale::factor()), bold);
}

void LabelUtil::set_font(QWidget* widget, int px, bool bold) {
    if (!widget) return;
    // Starting from the widget's current font keeps its family and other attributes. Bold is only
    // ever added: passing false leaves an earlier bold in place.
    QFont font = widget->font();
    font.setPixelSize(px);
    if (bold) font.setBold(true);
    widget->setFont(font);
}

void LabelUtil::set_colour(QLabel* label, const QColor& colour) {
    if (!label) return;
    ControlLook look;
    look.text(ControlLook::NORMAL, colour);
    StyleSheet::apply(label, look);
}
