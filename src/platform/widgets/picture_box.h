#pragma once

#include <QPixmap>
#include <QWidget>

// Shows a picture scaled to fit, keeping its aspect ratio, centred. With follow_height the
// box asks for a width that matches its height in the picture's aspect ratio (icons in rows).
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void set_pixmap(const QPixmap& pixmap);
    const QPixmap& pixmap() const { return _pixmap; }
    void set_follow_height(bool follow);
    // The smallest width and height the box takes (its width may grow past it).
    void set_minimum_side(int side);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void update_width();
    double aspect() const;

    QPixmap _pixmap;
    bool _follow_height = false;
    int _min_side = 0;
};
