/*
 * Checks how GameState writes, reads, refuses and replaces its slot files, and how switching,
 * resetting and rewinding treat the records. The fixture builds an engine over a copied chat, and
 * a Trace attached before the start turns collaborator calls and signals into one ordered list
 * that tests compare with the expected sequence. Autosaves may finish in a separate writer, so
 * tests that look at their result call `wait_for_saves()` or send a close event first. Write
 * failures are provoked by an injected error, a file size limit, or a blocked or read-only folder.
 */
#include "core/game_state.h"
#include "core/protagonist_data.h"
#include "platform/atomic_file.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <unistd.h>
#include <sys/resource.h>

namespace {

// An unreadable file and an empty one both compare equal to an empty array, so a test that relies
// on the contents has to make sure they are not empty.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the order of iteration, so comparing the result with a list checks the order of the keys
// as well as their presence.
QStringList keys_of(const json::object& obj) {
    QStringList out;
    for (const auto& kv : obj) out << rec::qs(kv.key());
    return out;
}

// Wires every collaborator of a GameState to a trace of calls, together with its events and
// slot writes, so that tests can read the order of a whole operation.
struct Trace {
    // The callbacks capture `this`, so a Trace must stay at the address where it was built; the
    // fixture holds it through a pointer for that reason.
    explicit Trace(GameState* gs) : gs(gs) {
        auto& c = gs->collaborators();
        // A fixed time makes slot files reproducible byte for byte. 10 March 2024 is a Sunday,
        // which the file stores as weekday 0.
        c.wall_clock = [] { return QDateTime(QDate(2024, 3, 10), QTime(14, 5, 9)); };
        c.save_notifications = [this](const QString& id) {
            calls << "save_notifications:" + id;
            return true;
        };
        c.load_notifications = [this](const QString& id) { calls << "load_notifications:" + id; };
        c.clear_notifications = [this] { calls << "clear_notifications"; };
        c.end_active_dialogue = [this](bool ended) {
            // The flag shows how the dialogue was left: loading and resetting pass true ("ended"),
            // switching protagonists passes false ("open").
            calls << QStringLiteral("end_dialogue:%1").arg(ended ? "ended" : "open");
            // Runs in the middle of the operation being traced, so a test can change the state at
            // the moment the dialogue is ended.
            if (on_end) on_end();
        };
        c.clear_story_runtime = [this] { calls << "clear_story_runtime"; };
        c.unlock_dialogue_auto_start = [this](const QString& id) { calls << "unlock:" + id; };
        QObject::connect(gs, &GameState::branch_save_written, &context,
                         [this](int slot) { calls << QStringLiteral("saved:%1").arg(slot); });
        QObject::connect(gs, &GameState::protagonist_changed, &context,
                         [this](const QString& id) { calls << "protagonist_changed:" + id; });
        // An empty key list is recorded as "state_changed:" and two keys as "state_changed:a,b".
        QObject::connect(gs, &GameState::state_changed, &context, [this](const QStringList& keys) {
            calls << "state_changed:" + keys.join(',');
        });
    }
    GameState* gs;
    // Context of the signal connections, which end when it is destroyed. Tests may hang further
    // connections on it.
    QObject context;
    QStringList calls;
    std::function<void()> on_end;
};

class SavesTest : public ::testing::Test {
protected:
    // Only the content is prepared here. Tests start the engine themselves, so they can first
    // change the configuration or set up the saves folder.
    void SetUp() override { roots.copy_fixture("branching_chat"); }

