#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>

class ContentLoader;

// The interface's loaded images and fonts, kept with the content loader they came from (so a
// new engine starts empty). Images are dropped whenever the loader reports changed content.
class UiAssetCache : public QObject {
    Q_OBJECT
public:
    // The cache of the current engine's loader, made (and subscribed to content_changed) on
    // first use; null without an engine.
    static UiAssetCache* instance();

    // The image at a full path, loaded once and kept while it is an image; null otherwise.
    QPixmap image(const QString& path);
    void clear_images() { _images.clear(); }

    // The family of the font file at a full path, registered once; "" when it does not load.
    QString font_family(const QString& path);

private:
    explicit UiAssetCache(ContentLoader* loader);

    QHash<QString, QPixmap> _images;
    QHash<QString, QString> _fonts;
};
