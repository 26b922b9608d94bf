/*
 * Computes a first window size that fits the screen's free area, then centres the window there.
 */
#include "shell/window_fit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

QSize WindowFit::first_size(const QSize& available) {
    if (available.width() <= 0 || available.height() <= 0) return PREFERRED;
    const int width = std::min(PREFERRED.width(), available.width());
    // The frame's room comes off the height; a tiny screen still gets a usable window.
    const int height = std::min(PREFERRED.height(), std::max(available.height() - FRAME_ALLOWANCE,
                                                             std::min(available.height(), MIN_HEIGHT)));
    return {width, height};
}

void WindowFit::apply(QWidget* window) {
    if (!window) return;
    QScreen* screen = window->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize size = first_size(area.size());
    window->resize(size);
    if (area.isValid()) {
        // The area's own origin is added because a panel or a second monitor can shift it from
        // zero.
        window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }
}
