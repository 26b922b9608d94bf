#pragma once

#include <QPixmap>
#include <QWidget>

// A picture that covers its whole box, keeping its aspect ratio and cutting off what
// overflows (avatars and icons in cards and banners). It takes no pointer input.
class CoverPicture : public QWidget {
    Q_OBJECT
public:
    explicit CoverPicture(QWidget* parent = nullptr);

    void set_pixmap(const QPixmap& pixmap);
    const QPixmap& pixmap() const { return _pixmap; }
    // Space left free on every side of the drawn picture.
    void set_inset(int inset);
    int inset() const { return _inset; }
    // The part of the picture that is drawn, in its own pixels.
    QRectF source_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap _pixmap;
    int _inset = 0;
};