    // An engine with its state started by hand (no autosave load), traced.
    GameState* start_engine(bool load_autosave = false) {
        // A test that starts a second engine resets the first one beforehand, since the assignment
        // would build the new engine while the old one is still alive.
        engine = roots.make_engine(load_autosave);
        gs = Engine::game_state();
        // Attached between building the engine and starting it, so the calls made during the start
        // are recorded too.
        trace = std::make_unique<Trace>(gs);
        gs->start();
        return gs;
    }
    QString slot_path(int slot) const { return roots.user() + QStringLiteral("/saves/slot_%1.sav").arg(slot); }
    // Records and selection in one string, so "nothing changed" can be checked with a single
    // comparison.
    std::string dump() const { return rec::write_compact(gs->records()) + "|" + rec::str(gs->current_protagonist_id); }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    GameState* gs = nullptr;
    std::unique_ptr<Trace> trace;
};

TEST_F(SavesTest, SlotFileShape) {
    start_engine();
    gs->set_variable("trust", 2.5);
    ASSERT_TRUE(gs->save_game(1));
    const QByteArray bytes = read_file(slot_path(1));
    // Parsing would hide the layout, so the raw bytes are checked first: tab indentation, and meta
    // ahead of data.
    EXPECT_TRUE(bytes.startsWith("{\n\t\"meta\": {\n\t\t\"version\": \"0.2.0\",\n\t\t\"timestamp\": {\n\t\t\t\"year\": 2024,"))
        << bytes.left(200).constData();
    const json::object top = rec::parse_object(std::string_view(bytes.constData(), size_t(bytes.size())));
    EXPECT_EQ(keys_of(top), (QStringList{"meta", "data"}));
    EXPECT_EQ(rec::write_compact(top.at("meta")),
              R"({"version":"0.2.0","timestamp":{"year":2024,"month":3,"day":10,"weekday":0,"hour":14,"minute":5,)"
              R"("second":9,"dst":false},"slot":1,"protagonist_id":"deda"})");
    // Both protagonists have a record in the file although only "deda" has been played.
    EXPECT_EQ(keys_of(top.at("data").as_object()), (QStringList{"deda", "lia"}));
    EXPECT_EQ(top.at("data"), json::value(gs->records()));
    // The writer's own form: tabs, order kept, shortest numbers.
    EXPECT_EQ(bytes.toStdString(), rec::write(top));
    EXPECT_TRUE(bytes.contains("\"trust\": 2.5"));
}

// Fills the records of two protagonists, saves, then disturbs the live state so that the load has
// something to undo in both.
TEST_F(SavesTest, RoundTripOfSeveralProtagonists) {
    start_engine();
    gs->set_variable("relation:vivav:trust", 3);
    gs->set_variable("gallery_collected:pic", true);
    gs->mark_node_completed("chats/branching", "start");
    gs->set_dialogue_session("chats/branching", "start", false, 1);
    gs->save_checkpoint("chats/branching", "start");
    gs->set_game_time("09:30");
    gs->switch_protagonist("lia");
    gs->set_variable("note", "a \"quoted\"\ttext ✓");
    gs->set_game_time("23:00");
    // Setting a time earlier than the current one counts as passing midnight. From 08:00 to 23:00
    // the day stays 0, and from 23:00 to 01:00 it becomes 1, the value expected after the load.
    gs->set_game_time("01:00");
    ASSERT_TRUE(gs->save_game(2));
    // A copy, not a reference: the changes below alter the live records and must not reach the
    // expected values.
    const json::object saved = gs->records();

    gs->switch_protagonist("deda");
    gs->set_variable("later", true);
    gs->reset_protagonist_narrative();
    trace->calls.clear();
    ASSERT_TRUE(gs->load_game(2));

    EXPECT_EQ(gs->current_protagonist_id, "lia");
    EXPECT_EQ(gs->current_game_time, "01:00");
    EXPECT_EQ(gs->get_narrative_day(), 1);
    // Keys are compared before values, so the lookups with `at()` below find each one, and a
    // mismatch is reported with its protagonist and field.
    ASSERT_EQ(keys_of(gs->records()), keys_of(saved));
    for (const auto& kv : saved) {
        const json::object& before = kv.value().as_object();
        const json::object& after = gs->records().at(kv.key()).as_object();
        ASSERT_EQ(keys_of(after), keys_of(before));
        for (const auto& field : before) {
            EXPECT_EQ(after.at(field.key()), field.value()) << kv.key() << "/" << field.key();
        }
    }
    // Loading ends the runtime first, then installs and announces the loaded protagonist.
    EXPECT_EQ(trace->calls, (QStringList{"end_dialogue:ended", "clear_story_runtime", "clear_notifications",
                                         "load_notifications:lia", "protagonist_changed:lia", "state_changed:"}));
}

// Ending a dialogue writes its session. This must happen while the old records are still in place,
// otherwise the old session would end up in the state just loaded.
TEST_F(SavesTest, LoadEndsTheRunningDialogueIntoTheOldRecords) {
    start_engine();
    gs->save_game(1);
    gs->mark_node_completed("chats/branching", "start");
    gs->mark_node_completed("chats/branching", "cp1");
    // Stands in for a dialogue that records its last position when told to end. It is set after
    // slot 1 was saved, so it fires during the load only.
    trace->on_end = [this] { gs->set_dialogue_session("chats/branching", "cp1", true); };
    ASSERT_TRUE(gs->load_game(1));
    // The end wrote the old state into the autosave slot; the loaded state does not have it.
    const json::object slot0 = rec::parse_object(read_file(slot_path(0)).toStdString());
    const json::object& old = slot0.at("data").at("deda").as_object();
    EXPECT_EQ(rec::write_compact(old.at("dialogue_sessions")), R"({"chats/branching":{"node":"cp1","ended":true}})");
    EXPECT_TRUE(gs->get_dialogue_session("chats/branching").empty());
    EXPECT_FALSE(gs->is_node_completed("chats/branching", "start"));
}

// A refused load must leave records, selection and runtime alone, so the file has to be judged
// before the dialogue is ended or the notifications are cleared.
TEST_F(SavesTest, RefusedLoadsChangeNothing) {
    struct Case {
        const char* name;
        QByteArray text;  // null: no file
        QtMsgType severity;
        QString message;
    };
    // A missing or empty file is an ordinary unused slot and is refused silently; the others log
    // one line. The data map of the "version" case is one that loads by hand when no version is
    // given, so the version alone causes that refusal.
    const std::vector<Case> cases = {
        {"missing", QByteArray(), QtDebugMsg, ""},
        {"empty", "", QtDebugMsg, ""},
        {"corrupt", "{\"meta\": ", QtCriticalMsg, "GameState: save file corrupt: "},
        {"array", "[1, 2]", QtCriticalMsg, "GameState: save file has invalid top-level shape — discarding"},
        {"version", R"({"meta": {"version": "0.1.0"}, "data": {}})", QtWarningMsg,
         "GameState: save version 0.1.0 != 0.2.0 — discarding"},
        {"data", R"({"meta": {"version": "0.2.0"}, "data": [1]})", QtCriticalMsg,
         "GameState: save 'data' is not a Dictionary — discarding"},
    };
    start_engine();
    gs->set_variable("x", 1);
    const std::string before = dump();
    for (const auto& c : cases) {
        QFile::remove(slot_path(1));
        // A null text leaves the slot missing, while "" is empty but not null and creates a file
        // of zero bytes.
        if (!c.text.isNull()) roots.write_user("saves/slot_1.sav", c.text);
        trace->calls.clear();
        // A new capture for each case, so the count of one line below covers this load alone.
        LogCapture log;
        EXPECT_FALSE(gs->load_game(1)) << c.name;
        EXPECT_EQ(dump(), before) << c.name;
        EXPECT_TRUE(trace->calls.isEmpty()) << c.name << ": " << trace->calls.join(' ').toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(log.lines().isEmpty()) << c.name;
        } else {
            ASSERT_EQ(log.lines().size(), 1) << c.name;
            EXPECT_EQ(log.lines()[0].type, c.severity) << c.name;
            // Only the beginning is compared, because the message about a corrupt file goes on
            // with details such as the path.
            EXPECT_TRUE(log.lines()[0].text.startsWith(c.message)) << log.lines()[0].text.toStdString();
        }
    }
}

