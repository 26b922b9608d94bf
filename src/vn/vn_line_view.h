#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

// The line text of the visual-novel stage: plain text wrapped at word boundaries, aligned to
// the top, of which only the first characters are drawn while the line reveals. The whole
// text is laid out from the start, so words never jump to the next row as they appear.
class VNLineView : public QWidget {
    Q_OBJECT
public:
    explicit VNLineView(QWidget* parent = nullptr);

    // The text, none of it visible yet.
    void set_text(const QString& text);
    const QString& text() const { return _text; }
    // How many UTF-16 units of the text show (a code point boundary, never inside a pair).
    void set_visible_length(int units);
    QString visible_text() const { return _text.left(_visible); }
    int code_points() const { return int(_offsets.size()) - 1; }
    // Shows the first max(n, 1) x progress code points of n, rounded, at most n; the whole
    // text from progress 1 on.
    void reveal(double progress);

    // Code point boundaries of a text: element k is the UTF-16 length of its first k code
    // points (so the text has size() - 1 code points).
    static std::vector<int> code_point_offsets(const QString& text);
    void set_color(const QColor& color);
    const QColor& color() const { return _color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    std::vector<int> _offsets{0};
    int _visible = 0;
    QColor _color = Qt::white;
};
