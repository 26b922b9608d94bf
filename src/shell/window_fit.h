#pragma once

#include <QSize>

class QWidget;

// The size of the game's first window: the desktop size the phone is laid out for, made
// smaller when the screen it opens on cannot show it whole, so the phone's bottom (the
// navigation bar, the lock screen's hint, the reply buttons) is never below the screen's edge.
class WindowFit {
public:
    static constexpr QSize PREFERRED = QSize(1280, 860);
    // Room kept for the title bar and frame a window manager adds around the window.
    static constexpr int FRAME_ALLOWANCE = 40;
    // Below this the frame's room is not taken off a small screen's height.
    static constexpr int MIN_HEIGHT = 480;

    // The first size for a screen whose free area (without panels) is `available`; an
    // invalid or empty area gives the preferred size.
    static QSize first_size(const QSize& available);
    // Resizes the window to the first size for the screen it is on and centres it there.
    static void apply(QWidget* window);
};