TEST_F(SavesTest, CorruptMessageNamesTheFullPath) {
    start_engine();
    roots.write_user("saves/slot_2.sav", "nope");
    LogCapture log;
    EXPECT_FALSE(gs->load_game(2));
    EXPECT_TRUE(log.contains("GameState: save file corrupt: " + QDir(roots.user()).absoluteFilePath("saves/slot_2.sav")));
    EXPECT_FALSE(log.contains("delete"));  // the file is kept, never deleted
}

TEST_F(SavesTest, LegacyAndVersionlessFilesLoad) {
    start_engine();
    // The older shape has no meta or data level: the top level is the map of protagonists itself.
    // With no selection stored, the first key wins, here "lia" although "deda" is present too.
    roots.write_user("saves/slot_1.sav", R"({"lia": {"variables": {"x": 1}, "game_time": ""}, "deda": {}})");
    ASSERT_TRUE(gs->load_game(1));
    EXPECT_EQ(gs->current_protagonist_id, "lia");
    // An empty stored time falls back to the start of the day.
    EXPECT_EQ(gs->current_game_time, "08:00");
    EXPECT_EQ(gs->get_variable("x"), json::value(1));
    // The stored record has two fields; loading fills in the rest, so later code finds all twelve.
    EXPECT_EQ(keys_of(gs->get_current_data()).size(), 12);
    EXPECT_EQ(rec::write_compact(gs->get_save_info(1)), R"({"version":"legacy","timestamp":{},"slot":1,"protagonist_id":""})");

    // A meta without a version is accepted. One bad record is skipped with a log line and does not
    // cause the whole file to be refused.
    roots.write_user("saves/slot_2.sav", R"({"meta": {"protagonist_id": "ghost"}, "data": {"deda": {}, "bad": 3}})");
    LogCapture log;
    ASSERT_TRUE(gs->load_game(2));
    EXPECT_EQ(gs->current_protagonist_id, "deda");  // the saved one has no record: the first
    // A load replaces the map of protagonists and does not merge into it: "lia" from the previous
    // file is gone.
    EXPECT_EQ(gs->protagonist_ids(), QStringList{"deda"});
    EXPECT_TRUE(log.contains("GameState: save record of 'bad' is not a map — skipped"));
    // The info shows the stored meta as it stands, even when it names a protagonist the load could
    // not select.
    EXPECT_EQ(rec::write_compact(gs->get_save_info(2)), R"({"protagonist_id":"ghost"})");

    // A data map without any protagonist loads by hand and leaves none selected.
    roots.write_user("saves/slot_2.sav", R"({"meta": {}, "data": {}})");
    ASSERT_TRUE(gs->load_game(2));
    EXPECT_EQ(gs->current_protagonist_id, "");
    // With nobody selected there is no record to read, so the caller's fallback of 7 comes back.
    EXPECT_EQ(gs->get_variable("x", 7), json::value(7));
}

// Slot info is an empty object for a file that is missing, empty, broken or valid JSON of another
// type. Deleting returns true only if something was removed.
TEST_F(SavesTest, SaveInfoAndDeletion) {
    start_engine();
    roots.write_user("saves/slot_1.sav", "");
    EXPECT_TRUE(gs->get_save_info(1).empty());
    roots.write_user("saves/slot_1.sav", "{oops");
    EXPECT_TRUE(gs->get_save_info(1).empty());
    // Valid JSON, but a string and not an object, so it carries no meta to report.
    roots.write_user("saves/slot_1.sav", "\"text\"");
    EXPECT_TRUE(gs->get_save_info(1).empty());
    EXPECT_TRUE(gs->get_save_info(2).empty());
    gs->save_game(2);
    EXPECT_EQ(rec::text(gs->get_save_info(2), "protagonist_id"), "deda");
    EXPECT_EQ(rec::integer(gs->get_save_info(2), "slot"), 2);

    EXPECT_FALSE(gs->delete_save_slot(5));
    EXPECT_TRUE(gs->delete_save_slot(2));
    EXPECT_FALSE(QFile::exists(slot_path(2)));
    EXPECT_FALSE(gs->delete_save_slot(2));
    EXPECT_TRUE(gs->delete_all_save_slots());  // slots 0 and 1 existed
    EXPECT_FALSE(gs->delete_all_save_slots());
    EXPECT_FALSE(QFile::exists(slot_path(0)));
}

