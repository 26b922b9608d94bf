#pragma once

#include <QPushButton>

// A reply button whose text wraps onto as many lines as it needs, so a long reply is never
// cut at the sides of a narrow screen. Its height follows its width.
class ReplyButton : public QPushButton {
    Q_OBJECT
public:
    explicit ReplyButton(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The padding around the text that the button's style adds, for a button of that size.
    QSize padding(const QSize& size) const;
};
