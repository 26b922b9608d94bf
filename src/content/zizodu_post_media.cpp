/*
 * Sizes picture slots and grid cells by arithmetic, and leaves loading and existence checks to
 * AssetContent.
 */
#include "content/zizodu_post_media.h"

#include "content/asset_content.h"

#include <algorithm>

QImage ZizoduPostMedia::resolve_texture(const QString& media_path) { return AssetContent::load_texture(media_path); }

bool ZizoduPostMedia::has_valid_media(const QString& media_path) { return AssetContent::exists(media_path); }

double ZizoduPostMedia::fitted_height(const QSize& picture, int viewport_width, double min_height) {
    if (picture.width() <= 0 || picture.height() <= 0) return min_height;
    // A 1000 x 800 picture in a 424-wide viewport gets 400 * 800 / 1000 = 320.
    const double content_width = std::max(1, viewport_width - FIT_SIDE_MARGIN);
    const double height = content_width * picture.height() / picture.width();
    // The upper bound rises with min_height, since std::clamp needs low <= high.
    return std::clamp(height, min_height, std::max(min_height, FITTED_HEIGHT_LIMIT));
}

int ZizoduPostMedia::grid_cell_side(int grid_width, int columns, int separation) {
    if (columns <= 0 || grid_width <= 0) return 0;
    // Three columns in 320 with separation 4 give (320 - 8) / 3 = 104.
    return std::max(0, (grid_width - separation * (columns - 1)) / columns);
}