// The new slot must replace the old one only when it has been written completely, so a write that
// breaks off costs nothing already saved.
TEST_F(SavesTest, FailedWriteLeavesTheOldSlotIntact) {
    start_engine();
    ASSERT_TRUE(gs->save_game(1));
    const QByteArray old = read_file(slot_path(1));
    // 64 KiB of text makes the new slot larger than the limit below, which is the old size plus 16
    // bytes.
    gs->set_variable("big", json::string(64 * 1024, 'x'));

    // Files may not grow past the old slot's size: the new, larger slot cannot be written.
    struct rlimit saved_limit {};
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write returns an error that the code under test can handle.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_limit;
    small.rlim_cur = rlim_t(old.size() + 16);
    setrlimit(RLIMIT_FSIZE, &small);
    trace->calls.clear();
    LogCapture log;
    const bool written = gs->save_game(1);
    // The limit applies to the whole process, including the test's own output, so it is lifted
    // before the first check. No ASSERT may stand in between, as it would return early with the
    // limit still set.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_TRUE(log.contains("GameState: failed to open save file"));
    EXPECT_FALSE(trace->calls.contains("saved:1"));
    EXPECT_EQ(read_file(slot_path(1)), old);
    // Slot 0 comes from the start. The exact listing also shows that no partial file is left
    // behind.
    EXPECT_EQ(QDir(roots.user() + "/saves").entryList(QDir::Files), (QStringList{"slot_0.sav", "slot_1.sav"}));

    // A saves folder that cannot be made is reported the same way.
    QDir(roots.user() + "/saves").removeRecursively();
    roots.write_user("saves", "a file in the way");
    LogCapture log2;
    // Here `autosave()` itself returns false, unlike a failure that happens only once the writer
    // is at work, where it has already returned true.
    EXPECT_FALSE(gs->autosave());
    EXPECT_TRUE(log2.contains("GameState: failed to open save file"));
}

// A failed save or autosave reports the system's reason each time, leaves the old slot byte
// for byte, and the next save tries again.
TEST_F(SavesTest, FailedSavesReportTheSystemReasonAndLaterSavesRetry) {
    start_engine();
    ASSERT_TRUE(gs->save_game(0));
    const QByteArray old = read_file(slot_path(0));
    QObject context;
    QStringList failures;
    QObject::connect(gs, &GameState::save_failed, &context,
                     [&](int slot, const QString& reason) { failures << QStringLiteral("%1:%2").arg(slot).arg(reason); });
    gs->set_variable("x", 2);
    trace->calls.clear();
    // An autosave is written by the save writer: its failure is told once the write is over.
    {
        // The injected error lasts until the end of the block, so the wait for the writer must
        // happen inside it. Otherwise the write could run after the fault has been lifted.
        AtomicFile::FaultForTests full_disk(ENOSPC);
        LogCapture log;
        gs->autosave();
        gs->wait_for_saves();
        EXPECT_EQ(gs->last_save_error(), "No space left on device");
        // The direct save fails with the same reason and is reported on its own, which is why "No
        // space left on device" is expected twice in `failures`.
        EXPECT_FALSE(gs->save_game(0));
        EXPECT_TRUE(log.contains(slot_path(0) + ": No space left on device"));
    }
    {
        AtomicFile::FaultForTests read_only(EROFS);
        gs->autosave();
        gs->wait_for_saves();
        EXPECT_EQ(gs->last_save_error(), "Read-only file system");
    }
    EXPECT_EQ(failures, (QStringList{"0:No space left on device", "0:No space left on device", "0:Read-only file system"}));
    EXPECT_FALSE(trace->calls.contains("saved:0"));
    EXPECT_EQ(read_file(slot_path(0)), old);
    EXPECT_EQ(QDir(roots.user() + "/saves").entryList(QDir::Files), (QStringList{"slot_0.sav"}));

    EXPECT_TRUE(gs->autosave());  // the retry succeeds once the disk has room again
    gs->wait_for_saves();
    // A successful write clears the last error, so a caller does not go on showing an old failure.
    EXPECT_TRUE(gs->last_save_error().isEmpty());
    EXPECT_TRUE(trace->calls.contains("saved:0"));
    // The file now holds x = 2, which none of the failed attempts managed to store.
    EXPECT_NE(read_file(slot_path(0)), old);

    // A real read-only saves folder (the superuser writes into it anyway: nothing to see then).
    const QByteArray saves = QFile::encodeName(roots.user() + "/saves");
    const QByteArray written = read_file(slot_path(0));
    // Without write permission on the folder no file can be created or renamed in it. The mode is
    // put back at the end, since removing the folder's contents needs that permission as well.
    ASSERT_EQ(::chmod(saves.constData(), 0555), 0);
    if (::access(saves.constData(), W_OK) != 0) {
        // The earlier three failures are dropped, so the list compared below holds this one alone.
        failures.clear();
        gs->set_variable("x", 3);
        gs->autosave();
        gs->wait_for_saves();
        EXPECT_EQ(failures, QStringList{"0:Permission denied"});
        EXPECT_EQ(read_file(slot_path(0)), written);
    }
    ::chmod(saves.constData(), 0755);
}

// The per-user saves folder may be a link to a folder elsewhere (a player's own choice).
TEST_F(SavesTest, SavesFolderMayBeALinkOutOfTheUserFolder) {
    QTemporaryDir elsewhere;
    // The link is made before the engine starts, because the start writes slot 0 and would create
    // an ordinary folder under that name.
    ASSERT_TRUE(QFile::link(elsewhere.path(), roots.user() + "/saves"));
    start_engine();
    gs->set_variable("x", 5);
    ASSERT_TRUE(gs->autosave());
    gs->wait_for_saves();
    EXPECT_TRUE(QFile::exists(elsewhere.path() + "/slot_0.sav"));
    // Changing x after the save proves that the load reads through the link: 5 comes from the
    // file, 6 would be the leftover live value.
    gs->set_variable("x", 6);
    ASSERT_TRUE(gs->load_game(0));
    EXPECT_EQ(gs->get_variable("x"), json::value(5));
}

