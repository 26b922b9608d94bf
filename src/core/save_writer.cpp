/*
 * Runs a queue of slot writes on one background thread. submit() places a job under the mutex,
 * run() takes it out, serializes and writes it with the mutex released, then stores a result for
 * take_results(). _wake signals new work or a stop to the thread; _idle signals the end of a write
 * to wait(). The queue, the results and both flags are touched only under _mutex.
 */
#include "core/save_writer.h"

#include "platform/atomic_file.h"

// _thread is declared last, so the mutex, the queue and _text exist before run() uses them.
SaveWriter::SaveWriter(std::function<void()> ready) : _ready(std::move(ready)), _thread([this] { run(); }) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _thread.join();
}

void SaveWriter::submit(Job job) {
    {
        std::lock_guard lock(_mutex);
        bool replaced = false;
        for (Job& waiting : _queue) {
            if (waiting.slot == job.slot && waiting.path == job.path) {
                // The newer job keeps the older one's place in the queue. A job being written has
                // already left the queue, so it is not replaced.
                waiting = std::move(job);
                replaced = true;
                break;
            }
        }
        if (!replaced) _queue.push_back(std::move(job));
    }
    _wake.notify_one();
}

void SaveWriter::wait() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
}

std::vector<SaveWriter::Result> SaveWriter::take_results() {
    std::lock_guard lock(_mutex);
    return std::exchange(_results, {});
}

void SaveWriter::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            if (_queue.empty()) return;  // stopping with nothing left to write
            job = std::move(_queue.front());
            _queue.pop_front();
            // Set under the same lock as the pop; otherwise wait() could see an empty queue before
            // the job is written.
            _busy = true;
        }
        serialize(job.snapshot, _text);
        Result result;
        result.slot = job.slot;
        result.path = job.path;
        // fromRawData() does not copy, so _text must stay unchanged until the write returns.
        result.ok = AtomicFile::write(job.path, QByteArray::fromRawData(_text.data(), qsizetype(_text.size())), &result.error);
        // The snapshot's shared parts are released here, on this thread.
        job = Job();
        {
            std::lock_guard lock(_mutex);
            _results.push_back(std::move(result));
            _busy = false;
        }
        _idle.notify_all();
        if (_ready) _ready();
    }
}

void SaveWriter::serialize(const Snapshot& snapshot, std::string& text) {
    rec::TextWriter out(text);
    out.raw("{");
    out.key("meta", 1);
    out.object(snapshot.meta, 1);
    out.raw(",");
    out.key("data", 1);
    if (snapshot.records.empty()) {
        out.raw("{}");
    } else {
        out.raw("{");
        bool first = true;
        for (const auto& [id, record] : snapshot.records) {
            if (!first) out.raw(",");
            first = false;
            out.key(id, 2);
            record.write(out, 2);
        }
        out.newline(1);
        out.raw("}");
    }
    out.newline(0);
    out.raw("}");
    out.finish();
}
