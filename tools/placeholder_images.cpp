/*
 * Draws simple placeholder pictures and saves them as PNG files below a packaged root. One
 * generator works from a table of folders, sizes and colours, the other builds story pictures from
 * account and type pairs. Both skip files that already exist, report each picture through the
 * caller's print function and carry on after a failed write, returning 1 if a write failed and 0
 * otherwise. Deleting a picture is therefore the way to have it drawn again.
 */
#include "placeholder_images.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace placeholder_images {
namespace {

// The name becomes the file name without its extension; the channels run from 0 to 1.
struct Fill {
    const char* name;
    double r, g, b;
};

// Colour channels are given from 0 to 1 and stored as the nearest byte.
int to_byte(double channel) {
    // For example 0.25 gives 63.75 and is stored as 64. The clamp keeps channels outside 0 to 1
    // within a byte.
    return std::clamp(static_cast<int>(std::lround(channel * 255.0)), 0, 255);
}

QColor colour_of(double r, double g, double b, double a = 1.0) {
    return QColor(to_byte(r), to_byte(g), to_byte(b), to_byte(a));
}

// Fills the square first, then paints a white border four pixels wide over it.
QImage framed_square(int size, const QColor& fill) {
    QImage image(size, size, QImage::Format_RGBA8888);
    image.fill(fill);
    const QRgb white = qRgba(255, 255, 255, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // At size 400 the border covers 0 to 3 and 396 to 399 on both axes.
            if (x < 4 || y < 4 || x > size - 5 || y > size - 5) image.setPixel(x, y, white);
        }
    }
    return image;
}

// Sorts each pixel by its distance from the centre at 64, so the icon is a coloured square with a
// white frame and a transparent margin. The image needs no fill beforehand because the loops set
// every pixel.
QImage app_icon(const QColor& fill) {
    QImage image(128, 128, QImage::Format_RGBA8888);
    const QRgb transparent = qRgba(0, 0, 0, 0);
    const QRgb white = qRgba(255, 255, 255, 255);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const int dx = std::abs(x - 64);
            const int dy = std::abs(y - 64);
            // The larger distance is tested first. Across a row through the middle, x from 0 to 3
            // and 125 to 127 is transparent, 4 to 7 and 121 to 124 is white, and 8 to 120 takes
            // the fill.
            if (dx > 60 || dy > 60) image.setPixel(x, y, transparent);
            else if (dx > 56 || dy > 56) image.setPixel(x, y, white);
            else image.setPixel(x, y, fill.rgba());
        }
    }
    return image;
}

// Writes one picture; the error code is QImageWriter's.
bool write_png(const QImage& image, const QString& path, int* error) {
    QImageWriter writer(path, "png");
    if (writer.write(image)) return true;
    *error = static_cast<int>(writer.error());
    // The error is written only on failure, so callers give it a starting value.
    return false;
}

// One folder of pictures that share a size; a size of 0 selects app_icon, which has its own fixed
// 128 pixels.
struct Target {
    QString folder;  // relative to the packaged root
    int size;        // 0 for app icons
    std::vector<Fill> fills;
};

}  // namespace