// Runs two engines one after the other over the same folders, as quitting and starting the game
// again would.
TEST_F(SavesTest, StartUpLoadsTheAutosave) {
    {
        start_engine(true);
        gs->set_variable("x", 41);
        // No explicit save is needed, since switching writes slot 0 both before and after the
        // change. The file therefore has x = 41 for "deda" and "lia" as the selection.
        gs->switch_protagonist("lia");
    }
    // The first engine must be gone before the second is built; the folders belong to the fixture
    // and stay.
    engine.reset();
    start_engine(true);
    EXPECT_EQ(gs->current_protagonist_id, "lia");
    gs->switch_protagonist("deda");
    EXPECT_EQ(gs->get_variable("x"), json::value(41));
    EXPECT_FALSE(trace->calls.contains("unlock:chats/branching"));
    // The story start runs one frame after the state has started, so its absence means something
    // only once that frame has passed.
    Engine::clock()->advance(Clock::FRAME_MS);
    EXPECT_FALSE(trace->calls.contains("unlock:chats/branching"));  // no story start after a load
}

TEST_F(SavesTest, FreshStartSwitchesToTheDefaultAndRunsTheStoryStart) {
    start_engine(true);
    EXPECT_EQ(gs->current_protagonist_id, "deda");
    // Nobody was selected before, so the sequence begins without the save of an outgoing
    // protagonist that an ordinary switch has. The single "saved:0" stores the new selection.
    EXPECT_EQ(trace->calls, (QStringList{"end_dialogue:open", "clear_story_runtime", "clear_notifications",
                                         "load_notifications:deda", "protagonist_changed:deda", "state_changed:",
                                         "saved:0", "save_notifications:deda"}));
    EXPECT_TRUE(QFile::exists(slot_path(0)));
    // Starting the story is put off to the next frame. Only then is the chat unlocked and entered
    // as the main chat of the timeline.
    Engine::clock()->advance(Clock::FRAME_MS);
    EXPECT_TRUE(trace->calls.contains("unlock:chats/branching"));
    EXPECT_EQ(gs->get_variable("timeline:main_chat"), json::value("chats/branching"));
}

TEST_F(SavesTest, FreshStartWithoutDefaultSelectsNone) {
    // Replaces the fixture's configuration before the engine is built. Two protagonists without a
    // default leave the choice open.
    roots.write_packaged("data/free/config/protagonists.json", R"({"protagonists": {"a": {}, "b": {}}})");
    start_engine(true);
    EXPECT_EQ(gs->current_protagonist_id, "");
    EXPECT_EQ(gs->protagonist_ids(), (QStringList{"a", "b"}));
    // With nobody selected nothing is written, so the next start is a fresh one again.
    EXPECT_FALSE(QFile::exists(slot_path(0)));
}

TEST_F(SavesTest, RefusedAutosaveIsKeptAside) {
    // Unreadable text, a foreign version, and a well-formed file without protagonists. The last
    // one is accepted when loaded by hand but refused at start-up, where the default protagonist
    // has to be selected instead.
    const std::vector<QByteArray> refused = {
        "{broken",
        R"({"meta": {"version": "9.9.9"}, "data": {"deda": {}}})",
        R"({"meta": {"version": "0.2.0", "protagonist_id": ""}, "data": {}})",
    };
    for (const auto& text : refused) {
        // Each text gets its own folders, so the first file set aside is named ".refused" and not
        // one of the numbered names.
        TestRoots r;
        r.copy_fixture("branching_chat");
        r.write_user("saves/slot_0.sav", text);
        auto e = r.make_engine(true);
        LogCapture log;
        Engine::game_state()->start();
        const QString path = r.user() + "/saves/slot_0.sav";
        EXPECT_EQ(read_file(path + ".refused"), text);
        EXPECT_TRUE(log.contains("GameState: unusable save file kept as " + path + ".refused")) << text.constData();
        EXPECT_EQ(Engine::game_state()->current_protagonist_id, "deda") << text.constData();
        // The version read back shows that the fresh start has written a new, usable file in the
        // slot.
        EXPECT_EQ(rec::text(Engine::game_state()->get_save_info(0), "version"), "0.2.0");
        // A second refusal does not replace the first one kept aside.
        r.write_user("saves/slot_0.sav", "again broken");
        // Starting the same state again reads slot 0 once more and meets the second unusable file.
        Engine::game_state()->start();
        EXPECT_EQ(read_file(path + ".refused"), text);
        EXPECT_EQ(read_file(path + ".refused.1"), "again broken");
    }
}

// The outgoing protagonist is stored while still selected, then the runtime is cleared and the new
// one installed and announced. The second save records the new selection, so a restart comes back
// to "lia".
TEST_F(SavesTest, SwitchOrderAndWhatItKeeps) {
    start_engine();
    gs->set_variable("settings:wallpaper_asset", "player_choice");
    gs->set_game_time("10:15");
    trace->calls.clear();
    gs->switch_protagonist("lia");
    EXPECT_EQ(trace->calls, (QStringList{"saved:0", "save_notifications:deda", "end_dialogue:open",
                                         "clear_story_runtime", "clear_notifications", "load_notifications:lia",
                                         "protagonist_changed:lia", "state_changed:", "saved:0",
                                         "save_notifications:lia"}));
    // Each record has its own time: "lia" begins at 08:00 and does not take over 10:15 from
    // "deda".
    EXPECT_EQ(gs->current_game_time, "08:00");
    EXPECT_EQ(gs->get_variable("settings:wallpaper_asset"), json::value("wall_lia"));
    gs->set_game_time("20:00");

    trace->calls.clear();
    // Switching to the protagonist already selected does nothing at all, not even a save.
    gs->switch_protagonist("lia");
    EXPECT_TRUE(trace->calls.isEmpty());

    gs->switch_protagonist("deda");
    EXPECT_EQ(gs->current_game_time, "10:15");
    // The protagonist's wallpaper replaces the player's choice on every switch.
    EXPECT_EQ(gs->get_variable("settings:wallpaper_asset"), json::value("wall_deda"));
    // The time of "lia" is read from her stored record, since `current_game_time` now belongs to
    // "deda".
    EXPECT_EQ(rec::text(gs->records().at("lia").as_object(), "game_time"), "20:00");

    // An unknown id is not refused: it gets a new record at the end of the list, with five
    // starting variables.
    gs->switch_protagonist("newcomer");
    EXPECT_EQ(gs->protagonist_ids(), (QStringList{"deda", "lia", "newcomer"}));
    EXPECT_EQ(keys_of(rec::object(gs->get_current_data(), "variables")).size(), 5);
}

