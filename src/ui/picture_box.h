#pragma once

#include <QImage>
#include <QWidget>

// A box that draws one picture at its aspect ratio, as large as fits, centred in the box.
// It has no size of its own beyond the least size its owner gives it.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void set_image(const QImage& image);
    const QImage& image() const { return _image; }
    bool has_image() const { return !_image.isNull(); }
    // The rectangle the picture is drawn in (empty without a picture).
    QRect picture_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage _image;
};
