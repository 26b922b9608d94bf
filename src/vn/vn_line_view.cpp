#include "vn/vn_line_view.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

VNLineView::VNLineView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VNLineView::set_text(const QString& text) {
    _text = text;
    _visible = 0;
    update();
}

void VNLineView::set_visible_length(int units) {
    units = std::clamp(units, 0, int(_text.size()));
    if (units == _visible) return;
    _visible = units;
    update();
}

void VNLineView::set_color(const QColor& color) {
    _color = color;
    update();
}

void VNLineView::paintEvent(QPaintEvent*) {
    if (_text.isEmpty() || _visible <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QTextLayout layout(_text, font());
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    // The hidden part is laid out like the rest but drawn fully transparent.
    QList<QTextLayout::FormatRange> formats;
    QTextLayout::FormatRange shown;
    shown.start = 0;
    shown.length = _visible;
    shown.format.setForeground(_color);
    formats << shown;
    if (_visible < _text.size()) {
        QTextLayout::FormatRange hidden;
        hidden.start = _visible;
        hidden.length = int(_text.size()) - _visible;
        hidden.format.setForeground(QColor(0, 0, 0, 0));
        formats << hidden;
    }
    layout.setFormats(formats);
    layout.beginLayout();
    qreal y = 0;
    const qreal leading = QFontMetricsF(font()).leading();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
    }
    layout.endLayout();
    p.setPen(_color);
    layout.draw(&p, QPointF(0, 0));
}