TEST_F(SavesTest, NarrativeResetKeepsSettingsAndOptionallyTheGallery) {
    // The second round does not load the autosave left by the first, so both begin from a new
    // state.
    for (const bool clear_gallery : {false, true}) {
        start_engine();
        gs->set_variable("settings:chat_speed", "fast");
        gs->set_variable("gallery_collected:pic", true);
        gs->set_variable("gallery_unlocked:item", true);
        gs->set_variable("gallery_source:pic", "chat");
        gs->set_variable("social_post_liked", json::object{{"p1", true}});
        gs->set_game_time("22:00");
        // Going back from 22:00 to 07:00 moves the narrative day to 1, so the 0 expected after the
        // reset is a real change.
        gs->set_game_time("07:00");
        gs->mark_node_completed("chats/branching", "start");
        gs->save_checkpoint("chats/branching", "start");
        // Work due on the next frame and writes still in progress are finished before the trace is
        // cleared. The "saved:0" and "unlock" found later then belong to the reset.
        Engine::clock()->advance(Clock::FRAME_MS);
        gs->wait_for_saves();
        trace->calls.clear();

        EXPECT_TRUE(gs->reset_protagonist_narrative(clear_gallery));
        // The new story is committed to the slot before it replaces the live one.
        EXPECT_EQ(trace->calls, (QStringList{"saved:0", "end_dialogue:ended", "clear_story_runtime", "clear_notifications",
                                             "save_notifications:deda", "state_changed:"}));
        const json::object& r = gs->get_current_data();
        EXPECT_EQ(gs->get_variable("settings:chat_speed"), json::value("fast"));
        EXPECT_EQ(gs->get_variable("social_post_liked"), json::value(json::object()));
        // Starting variables are set up again, so messaging is unlocked as in a new story.
        EXPECT_EQ(gs->get_variable("app_unlocked:messaging"), json::value(true));
        EXPECT_EQ(gs->current_game_time, "08:00");
        EXPECT_EQ(rec::text(r, "game_time"), "08:00");
        EXPECT_EQ(gs->get_narrative_day(), 0);
        EXPECT_TRUE(rec::array(r, "checkpoints").empty());
        EXPECT_TRUE(rec::array(r, "history").empty());
        EXPECT_TRUE(rec::object(r, "completed_nodes").empty());
        EXPECT_TRUE(gs->get_timeline_discovered().empty());
        // The gallery variables are missing exactly when the gallery was to be cleared; with false
        // they must still be there. The persistent memory checked below follows the same rule.
        EXPECT_EQ(gs->get_variable("gallery_collected:pic").is_null(), clear_gallery);
        EXPECT_EQ(gs->get_variable("gallery_unlocked:item").is_null(), clear_gallery);
        EXPECT_EQ(gs->get_variable("gallery_source:pic").is_null(), clear_gallery);
        EXPECT_EQ(rec::object(rec::object(r, "persistent"), "gallery_collected").empty(), clear_gallery);

        // A reset runs the story start again, one frame later, just as a fresh start does.
        Engine::clock()->advance(Clock::FRAME_MS);
        EXPECT_TRUE(trace->calls.contains("unlock:chats/branching"));
        trace.reset();
        engine.reset();
    }
}

// The reset writes the new story before touching the live one, so a failed write leaves both the
// file and the running game as they were.
TEST_F(SavesTest, NarrativeResetThatCannotBeWrittenChangesNothing) {
    start_engine();
    gs->set_variable("story_flag", true);
    gs->mark_node_completed("chats/branching", "start");
    ASSERT_TRUE(gs->autosave());
    // The writer must be finished before the slot is read for comparison, and before the size
    // limit comes into force, or this autosave could fail in place of the reset.
    gs->wait_for_saves();
    const QByteArray slot_before = read_file(slot_path(0));
    const std::string state_before = dump();
    trace->calls.clear();

    // No file may grow past a few bytes: the new slot cannot be written.
    struct rlimit saved_limit {};
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_limit;
    // Sixteen bytes do not even hold the opening of a slot file, so any write of the slot fails.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    LogCapture log;
    const bool reset = gs->reset_protagonist_narrative(false);
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(reset);
    EXPECT_FALSE(gs->last_save_error().isEmpty());
    EXPECT_TRUE(log.contains("GameState: narrative reset not written, nothing changed"));
    EXPECT_EQ(dump(), state_before);
    EXPECT_EQ(read_file(slot_path(0)), slot_before);
    // Not even "end_dialogue" was called: a reset that cannot be stored does not interrupt the
    // dialogue.
    EXPECT_TRUE(trace->calls.isEmpty()) << qPrintable(trace->calls.join(' '));
    EXPECT_TRUE(gs->is_node_completed("chats/branching", "start"));
}

