#pragma once

#include "ui/app_safe_area_util.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame shared by the full-screen media overlays: under the overlay's root,
// Overlay (the dark backdrop) / Margin (insets below the status bar and above the
// navigation bar) / VBox (a vertical box) holding Header (a row of buttons, CloseButton
// first) and, below it, whatever the overlay adds.
struct OverlayFrame {
    // 6 px below the status bar and 8 px above the navigation bar.
    static constexpr int TOP_MARGIN = AppSafeAreaUtil::TOP_INSET + 6;
    static constexpr int BOTTOM_MARGIN = AppSafeAreaUtil::BOTTOM_NAV_INSET + 8;
    static constexpr int SIDE_MARGIN = 12;

    QWidget* overlay = nullptr;
    QWidget* margin = nullptr;
    QWidget* vbox = nullptr;
    QVBoxLayout* vbox_layout = nullptr;
    QWidget* header = nullptr;
    QHBoxLayout* header_layout = nullptr;
    QPushButton* close_button = nullptr;

    // Builds the frame under root; root takes every pointer event over its area.
    static OverlayFrame build(QWidget* root);
    // A caption line (plain text, wrapped, hidden until it has text).
    static QLabel* make_caption(const QString& name, QWidget* parent);

    // Makes overlay a child of host filling it, now and whenever host changes size, and
    // shows it on top of its siblings.
    static void fill_host(QWidget* overlay, QWidget* host);

    // The current language's text for key, else the fallback.
    static QString text(const QString& key, const QString& fallback);

    // The icon a button was given: its registry id and size in pixels ("" and 0 when none).
    struct Icon {
        QString name;
        int size = 0;
    };
    // Puts the registry's icon on a button (its glyph where there is no picture) and records
    // it (record_icon).
    static void set_icon(QPushButton* button, const QString& icon, int size_px);
    // Records the icon meant for a button on the button, where icon_of reads it back.
    static void record_icon(QPushButton* button, const QString& icon, int size_px);
    static Icon icon_of(const QPushButton* button);
    // rgba() text of a colour for style sheets.
    static QString css(const QColor& colour);
};