int generate_placeholders(const QString& packaged_root, const Printer& print) {
    const std::vector<Target> targets = {
        {QStringLiteral("assets/free/rovor/social"), 400,
         {{"post_sunset", 1.0, 0.5, 0.2},
          {"post_coffee", 0.4, 0.25, 0.1},
          {"post_code", 0.1, 0.1, 0.15},
          {"story_beach", 0.2, 0.6, 0.9},
          {"hl_beach", 0.9, 0.8, 0.3}}},
        {QStringLiteral("assets/free/rovor/media"), 512,
         {{"rovor_017", 0.15, 0.35, 0.55}, {"rovor_020", 0.55, 0.3, 0.2}, {"rovor_nsfw_thread_004", 0.45, 0.2, 0.4}}},
        {QStringLiteral("assets/free/global/ui/app_icons"), 0,
         {{"messaging", 0.2, 0.5, 0.9},
          {"zizodu", 0.9, 0.3, 0.6},
          {"forums", 0.3, 0.7, 0.4},
          {"relations", 0.9, 0.2, 0.3},
          {"spy", 0.3, 0.1, 0.4},
          {"settings", 0.5, 0.5, 0.5}}},
    };
    const QDir root(packaged_root);
    int status = 0;
    for (const Target& target : targets) {
        const QString folder = root.filePath(target.folder);
        // A folder that cannot be opened is made with its parents; a failure shows in the writes.
        if (!QFileInfo(folder).isDir()) QDir().mkpath(folder);
        for (const Fill& fill : target.fills) {
            // The relative path is kept apart from the full one because the messages show it
            // without the root.
            const QString relative = target.folder + QLatin1Char('/') + QLatin1String(fill.name) + QLatin1String(".png");
            const QString path = root.filePath(relative);
            // Existing files are left untouched, so real artwork under the same name is not
            // overwritten and a repeated run adds only what is absent.
            if (QFileInfo::exists(path)) {
                print(QStringLiteral("Exists: %1").arg(relative));
                continue;
            }
            const QColor colour = colour_of(fill.r, fill.g, fill.b);
            const QImage image = target.size > 0 ? framed_square(target.size, colour) : app_icon(colour);
            int error = 0;
            if (write_png(image, path, &error)) {
                print(QStringLiteral("Created: %1").arg(relative));
            } else {
                print(QStringLiteral("Failed: %1 (error %2)").arg(relative).arg(error));
                // The loop goes on to the remaining pictures; the status stays 1 even if they
                // succeed.
                status = 1;
            }
        }
    }
    print(QStringLiteral("Done."));
    return status;
}

// Covers two accounts with two story types each, four pictures in all. No folder is made here, so
// the social folder has to exist before the call.
int generate_story_images(const QString& packaged_root, const Printer& print) {
    const QDir root(packaged_root);
    const QColor square = colour_of(1.0, 1.0, 1.0, 0.8);
    int status = 0;
    for (const char* account : {"vivav", "zozeda"}) {
        for (const auto& [number, type] : {std::pair{"001", "normal"}, std::pair{"002", "close_friends"}}) {
            // The first combination gives Zizodu_vivav_001_Story_normal.png.
            const QString relative = QStringLiteral("assets/free/rovor/social/Zizodu_%1_%2_Story_%3.png")
                                         .arg(QLatin1String(account), QLatin1String(number), QLatin1String(type));
            const QString path = root.filePath(relative);
            if (QFileInfo::exists(path)) {
                print(QStringLiteral("Exists: %1").arg(relative));
                continue;
            }
            // Wrapped in QLatin1String so that the text is compared; a plain == on the two char
            // pointers would compare addresses.
            const bool close_friends = QLatin1String(type) == QLatin1String("close_friends");
            QImage image(540, 960, QImage::Format_RGBA8888);
            image.fill(close_friends ? colour_of(0.2, 0.6, 0.2) : colour_of(0.2, 0.3, 0.7));
            // The white square at 80 % opacity is blended over the fill, as a painter would.
            for (int y = 450; y < 510; ++y) {
                // The square spans x 240 to 299 and y 450 to 509, which centres 60 by 60 pixels on
                // the 540 by 960 picture.
                for (int x = 240; x < 300; ++x) {
                    const QColor under = image.pixelColor(x, y);
                    const double a = square.alphaF();
                    // The square's white channels are 1, so its share of the blend is just a. For
                    // the blue fill's red of 0.2 this gives 0.2 * 0.2 + 0.8 = 0.84, stored as 214.
                    // The resulting pixel is opaque.
                    image.setPixelColor(x, y, QColor(to_byte((under.redF() * (1 - a) + a)),
                                                     to_byte((under.greenF() * (1 - a) + a)),
                                                     to_byte((under.blueF() * (1 - a) + a))));
                }
            }
            int error = 0;
            if (write_png(image, path, &error)) {
                print(QStringLiteral("Generated: %1").arg(relative));
            } else {
                print(QStringLiteral("Failed: %1 (error %2)").arg(relative).arg(error));
                status = 1;
            }
        }
    }
    print(QStringLiteral("Done generating story images."));
    return status;
}

}  // namespace placeholder_images
