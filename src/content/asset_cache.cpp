/*
 * Decodes pictures on a small thread pool and brings the results back through a job record that
 * both threads hold. start_load makes the job and its load record, the worker fills the job,
 * collect_finished copies the picture over on a clock frame, and take_loaded hands it out once.
 * The hashes and the set have no lock, so calls that touch them belong on one thread; the worker
 * touches nothing but its job.
 */
#include "content/asset_cache.h"

#include "core/content_loader.h"
#include "core/story_context.h"
#include "platform/platform_context.h"

#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>

#include <atomic>

// Both the load record and the decode task own the job, so clear() can drop the record while a
// worker is still writing into it.
struct AssetCache::Job {
    enum State { Running, Done, Failed };
    std::atomic<int> state{Running};
    QMutex mutex;
    QImage image;
};

namespace {

class DecodeTask : public QRunnable {
public:
    DecodeTask(QString path, std::shared_ptr<AssetCache::Job> job) : _path(std::move(path)), _job(std::move(job)) {}
    void run() override;

private:
    QString _path;
    std::shared_ptr<AssetCache::Job> _job;
};

}  // namespace

AssetCache::AssetCache(QObject* parent) : QObject(parent) {
    _pool.setMaxThreadCount(2);
    if (ContentLoader* loader = StoryContext::content_loader()) {
        connect(loader, &ContentLoader::content_changed, this, &AssetCache::clear);
    }
    if (Clock* clock = PlatformContext::clock()) {
        connect(clock, &Clock::frame, this, [this](double) { collect_finished(); });
    }
}

AssetCache::~AssetCache() { _pool.waitForDone(); }

AssetCache* AssetCache::current() { return PlatformContext::attachment<AssetCache>(OBJECT_NAME); }

QImage AssetCache::decode(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    return image;
}

void DecodeTask::run() {
    QImage image = AssetCache::decode(_path);
    {
        QMutexLocker lock(&_job->mutex);
        _job->image = std::move(image);
    }
    // The state is published last: whoever sees Done also sees the picture.
    _job->state.store(_job->image.isNull() ? AssetCache::Job::Failed : AssetCache::Job::Done, std::memory_order_release);
}

void AssetCache::start_load(const QString& path) {
    // The path stays in _requested after take_loaded and after a failed decode; only clear()
    // removes it. That is what keeps a broken file from being decoded again on each request.
    _requested.insert(path);
    Load load;
    load.job = std::make_shared<Job>();
    _loads.insert(path, load);
    auto* task = new DecodeTask(path, load.job);
    task->setAutoDelete(true);
    _pool.start(task);
}

AssetCache::LoadStatus AssetCache::load_status(const QString& path) const {
    auto it = _loads.find(path);
    return it == _loads.end() ? LoadStatus::None : it->status;
}

QImage AssetCache::take_loaded(const QString& path) {
    auto it = _loads.find(path);
    if (it == _loads.end() || it->status != LoadStatus::Loaded) return {};
    QImage image = it->image;
    // The image is copied out first, because erasing ends the life of the record that the iterator
    // points to.
    _loads.erase(it);
    return image;
}

void AssetCache::collect_finished() {
    for (auto it = _loads.begin(); it != _loads.end(); ++it) {
        if (it->status != LoadStatus::Running) continue;
        // The acquire pairs with the worker's release store, so a state of Done guarantees that
        // the picture is visible here.
        const int state = it->job->state.load(std::memory_order_acquire);
        if (state == Job::Running) continue;
        if (state == Job::Done) {
            QMutexLocker lock(&it->job->mutex);
            it->image = it->job->image;
            it->status = LoadStatus::Loaded;
        } else {
            it->status = LoadStatus::Failed;
        }
        // Gives up this side's share of the job; from here on the status and picture are read from
        // the load record alone.
        it->job.reset();
    }
}

void AssetCache::wait_for_loads() { _pool.waitForDone(); }

void AssetCache::clear() {
    // Decodes still running finish into jobs that nobody reads any more.
    _textures.clear();
    _requested.clear();
    _loads.clear();
}
