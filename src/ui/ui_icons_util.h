#pragma once

#include "platform/json_record.h"

#include <QColor>
#include <QPixmap>
#include <QString>

class QAbstractButton;
class QAbstractScrollArea;
class QLabel;
class QLineEdit;
class QWidget;

// Interface icons by id: config/ui_icons.json maps each id to an image under the packaged
// media folder assets/free/global/ui/; an id without image shows a glyph from a fixed table.
// Also builds the status-bar row, back buttons, typing dots and legend entries, and a few
// control styles shared by the photo network and the forums.
class UiIconsUtil {
public:
    static constexpr const char* UI_BASE = "assets/free/global/ui/";
    static constexpr const char* BATTERY_TEXT = "85%";

    // ---- registry and lookup ----
    static json::object get_registry();
    // The full path of the id's image when its file exists; "" otherwise.
    static QString resolve_path(const QString& icon_id);
    // The id's image (cached until content changes); null when it has none.
    static QPixmap get_texture(const QString& icon_id);
    static bool has_icon(const QString& icon_id);
    // The glyph shown in place of a missing image; "" when the id has none.
    static QString emoji_fallback(const QString& icon_id);
    // The tint of secondary icons (default white at 60 % opacity).
    static QColor secondary_modulate();

    // ---- icons on controls ----
    // Image: no text, the image as icon (at most size wide), tinted when secondary; true.
    // No image: the glyph as text ("" when none), icon and tint left alone; false.
    static bool apply_button_icon(QAbstractButton* button, const QString& icon_id, int size = 20,
                                  bool secondary = false);
    // A picture box of the image (width following its height) or a label of the glyph.
    static QWidget* make_icon_rect(const QString& icon_id, int size = 16, bool secondary = false);
    // Frees the button's child controls, shows the icon and label (or glyph, a space and the
    // label), and plays the interface click on every click (connected once).
    static void apply_icon_label_button(QAbstractButton* button, const QString& icon_id, const QString& label_text,
                                        int icon_size = 16);
    // An icon-only back button with the chevron and the icon press effect.
    static void apply_back_button(QAbstractButton* button, const QString& label_text = {}, int icon_size = 20);
    // Refills a row with the signal, wifi and battery icons and the battery label (kept even
    // when it already sits in the row), which shows "85%".
    static void setup_status_row(QWidget* row, QLabel* battery_label = nullptr, int icon_size = 14);
    static QWidget* make_typing_dot(double size = 6.0, double opacity = 0.5);
    static QWidget* make_legend_entry(const QString& label_text, const QColor& dot_color, int font_size = 11);

    // ---- shared control styles ----
    static void thin_scrollbar(QAbstractScrollArea* area, double opacity = 0.35);
    // Ends a drag or a running scroll of the area.
    static void cancel_scroll_drag(QAbstractScrollArea* area);
    static void style_follow_button(QAbstractButton* button);
    static void style_pill_input(QLineEdit* field);
    static void style_card_button(QAbstractButton* button, int radius = 12);

    // Plays the interface click through the sound manager when it offers one.
    static void play_ui_click();
};
