#include "vn/vn_look.h"
#include "ui/label_util.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

QFont VNLook::sized_font(const QFont& base, int pixels, bool bold) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void VNLook::set_text_color(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}

QLabel* VNLook::plain_label(const QString& name, const QString& text, int pixels, QWidget* parent) {
    return LabelUtil::make(parent, name, text, pixels);
}

QString VNLook::button_text(const QString& text) {
    QString t = text;
    return t.replace(QChar(u'&'), QStringLiteral("&&"));
}
