#pragma once

#include <QWidget>

class QLabel;

// A plain lock screen that stands in until the real one is built: the game clock and a
// hint; a tap or Space unlocks.
class LockPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit LockPlaceholder(QWidget* parent = nullptr);
    void refresh_clock();

signals:
    void unlocked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* _clock = nullptr;
};
