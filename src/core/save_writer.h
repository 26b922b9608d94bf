#pragma once

#include "platform/json_record.h"
#include "core/story_record.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The one thread that writes slot files. The GUI thread hands it snapshots (which share
// their parts with the live records); the writer serializes each one and commits it through
// AtomicFile. A snapshot for a slot that is still waiting is replaced by the newer one, so
// when saves come faster than the disk the file always receives a complete, recent state.
// Results are collected for the GUI thread, which is told through `ready` (called on the
// writer thread) and takes them with take_results().
class SaveWriter {
public:
    struct Snapshot {
        json::object meta;
        std::vector<std::pair<std::string, StoryRecord>> records;
    };
    struct Job {
        int slot = 0;
        QString path;
        Snapshot snapshot;
    };
    struct Result {
        int slot = 0;
        QString path;
        bool ok = false;
        QString error;
    };

    explicit SaveWriter(std::function<void()> ready);
    // Writes what is still queued, then stops the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void submit(Job job);
    // Blocks until nothing is queued or being written.
    void wait();
    std::vector<Result> take_results();

    // The slot file's text: meta, then every record, in the one indented form of the files.
    static void serialize(const Snapshot& snapshot, std::string& text);

private:
    void run();

    std::function<void()> _ready;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _queue;
    std::vector<Result> _results;
    bool _busy = false;
    bool _stop = false;
    std::string _text;  // reused by every write
    std::thread _thread;
};
