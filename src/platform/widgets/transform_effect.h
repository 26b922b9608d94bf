#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPointF>

class QWidget;

// The one graphics effect of a control: scale about a pivot, a translation, a multiplying
// tint and an opacity. Qt widgets cannot scale themselves, so app zooms, entrances, the press
// squash, tints of secondary icons and fades all go through this effect; a control holds at
// most one, reached with of(). Every value is a property, so animations drive them and tests
// read their end states.
class TransformEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(QPointF scale READ scale WRITE set_scale NOTIFY changed)
    Q_PROPERTY(QPointF pivot READ pivot WRITE set_pivot NOTIFY changed)
    Q_PROPERTY(QPointF offset READ offset WRITE set_offset NOTIFY changed)
    Q_PROPERTY(qreal opacity READ opacity WRITE set_opacity NOTIFY changed)
    Q_PROPERTY(QColor tint READ tint WRITE set_tint NOTIFY changed)
public:
    explicit TransformEffect(QObject* parent = nullptr);

    // The control's effect, made and installed on first use (replacing any other effect).
    static TransformEffect* of(QWidget* w);
    // The control's effect when it has one.
    static TransformEffect* find(const QWidget* w);
    // The horizontal scale and the opacity the widget is drawn with (1 without an effect).
    static double scale_of(const QWidget* w);
    static double opacity_of(const QWidget* w);

    QPointF scale() const { return _scale; }
    void set_scale(const QPointF& s);
    void set_uniform_scale(qreal s) { set_scale(QPointF(s, s)); }
    // The fixed point of scaling, in the control's own coordinates.
    QPointF pivot() const { return _pivot; }
    void set_pivot(const QPointF& p);
    QPointF offset() const { return _offset; }
    void set_offset(const QPointF& o);
    qreal opacity() const { return _opacity; }
    void set_opacity(qreal o);
    // Multiplies every pixel's colour and opacity; white at full opacity changes nothing.
    QColor tint() const { return _tint; }
    void set_tint(const QColor& c);

    // The transform from the control's coordinates to where it is drawn.
    QTransform transform() const;
    bool is_identity() const;

signals:
    void changed();

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    void touched(bool geometry);

    QPointF _scale{1.0, 1.0};
    QPointF _pivot{0.0, 0.0};
    QPointF _offset{0.0, 0.0};
    qreal _opacity = 1.0;
    QColor _tint{255, 255, 255, 255};
};
