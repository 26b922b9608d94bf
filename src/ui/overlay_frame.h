#pragma once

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
    // Status-bar inset 26 + 6 and navigation-bar inset 44 + 8.
    static constexpr int TOP_MARGIN = 32;
    static constexpr int BOTTOM_MARGIN = 52;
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

    // Puts a drawn icon on a button (audio_play, audio_pause, audio_rewind, audio_forward,
    // wallpaper) at size_px, and records its name and size in the properties icon_name and
    // icon_size.
    static void set_icon(QPushButton* button, const QString& icon, int size_px);
};
