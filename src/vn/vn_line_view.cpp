/*
 * Draws a text of which a growing first part is visible. set_text records where each code point
 * ends, reveal turns a progress into one of those ends, and paintEvent lays out the full text and
 * colours only the visible part. Changes go through update(), so several within one frame can
 * share a repaint.
 */
#include "vn/vn_line_view.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

VNLineView::VNLineView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VNLineView::set_text(const QString& text) {
    _text = text;
    _offsets = code_point_offsets(text);
    _visible = 0;
    update();
}

// "a", an emoji outside the basic plane and "b" take 4 units and give 0, 1, 3, 4. A lone surrogate
// counts as one code point, so broken text still moves forward.
std::vector<int> VNLineView::code_point_offsets(const QString& text) {
    std::vector<int> offsets;
    offsets.reserve(text.size() + 1);
    offsets.push_back(0);
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate();
        i += pair ? 2 : 1;
        offsets.push_back(i);
    }
    return offsets;
}

void VNLineView::reveal(double progress) {
    if (progress >= 1.0) {
        set_visible_length(int(_text.size()));
        return;
    }
    const int n = code_points();
    const int most = std::max(n, 1);
    // With 10 code points, progress 0.25 gives 2.5, rounded to 3. For an empty text the last min
    // brings the result back to 0, the only valid index then.
    const int shown = std::min(std::min(int(std::lround(most * std::max(progress, 0.0))), most), n);
    set_visible_length(_offsets[size_t(shown)]);
}

void VNLineView::set_visible_length(int units) {
    // Clamps to the text but does not move to a code point boundary, so the caller must pass one.
    units = std::clamp(units, 0, int(_text.size()));
    // Progress often rounds to the same length in successive frames, and no repaint is needed
    // then.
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
        // The width decides where the line breaks, so it must be set before the height is read and
        // the next line is created.
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
    }
    layout.endLayout();
    p.setPen(_color);
    layout.draw(&p, QPointF(0, 0));
}
