/*
 * Gathers the look constants and dressing helpers in one class that is used through its static
 * members, so no instance is needed. Widgets are dressed in place through the pointers passed in,
 * while fonts and style boxes are handed back by value.
 */
#pragma once

#include "platform/color_util.h"
#include "platform/widgets/style_box.h"

#include <QColor>
#include <QFont>
#include <QPointF>

class QAbstractButton;

// The forum app's ("Zivedi") look: palette, radii, the soft press scale, the logo, the
// semibold font, style boxes and dressed cards, buttons and chips.
class ZivediTheme {
public:
    static inline const QColor COLOR_BG = ColorUtil::rgb(0.118, 0.118, 0.141);
    static inline const QColor COLOR_TOPBAR = ColorUtil::rgb(0.094, 0.094, 0.094);
    static inline const QColor COLOR_SURFACE = ColorUtil::rgb(0.18, 0.18, 0.22);
    static inline const QColor COLOR_SURFACE_BRIGHT = ColorUtil::rgb(0.231, 0.231, 0.278);
    static inline const QColor COLOR_TEXT = ColorUtil::rgb(0.929, 0.89, 0.894);
    // The same red, green and blue as COLOR_TEXT with 0.55 as the alpha, so the two have to be
    // changed together.
    static inline const QColor COLOR_TEXT_DIM = ColorUtil::rgb(0.929, 0.89, 0.894, 0.55);

    static constexpr int RADIUS_CARD = 12;
    static constexpr int RADIUS_BTN = 8;

    // The two axes differ: 0.97 across and 0.94 down, so a 100 x 50 box scaled by it measures 97 x
    // 47.
    static constexpr QPointF PRESS_SCALE_SOFT{0.97, 0.94};
    static constexpr const char* FONT_SEMIBOLD_PATH = "assets/free/global/fonts/inter_semibold";
    static constexpr const char* LOGO_PATH = "assets/free/global/ui/Zivedi.png";

    static QFont bold_font();
    static StyleBox surface_style(double radius = RADIUS_CARD, const QColor& background = COLOR_SURFACE);
    static void apply_card_button(QAbstractButton* button);
    static void apply_surface_button(QAbstractButton* button);
    static void apply_icon_button(QAbstractButton* button, int side = 36);
    static void style_chip(QAbstractButton* button, bool active);
};