TEST_F(SavesTest, WindowCloseAutosaves) {
    start_engine();
    // Slot 0 exists since the start, so it is removed; otherwise finding it below would prove
    // nothing.
    QFile::remove(slot_path(0));
    QWindow window;
    QCloseEvent close;
    // The window is never handed to the engine. `sendEvent` returns after the event has been
    // handled, so the file must exist without further waiting.
    QCoreApplication::sendEvent(&window, &close);
    EXPECT_TRUE(QFile::exists(slot_path(0)));
}

}  // namespace

// A slot written by an earlier build of the game (two protagonists, checkpoints with and
// without options, history with a group index, sessions, choices, offsets, gallery and
// timeline memory, escaped text) loads and is written again byte for byte.
TEST_F(SavesTest, EarlierSlotFileLoadsAndSavesUnchanged) {
    start_engine();
    const QByteArray earlier = read_file(fixture_path("saves/slot_1.sav"));
    // An unreadable fixture would come back as empty bytes, so this stops the test with a clear
    // cause.
    ASSERT_FALSE(earlier.isEmpty());
    roots.write_user("saves/slot_1.sav", earlier);
    ASSERT_TRUE(gs->load_game(1));
    EXPECT_EQ(gs->current_protagonist_id, "deda");
    EXPECT_EQ(gs->get_checkpoints().size(), 3u);
    // Saving stamps the slot number and the time anew. The bytes can match only because the same
    // slot is used and the Trace supplies a fixed time.
    ASSERT_TRUE(gs->save_game(1));
    EXPECT_EQ(read_file(slot_path(1)), earlier);
}

