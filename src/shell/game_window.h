#pragma once

#include <QWidget>

// The top-level window: a 590 px wide phone centred in a wide window, the whole window
// when it is narrow or portrait.
class GameWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int PHONE_WIDTH = 590;
    explicit GameWindow(QWidget* parent = nullptr);
    QWidget* phone_frame() const { return _phone; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layout_phone();
    QWidget* _phone = nullptr;
};
