#pragma once

#include <QWidget>

// The full-stage control under the stage's text and buttons that turns a press of the left
// mouse button, or a touch press, into a tap. It takes every press, so nothing below the
// stage is touched through it.
class VNTapCatcher : public QWidget {
    Q_OBJECT
public:
    explicit VNTapCatcher(QWidget* parent = nullptr);

signals:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
};
