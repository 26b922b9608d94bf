#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// The rules of a post's picture slot in the photo network: its minimum and fitted heights,
// the no-photo placeholder colours and the square cells of a profile grid. The slot and grid
// widgets live in the interface kit (ZizoduMediaSlot).
class ZizoduPostMedia {
public:
    static constexpr double DEFAULT_MIN_HEIGHT = 240.0;
    static constexpr double FITTED_HEIGHT_LIMIT = 360.0;
    static constexpr int FIT_SIDE_MARGIN = 24;
    static constexpr int BACKGROUND_LOAD_FRAMES = 120;
    static QColor placeholder_background() { return QColor(0x61, 0x12, 0x12); }
    static QColor placeholder_border() { return QColor(0xF2, 0x38, 0x2E); }
    static QColor placeholder_text() { return QColor(0xFF, 0x80, 0x73); }

    // AssetContent's cached load; a null image for none.
    static QImage resolve_texture(const QString& media_path);
    static bool has_valid_media(const QString& media_path);
    // The height that shows a picture whole across the viewport less the side margin,
    // within [min_height, 360]; min_height for a picture without area.
    static double fitted_height(const QSize& picture, int viewport_width, double min_height = DEFAULT_MIN_HEIGHT);
    // The side of a square cell of a grid of that width, columns and separation; 0 when the
    // grid has no columns or no width yet.
    static int grid_cell_side(int grid_width, int columns, int separation);
};
