#pragma once

#include <QImage>
#include <QWidget>

// A picture drawn by the visual-novel stage at an opacity of its own: either covering the
// whole control with its aspect ratio kept (backgrounds, cropped at the edges) or fitted
// inside it, centred (sprites), optionally mirrored left to right. Never takes input.
class VNPictureView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Cover, Fit };
    explicit VNPictureView(Mode mode, QWidget* parent = nullptr);

    void set_image(const QImage& image);
    const QImage& image() const { return _image; }
    bool has_picture() const { return !_image.isNull() && _image.height() > 0; }

    void set_opacity(double opacity);
    double opacity() const { return _opacity; }
    void set_flip(bool flip);
    bool flip() const { return _flip; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Mode _mode;
    QImage _image;
    double _opacity = 1.0;
    bool _flip = false;
};
