#pragma once

#include "platform/color_util.h"
#include "platform/widgets/style_box.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

class QAbstractButton;
class QWidget;

// The mail app's warm look: palette, radii, the soft press scale, the logo, the semibold font,
// style boxes, dressed buttons and chips, and the initials discs of senders without picture.
class MailTheme {
public:
    static inline const QColor COLOR_BG = ColorUtil::rgb(0.098, 0.078, 0.086);
    static inline const QColor COLOR_TOPBAND = ColorUtil::rgb(0.071, 0.055, 0.063);
    static inline const QColor COLOR_SURFACE = ColorUtil::rgb(0.153, 0.125, 0.137);
    static inline const QColor COLOR_SURFACE_BRIGHT = ColorUtil::rgb(0.208, 0.173, 0.184);
    static inline const QColor COLOR_BORDER = ColorUtil::rgb(1.0, 1.0, 1.0, 0.07);
    static inline const QColor COLOR_TEXT = ColorUtil::rgb(0.941, 0.906, 0.898);
    static inline const QColor COLOR_TEXT_DIM = ColorUtil::rgb(0.941, 0.906, 0.898, 0.55);
    static inline const QColor COLOR_TEXT_MUTED = ColorUtil::rgb(0.941, 0.906, 0.898, 0.36);
    static inline const QColor COLOR_ACCENT = ColorUtil::rgb(0.761, 0.357, 0.29);
    static inline const QColor COLOR_ACCENT_BRIGHT = ColorUtil::rgb(0.965, 0.624, 0.549);
    static inline const QColor COLOR_ACCENT_SOFT = ColorUtil::rgb(0.761, 0.357, 0.29, 0.16);
    static inline const QColor COLOR_SAVED = ColorUtil::rgb(0.925, 0.733, 0.349);

    static constexpr int RADIUS_CARD = 12;
    static constexpr int RADIUS_BTN = 9;
    static constexpr int RADIUS_CHIP = 14;

    static constexpr QPointF PRESS_SCALE_SOFT{0.97, 0.94};
    static constexpr const char* FONT_SEMIBOLD_PATH = "assets/free/global/fonts/inter_semibold";
    static constexpr const char* LOGO_PATH = "assets/free/global/ui/Mail.png";

    // The eight disc colours, index 0 to 7.
    static QList<QColor> AVATAR_PALETTE();

    static QFont bold_font();
    static StyleBox surface_style(double radius = RADIUS_CARD, const QColor& background = COLOR_SURFACE,
                                  bool border = false);
    static void apply_card_button(QAbstractButton* button, bool bright = false);
    static void apply_icon_button(QAbstractButton* button, int side = 36);
    static void apply_segment_button(QAbstractButton* button, bool active);
    static void style_chip(QAbstractButton* button, bool active);
    static void apply_reply_button(QAbstractButton* button);
    static void apply_attachment_button(QAbstractButton* button);
    static StyleBox avatar_panel_style(const QColor& color, double diameter);

    // One of the eight palette colours, chosen by a stable hash of the seed text.
    static QColor avatar_color(const QString& seed);
    // Up to two upper-case initials of a name; "?" when it has none.
    static QString initials_for(const QString& display_name);

    // The unsigned 32-bit FNV-1a hash of the text's UTF-8 bytes: the same in every run and
    // on every platform.
    static quint32 stable_hash(const QString& text);
    // The inner margin of an icon button of the given side.
    static int icon_button_margin(int side);

    // The semibold font from a font file path under the packaged root (tries .ttf and .otf),
    // or a semibold weight of the default family.
    static QFont semibold_font_from(const QString& relative_path);
    // Gives the control the family and weight of a font, keeping its size; and takes them off.
    static void set_font_face(QWidget* w, const QFont& face);
    static void clear_font_face(QWidget* w);
};
