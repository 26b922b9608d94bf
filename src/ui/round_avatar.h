#pragma once

#include <QPixmap>
#include <QWidget>

// A picture drawn inside a circle: the circular avatar mask. The radius is a fraction of the
// control's smaller side (0.5 touches the edges), the picture fills the circle, cropped to it.
class RoundAvatar : public QWidget {
    Q_OBJECT
public:
    static constexpr double DEFAULT_RADIUS = 0.44;

    explicit RoundAvatar(QWidget* parent = nullptr, int side = 40);

    void set_pixmap(const QPixmap& pixmap);
    const QPixmap& pixmap() const { return _pixmap; }
    bool has_picture() const { return !_pixmap.isNull(); }
    void set_mask_radius(double radius);
    double mask_radius() const { return _radius; }

    QSize sizeHint() const override { return QSize(_side, _side); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap _pixmap;
    double _radius = DEFAULT_RADIUS;
    int _side = 40;
};
