/*
 * Sets a widget's text colour through its palette and doubles each "&" so a caption shows it as a
 * plain character.
 */
#include "vn/vn_look.h"

#include <QPalette>
#include <QWidget>

void VNLook::set_text_color(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}

QString VNLook::button_text(const QString& text) {
    QString t = text;
    return t.replace(QChar(u'&'), QStringLiteral("&&"));
}
