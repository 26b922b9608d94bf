/*
 * Writes a generated chat and a minimal configuration into a temporary packaged root once, then
 * plays that chat through a real engine as often as asked. Each reset() builds a new engine over
 * an emptied user root and takes the game state and dialogue manager from it, so it must run
 * before play(). play() then steps that engine to the end of the chat and counts the node entries.
 */
#include "bench_story.h"

#include "synthetic_dialogue.h"

#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/story_context.h"
#include "engine/messaging_focus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {
const QString kChat = QStringLiteral("chats/synthetic");
}

BenchStory::BenchStory(int nodes) {
    const QString dir = _packaged.path() + QStringLiteral("/data/free/povs/deda/chats");
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/synthetic.json"));
    if (f.open(QIODevice::WriteOnly)) f.write(SyntheticDialogue::dialogue_json(nodes));
    QDir().mkpath(_packaged.path() + QStringLiteral("/data/free/config"));
    QFile config(_packaged.path() + QStringLiteral("/data/free/config/protagonists.json"));
    if (config.open(QIODevice::WriteOnly)) config.write(R"({"default_protagonist": "deda", "protagonists": {"deda": {}}})");
}

BenchStory::~BenchStory() = default;

void BenchStory::reset(bool autosave, bool warm_content) {
    // The old engine goes first, so its user folder is not deleted while it is still running.
    _engine.reset();
    QDir(_user.path()).removeRecursively();
    QDir().mkpath(_user.path());
    EngineConfig config;
    config.packaged_root = _packaged.path();
    config.user_root = _user.path();
    config.clock_mode = Clock::Mode::Manual;
    config.load_autosave = false;
    _engine = std::make_unique<Engine>(config);
    _gs = Engine::game_state();
    _dm = Engine::dialogue_manager();
    // Autosaving stays off through the start and the 3,000 variable writes; the caller's choice
    // takes effect only once the set-up is done.
    _gs->autosave_enabled = false;
    _engine->start();
    _gs->set_variable(QStringLiteral("settings:chat_speed"), json::string("extra"));
    for (int i = 0; i < VARIABLES; ++i) _gs->set_variable(QStringLiteral("var_%1").arg(i), i % 7);
    MessagingFocus::register_viewing(kChat);
    _gs->autosave_enabled = autosave;
    if (warm_content) {
        QElapsedTimer timer;
        timer.start();
        if (ContentLoader* loader = StoryContext::content_loader()) loader->load_dialogue_shared(kChat);
        _load_ms = double(timer.nsecsElapsed()) / 1e6;
    }
}

qint64 BenchStory::play() {
    qint64 entries = 0;
    // The lambda holds a reference to the local count, so it must be disconnected before this
    // method returns.
    const auto counter = QObject::connect(_dm, &DialogueManager::node_entered, _dm, [&entries](auto&&...) { ++entries; });
    _dm->start_dialogue(kChat);
    while (_dm->has_active()) {
        const QString before = _dm->get_active_node();
        _dm->choose(0);
        // Nothing here advances the manual clock, so a node that choose(0) cannot leave would
        // otherwise loop forever; the entries counted so far are returned.
        if (_dm->has_active() && _dm->get_active_node() == before) break;  // stuck: not a choice
    }
    QObject::disconnect(counter);
    return entries;
}

qint64 BenchStory::slot_bytes() const { return QFileInfo(GameState::save_path(GameState::DEFAULT_SLOT)).size(); }

qint64 BenchStory::resident_bytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field counts resident pages: 1,200 pages of 4,096 bytes give 4,915,200.
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}
