#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <memory>

// The picture store behind AssetContent, attached to the current engine: loaded pictures by
// resolved path, the paths whose background load was requested, and the background loads
// themselves. Decoding runs on the store's own thread pool into QImage; the main thread
// takes finished results once per frame of the engine's clock, so a load counts as running
// until the frame after its decode finished. Emptied on every content_changed of the loader.
class AssetCache : public QObject {
    Q_OBJECT
public:
    static constexpr const char* OBJECT_NAME = "AssetCache";
    enum class LoadStatus { None, Running, Loaded, Failed };

    explicit AssetCache(QObject* parent = nullptr);
    ~AssetCache() override;

    // The current engine's store, made on first use; null without an engine.
    static AssetCache* current();

    bool has_texture(const QString& path) const { return _textures.contains(path); }
    QImage texture(const QString& path) const { return _textures.value(path); }
    void put_texture(const QString& path, const QImage& image) { _textures.insert(path, image); }

    bool is_requested(const QString& path) const { return _requested.contains(path); }
    // Marks the path as requested and starts decoding it off the main thread.
    void start_load(const QString& path);
    LoadStatus load_status(const QString& path) const;
    // The picture of a loaded background load (null image otherwise); the load record goes.
    QImage take_loaded(const QString& path);

    // Moves finished decodes into their final status; runs on every clock frame.
    void collect_finished();
    // Blocks until every started decode has finished (tests, shutdown).
    void wait_for_loads();
    void clear();

    // Reads a picture file, deciding the format from its contents; null when it is not one.
    static QImage decode(const QString& path);

    // One decode shared between the main thread and the worker that runs it.
    struct Job;

private:
    struct Load {
        std::shared_ptr<Job> job;
        LoadStatus status = LoadStatus::Running;
        QImage image;
    };

    QHash<QString, QImage> _textures;
    QSet<QString> _requested;
    QHash<QString, Load> _loads;
    QThreadPool _pool;
};
