/*
 * Keeps one cache per content loader, as its direct child, so the cache dies with the loader and
 * is found again by searching the children. Images are emptied on content_changed, while font
 * results stay for the cache's whole life.
 */
#include "ui/ui_asset_cache.h"

#include "core/content_loader.h"
#include "engine/engine.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>

UiAssetCache::UiAssetCache(ContentLoader* loader) : QObject(loader) {
    setObjectName(QStringLiteral("UiAssetCache"));
    connect(loader, &ContentLoader::content_changed, this, &UiAssetCache::clear_images);
}

UiAssetCache* UiAssetCache::instance() {
    ContentLoader* loader = Engine::content_loader();
    if (!loader) return nullptr;
    if (auto* found = loader->findChild<UiAssetCache*>(QString(), Qt::FindDirectChildrenOnly)) return found;
    return new UiAssetCache(loader);
}

QPixmap UiAssetCache::image(const QString& path) {
    if (path.isEmpty()) return {};
    auto it = _images.constFind(path);
    if (it != _images.constEnd()) return *it;
    QImageReader reader(path);
    const QImage loaded = reader.read();
    // A failed read is not stored, so the next request for the same path tries the file again.
    if (loaded.isNull()) return {};
    const QPixmap pixmap = QPixmap::fromImage(loaded);
    _images.insert(path, pixmap);
    return pixmap;
}

QString UiAssetCache::font_family(const QString& path) {
    auto it = _fonts.constFind(path);
    if (it != _fonts.constEnd()) return *it;
    QString family;
    if (QFileInfo(path).isFile()) {
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0) {
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) family = families.first();
        }
    }
    // Failures are stored too, as an empty family, so a font file that did not load is not tried
    // again.
    _fonts.insert(path, family);
    return family;
}
