#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// The line text of the visual-novel stage: plain text wrapped at word boundaries, aligned to
// the top, of which only the first characters are drawn while the line reveals. The whole
// text is laid out from the start, so words never jump to the next row as they appear.
class VNLineView : public QWidget {
    Q_OBJECT
public:
    explicit VNLineView(QWidget* parent = nullptr);

    void set_text(const QString& text);
    const QString& text() const { return _text; }
    // How many UTF-16 units of the text show (a code point boundary, never inside a pair).
    void set_visible_length(int units);
    int visible_length() const { return _visible; }
    QString visible_text() const { return _text.left(_visible); }
    void set_color(const QColor& color);
    const QColor& color() const { return _color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    int _visible = 0;
    QColor _color = Qt::white;
};
