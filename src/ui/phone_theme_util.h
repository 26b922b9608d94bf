#pragma once

#include "platform/color_util.h"
#include "platform/widgets/style_box.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

class QAbstractButton;
class QLabel;
class QWidget;

// The phone's own dark look (shell, bars, home screen and dock, lock screen, start-up screens,
// settings): a fixed palette, three corner radii, the player's bubble colours, flat style
// boxes and the operations that dress buttons and labels.
class PhoneThemeUtil {
public:
    static inline const QColor COLOR_BG_DEEP = ColorUtil::rgb(0.059, 0.059, 0.075);
    static inline const QColor COLOR_BG_SURFACE = ColorUtil::rgb(0.102, 0.102, 0.141);
    static inline const QColor COLOR_BG_ELEVATED = ColorUtil::rgb(0.133, 0.133, 0.176);
    static inline const QColor COLOR_BORDER = ColorUtil::rgb(0.165, 0.165, 0.219);
    static inline const QColor COLOR_TEXT = ColorUtil::rgb(0.91, 0.91, 0.941);
    static inline const QColor COLOR_TEXT_SECONDARY = ColorUtil::rgb(0.533, 0.533, 0.659);
    static inline const QColor COLOR_TEXT_MUTED = ColorUtil::rgb(0.333, 0.333, 0.439);
    static inline const QColor COLOR_ACCENT = ColorUtil::rgb(0.424, 0.388, 1.0);
    static inline const QColor COLOR_ACCENT_SOFT = ColorUtil::rgb(0.424, 0.388, 1.0, 0.18);
    static inline const QColor COLOR_STATUS_BAR = ColorUtil::rgb(0.02, 0.02, 0.03);
    static inline const QColor COLOR_NAV_BAR = ColorUtil::rgb(0.04, 0.04, 0.06, 0.94);
    static inline const QColor COLOR_DOCK = ColorUtil::rgb(0.08, 0.08, 0.11, 0.92);
    static inline const QColor COLOR_BADGE = ColorUtil::rgb(0.635, 0.145, 0.133);

    static constexpr int RADIUS_SM = 8;
    static constexpr int RADIUS_MD = 12;
    static constexpr int RADIUS_LG = 16;

    // The story variable holding the player's bubble colour, and its value when unset.
    static constexpr const char* PLAYER_BUBBLE_KEY = "settings:player_bubble_color";
    static constexpr const char* PLAYER_BUBBLE_DEFAULT = "#2673D9";
    // The bubble colours in swatch order: key and colour.
    static QList<QPair<QString, QColor>> PLAYER_BUBBLE_COLORS();
    // Whether a swatch's colour is the stored one (compared as upper-case "#RRGGBB").
    static bool is_swatch_active(const QColor& swatch, const QString& stored);

    // ---- style boxes ----
    static StyleBox flat(const QColor& background, double radius = RADIUS_MD, const QColor& border_color = COLOR_BORDER,
                         int border_width = 1);
    static StyleBox style_status_bar();
    static StyleBox style_nav_bar();
    static StyleBox style_dock_bar();
    static StyleBox style_app_tile_normal();
    static StyleBox style_app_tile_hover();
    static StyleBox style_app_tile_pressed();
    static StyleBox style_app_tile_disabled();
    static StyleBox style_nav_button_normal();
    static StyleBox style_nav_button_hover();
    static StyleBox style_nav_button_pressed();
    static StyleBox style_notif_card();
    static StyleBox style_badge();
    static StyleBox style_swatch(const QColor& color, bool active = false);

    // ---- dressing controls ----
    static void apply_app_launcher(QAbstractButton* button);
    static void apply_shell_nav_button(QAbstractButton* button);
    static void apply_app_tile(QAbstractButton* button, bool unlocked = true);
    static void apply_nav_button(QAbstractButton* button);
    static void apply_notif_card(QAbstractButton* button);

    // ---- labels and panels ----
    static void apply_status_label(QLabel* label, bool secondary = false);
    // A screen's top bar: a surface panel with a bottom border line, anchored across the top of
    // parent at the given height. The caller lays out its contents.
    static QWidget* make_header_bar(QWidget* parent, const QString& object_name, int height);
    // A small outlined pill label ("New", "UI only" on the language lists): accent-tinted, or
    // muted; named PillNew or PillUiOnly accordingly.
    static QLabel* make_pill(const QString& text, bool accent, QWidget* parent);
    // Hides the panel's child named "Bg" when there is one.
    static void hide_panel_bg(QWidget* panel);
};
