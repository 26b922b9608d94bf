#pragma once

#include <QPushButton>

// A settings button whose text wraps onto more lines when the phone is too narrow for it
// (long labels with large text), instead of widening the screen.
class SettingsButton : public QPushButton {
    Q_OBJECT
public:
    explicit SettingsButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int PAD_X = 12;
    static constexpr int PAD_Y = 8;
    QRect text_rect(int width) const;
};