TEST_F(SavesTest, NodeEntriesAreWrittenAsTheirRecordsAndReadBackUnchanged) {
    start_engine();
    // Entries made here (with and without a group index, several dialogues, sessions
    // updated in place and rebuilt) next to the ones read from an earlier file.
    roots.write_user("saves/slot_1.sav", read_file(fixture_path("saves/slot_1.sav")));
    ASSERT_TRUE(gs->load_game(1));
    gs->mark_node_completed("chats/a", "n1");
    // The group index 3 goes into the session and not into the history: the expected entry for n2
    // has no "g". Marking n3 as completed with group 0 does store "g":0, so zero counts as an
    // index.
    gs->record_node_entry("chats/a", "n2", 3);
    gs->record_node_entry("chats/b", "n1");
    gs->mark_node_completed("chats/a", "n3", 0);
    gs->set_dialogue_session("chats/a", "n3", true);
    gs->save_checkpoint("chats/a", "n3");
    // Entering a node moves the session along: it was ended at n3 and is now expected at n4, open,
    // with group index 1.
    gs->record_node_entry("chats/a", "n4", 1);
    ASSERT_TRUE(gs->save_game(1));
    const QByteArray written = read_file(slot_path(1));
    // The writer's text is the one the record writer gives the file's own records.
    std::string error;
    const json::value parsed = rec::parse(std::string_view(written.constData(), size_t(written.size())), &error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(written.toStdString(), rec::write(parsed));
    const json::array& history = rec::array(rec::object(rec::object(parsed.as_object(), "data"), "deda"), "history");
    ASSERT_GE(history.size(), 5u);
    // The entries from the earlier file come first, so only the last five are the ones made above.
    const size_t first = history.size() - 5;
    const qint64 seq = rec::integer(history[first].as_object(), "seq");
    // The percent sign marks the place of the sequence number, which depends on the loaded file.
    // Numbers run on without gaps across dialogues: if the first is 12, the five are 12 to 16.
    const std::vector<std::string> made = {
        R"({"d":"chats/a","n":"n1","seq":%})", R"({"d":"chats/a","n":"n2","seq":%})", R"({"d":"chats/b","n":"n1","seq":%})",
        R"({"d":"chats/a","n":"n3","seq":%,"g":0})", R"({"d":"chats/a","n":"n4","seq":%})"};
    for (size_t i = 0; i < made.size(); ++i) {
        std::string expected = made[i];
        expected.replace(expected.find('%'), 1, std::to_string(seq + qint64(i)));
        EXPECT_EQ(rec::write_compact(history[first + i]), expected);
    }
    EXPECT_EQ(rec::write_compact(gs->get_dialogue_session("chats/a")), R"({"node":"n4","ended":false,"group_index":1})");
    // Loading and saving once more must give the same bytes, so nothing is lost or reordered on
    // the way through memory.
    ASSERT_TRUE(gs->load_game(1));
    ASSERT_TRUE(gs->save_game(1));
    EXPECT_EQ(read_file(slot_path(1)), written);
}

// ------------------------------------------------------------------ snapshots and the writer

TEST_F(SavesTest, CheckpointsStayAsTakenThroughChangesASaveAndALoad) {
    start_engine();
    gs->set_variable("trust", 1);
    gs->set_variable("list", json::array{1, 2});
    gs->mark_node_completed("chats/branching", "start");
    gs->set_dialogue_session("chats/branching", "start", false);
    gs->save_checkpoint("chats/branching", "start");
    // Kept as text, so it cannot change along with the records it was taken from.
    const std::string taken = rec::write_compact(gs->get_checkpoints().at(0));

    // Everything a checkpoint holds changes after it.
    gs->set_variable("trust", 5);
    gs->set_variable("list", json::array{1, 2, 3});
    gs->set_variable("later", true);
    gs->mark_node_completed("chats/branching", "cp1");
    gs->set_dialogue_session("chats/branching", "cp1", false, 2);
    gs->set_choice_taken("chats/branching", "ask", "left");
    gs->set_global_offset("social", 4);
    EXPECT_EQ(rec::write_compact(gs->get_checkpoints().at(0)), taken);

    ASSERT_TRUE(gs->save_game(1));
    gs->set_variable("trust", 7);
    ASSERT_TRUE(gs->load_game(1));
    // Copied out of the records, because the rewinds below alter the state this entry lives in.
    const json::object loaded = gs->get_checkpoints().at(0).as_object();
    EXPECT_EQ(rec::integer(rec::object(loaded, "variables"), "trust"), 1);
    EXPECT_EQ(rec::write_compact(rec::object(loaded, "completed_nodes")), R"({"chats/branching":["start"]})");
    EXPECT_FALSE(rec::object(loaded, "variables").contains("later"));

    // A rewind restores it, and what changes after the rewind does not reach it either.
    gs->save_checkpoint("chats/branching", "cp1");
    ASSERT_FALSE(gs->rewind_to_checkpoint(0).empty());
    EXPECT_EQ(rec::to_integer(gs->get_variable("trust")), 1);
    // A rewind replaces the variables and does not merge them: "later" did not exist at the
    // checkpoint, so it must disappear.
    EXPECT_TRUE(gs->get_variable("later").is_null());
    EXPECT_FALSE(gs->is_node_completed("chats/branching", "cp1"));
    // If the rewind had handed out the checkpoint's own data, these two changes would alter it,
    // and the second rewind would give 9 in place of 1.
    gs->set_variable("trust", 9);
    gs->mark_node_completed("chats/branching", "left");
    EXPECT_EQ(rec::write_compact(gs->get_checkpoints().at(0)), rec::write_compact(loaded));
    ASSERT_FALSE(gs->rewind_to_checkpoint(0).empty());
    EXPECT_EQ(rec::to_integer(gs->get_variable("trust")), 1);
    EXPECT_EQ(gs->get_completed_node_ids("chats/branching"), QStringList{"start"});
}

// Requests autosaves faster than they need to reach the disk. Only the final file is checked, so
// the test makes no demand on what happens to the states in between.
TEST_F(SavesTest, ABurstOfAutosavesLeavesTheNewestStateInTheFile) {
    start_engine();
    for (int i = 0; i < 300; ++i) {
        gs->set_variable("n", i);
        gs->mark_node_completed("chats/branching", QStringLiteral("node_%1").arg(i));
        EXPECT_TRUE(gs->autosave());
    }
    gs->wait_for_saves();
    const json::object top = rec::parse_object(read_file(slot_path(0)).toStdString());
    const json::object& deda = top.at("data").at("deda").as_object();
    // The loop ends with n = 299. Each of the 300 completed nodes adds one history entry, so the
    // sequence counter stands at 300.
    EXPECT_EQ(rec::integer(rec::object(deda, "variables"), "n"), 299);
    EXPECT_EQ(rec::integer(deda, "history_seq"), 300);
    // The whole file is the state as it is now, in the writer's one form.
    EXPECT_EQ(rec::write(top.at("data")), rec::write(json::value(gs->records())));
}

TEST_F(SavesTest, QuittingWaitsForTheWriter) {
    start_engine();
    // Earlier writes are finished and forgotten first, so the "saved:0" below can only come from
    // what follows.
    gs->wait_for_saves();
    trace->calls.clear();
    gs->set_variable("last", "before quitting");
    gs->autosave();
    QWindow window;
    QCloseEvent close;
    // There is deliberately no `wait_for_saves()` after this: the close event itself has to wait
    // for the writer.
    QCoreApplication::sendEvent(&window, &close);
    // When the close event returns, the newest state is on disk and has been reported.
    EXPECT_TRUE(read_file(slot_path(0)).contains("before quitting"));
    EXPECT_TRUE(trace->calls.contains("saved:0"));
}

// Covers the delayed path: `autosave()` accepts the work, and the failure becomes known only when
// the writer's result is collected.
TEST_F(SavesTest, AFailedAutosaveIsReportedAfterTheWriteAndKeepsTheOldFile) {
    start_engine();
    ASSERT_TRUE(gs->save_game(0));
    const QByteArray old = read_file(slot_path(0));
    gs->set_variable("big", json::string(64 * 1024, 'x'));
    QStringList failures;
    QObject::connect(gs, &GameState::save_failed, &trace->context,
                     [&failures](int slot, const QString& reason) { failures << QStringLiteral("%1:%2").arg(slot).arg(reason); });

    struct rlimit saved_limit {};
    getrlimit(RLIMIT_FSIZE, &saved_limit);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_limit;
    small.rlim_cur = rlim_t(old.size() + 16);
    setrlimit(RLIMIT_FSIZE, &small);
    LogCapture log;
    EXPECT_TRUE(gs->autosave());  // handed to the writer
    // Nothing has been reported yet, because the result is delivered during the wait that follows.
    EXPECT_TRUE(failures.isEmpty());
    gs->wait_for_saves();
    // The limit stays in force until the wait is over, since the writer may reach the file only
    // then.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, previous);

    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith("0:")) << failures[0].toStdString();
    // The prefix "0:" is two characters long, so anything longer includes a reason. Its wording is
    // left open here.
    EXPECT_GT(failures[0].size(), 2);  // the system's reason
    EXPECT_TRUE(log.contains("GameState: failed to open save file"));
    EXPECT_EQ(read_file(slot_path(0)), old);
    // The exact listing shows that the failed write left no partial file beside the old slot.
    EXPECT_EQ(QDir(roots.user() + "/saves").entryList(QDir::Files), (QStringList{"slot_0.sav"}));
}
