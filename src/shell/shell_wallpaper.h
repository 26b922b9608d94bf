#pragma once

#include <QPixmap>
#include <QString>

class ColorRect;
class CoverPicture;
class QWidget;

// The wallpaper of the lock and home screens: the current protagonist's chosen asset
// (settings:wallpaper_asset, a bare asset id), else the protagonist's default_wallpaper,
// drawn under a near-black veil; without a picture the screens show the deepest background.
class ShellWallpaper {
public:
    static constexpr const char* WALLPAPER_KEY = "settings:wallpaper_asset";

    // The wallpaper's asset id ("" for none).
    static QString wallpaper_asset();
    // The wallpaper's picture; null when there is none or it does not load.
    static QPixmap load_wallpaper_texture();
    // Shows the picture under the veil at the given opacity, or hides it and makes the veil
    // the opaque deepest background.
    static void apply(CoverPicture* picture, ColorRect* veil, double veil_opacity);
    // Creates the screen's bottom layers: the "Wallpaper" picture and above it the "Veil",
    // which lets every touch through.
    static void build_layers(QWidget* screen, CoverPicture** picture, ColorRect** veil);
};
