#pragma once

#include <QColor>
#include <QWidget>

// A plain rectangle of one colour (backgrounds, dividers, legend squares).
class ColorRect : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE set_color)
public:
    explicit ColorRect(const QColor& color = Qt::white, QWidget* parent = nullptr);
    QColor color() const { return _color; }
    void set_color(const QColor& c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
};
