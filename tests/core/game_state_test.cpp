/*
 * Checks how GameState builds, changes and reports the record it keeps for each protagonist. Most
 * tests write configuration and dialogue files into test roots, start an engine on them, drive the
 * game state through its setters, and read the results back from the current record. Files that
 * must shape the start have to be written before start_engine, because the records are built from
 * them there. Signals are collected by a log attached after the start, so events from the start
 * itself are not counted. Clock parsing, record migration and a game state without an engine are
 * checked without the fixture.
 */
#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/game_time.h"
#include "core/protagonist_data.h"
#include "core/story_context.h"
#include "platform/user_preferences.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>


namespace {

// Two protagonists: deda with starter apps, chats, a story start and a wallpaper; lia bare.
const QByteArray PROTAGONISTS = R"({
  "default_protagonist": "deda",
  "protagonists": {
    "deda": {
      "display_name": "Deda",
      "initial_apps_unlocked": ["messaging", "zizodu", "messaging"],
      "starter_dialogues": ["vivav_intro", "chats/zozeda_hi", " vivav_intro "],
      "story_start": {"kind": "dialogue", "target": "main_story", "auto_begin": false},
      "default_wallpaper": "asset:wall_deda"
    },
    "lia": {}
  }
})";

// Records every state_changed of a GameState.
struct ChangeLog {
    // The lambda captures this, so the connection is bound to the context member: when the log
    // goes away, context goes with it and Qt drops the connection. An empty key list in events
    // stands for a bulk change, a filled one names the variable that changed.
    explicit ChangeLog(GameState* gs) {
        QObject::connect(gs, &GameState::state_changed, &context, [this](const QStringList& keys) { events << keys; });
    }
    int count() const { return int(events.size()); }
    QObject context;
    QList<QStringList> events;
};

// Keeps the iteration order, so comparing the result with a list checks the order of the fields as
// well as their presence.
QStringList keys_of(const json::object& obj) {
    QStringList out;
    for (const auto& kv : obj) out << rec::qs(kv.key());
    return out;
}

class GameStateTest : public ::testing::Test {
protected:
    // Runs before each test body. A test that needs another configuration writes the same path
    // again before it calls start_engine.
    void SetUp() override { roots.write_packaged("data/free/config/protagonists.json", PROTAGONISTS); }

    // Game state is fetched only once the engine exists. The engine goes into a fixture member so
    // that it outlives this call and the returned pointer can be used for the rest of the test.
    GameState* start_engine() {
        engine = roots.make_engine();
        GameState* gs = Engine::game_state();
        gs->start();
        return gs;
    }

    // The path mirrors the dialogue id: stem "side" for "deda" is the file that the tests address
    // as "chats/side".
    void write_dialogue(const QString& protagonist, const QString& stem, const QByteArray& text) {
        roots.write_packaged("data/free/povs/" + protagonist + "/chats/" + stem + ".json", text);
    }

    // Returns a copy, as does persistent(). A pointer that rec::find takes from the result is good
    // only within the same full expression, unless the copy is first stored in a local.
    json::object vars(GameState* gs) { return rec::object(gs->get_current_data(), "variables"); }
    json::object persistent(GameState* gs) { return rec::object(gs->get_current_data(), "persistent"); }

    // Declared before engine, so it is destroyed after it: the engine never outlives the roots it
    // was made from.
    TestRoots roots;
    std::unique_ptr<Engine> engine;
};

TEST_F(GameStateTest, FreshRecordHasFieldsInOrderAndStarterKeys) {
    GameState* gs = start_engine();
    ASSERT_EQ(gs->current_protagonist_id, "deda");
    EXPECT_EQ(gs->protagonist_ids(), (QStringList{"deda", "lia"}));

    const json::object& r = gs->get_current_data();
    EXPECT_EQ(keys_of(r), (QStringList{"current_dialogue_id", "completed_nodes", "dialogue_sessions", "variables",
                                       "checkpoints", "global_offsets", "narrative_day", "game_time", "choices_taken",
                                       "history", "history_seq", "persistent"}));
    EXPECT_EQ(keys_of(rec::object(r, "persistent")),
              (QStringList{"gallery_unlocked", "gallery_collected", "gallery_sources", "timeline_discovered"}));
    EXPECT_EQ(rec::text(r, "game_time"), "08:00");
    EXPECT_EQ(rec::integer(r, "narrative_day", -1), 0);

    const json::object v = vars(gs);
    // Five defaults come first, then the configured extras. The second "messaging" adds no key, "
    // vivav_intro " is trimmed and falls together with the first entry, and "chats/zozeda_hi" does
    // not get a second prefix. That leaves two apps, three dialogues and the wallpaper.
    EXPECT_EQ(keys_of(v), (QStringList{"social_following", "social_saved_posts", "social_viewed_stories",
                                       "social_post_liked", "social_post_saved", "app_unlocked:messaging",
                                       "app_unlocked:zizodu", "dialogue_unlocked:chats/vivav_intro",
                                       "dialogue_unlocked:chats/zozeda_hi", "dialogue_unlocked:chats/main_story",
                                       "settings:wallpaper_asset"}));
    EXPECT_EQ(rec::text_list(*rec::find(v, "social_following")), (QStringList{"vivav_rerera", "zozeda_dev"}));
    // Starter stamps carry the clock at build time, also for a story start without auto_begin.
    EXPECT_EQ(rec::text(v, "dialogue_unlocked:chats/main_story"), "08:00");
    // The "asset:" prefix of the configured value is dropped: "asset:wall_deda" is stored as
    // "wall_deda".
    EXPECT_EQ(rec::text(v, "settings:wallpaper_asset"), "wall_deda");
    EXPECT_FALSE(rec::find(v, "settings:language"));

    // A protagonist without configuration gets the bare defaults.
    EXPECT_EQ(keys_of(rec::object(gs->build_fresh_record("lia"), "variables")).size(), 5);
}

TEST_F(GameStateTest, FreshRecordTakesDeviceLanguageAndClockOfTheMoment) {
    GameState* gs = start_engine();
    Engine::user_preferences()->set_language("en");
    // Assigned directly, without set_game_time. The record built next must take its unlock stamps
    // from this field and not from the 08:00 start.
    gs->current_game_time = "21:15";
    const json::object v = rec::object(gs->build_fresh_record("deda"), "variables");
    EXPECT_EQ(rec::text(v, "settings:language"), "en");
    EXPECT_EQ(rec::text(v, "dialogue_unlocked:chats/vivav_intro"), "21:15");
}

TEST_F(GameStateTest, SetVariableEmitsItsKeyEveryTime) {
    GameState* gs = start_engine();
    ChangeLog spy(gs);
    gs->set_variable("met_vivav", true);
    // Storing an equal value again still has to signal; the setter does not filter out unchanged
    // writes.
    gs->set_variable("met_vivav", true);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.events.at(0), QStringList{"met_vivav"});
    EXPECT_EQ(spy.events.at(1), QStringList{"met_vivav"});
    EXPECT_EQ(gs->get_variable("met_vivav"), json::value(true));

    // The value handed out is a copy: changing it changes nothing until it is stored again.
    json::value list = gs->get_variable("social_following");
    // Grows only the local copy from two entries to three, so the stored list still has two until
    // set_variable puts the copy back.
    list.as_array().emplace_back("someone");
    EXPECT_EQ(gs->get_variable("social_following").as_array().size(), 2u);
    gs->set_variable("social_following", list);
    EXPECT_EQ(gs->get_variable("social_following").as_array().size(), 3u);
}

TEST_F(GameStateTest, GalleryKeysAreMirroredIntoPersistent) {
    GameState* gs = start_engine();
    // One write and its effect: key and value go to set_variable, then the entry id is looked up
    // in the named map under persistent.
    struct Case {
        const char* key;
        json::value value;
        const char* map;
        const char* id;
        json::value expected;  // null: absent
    };
    // The rows share one record and build on each other: a false or blank row removes what the row
    // before it stored. Only a real boolean true counts, so the number 1 mirrors nothing. Source
    // texts are trimmed, and the singular key prefix "gallery_source" feeds the plural map
    // "gallery_sources".
    const std::vector<Case> cases = {
        {"gallery_unlocked:pic1", true, "gallery_unlocked", "pic1", true},
        {"gallery_unlocked:pic1", false, "gallery_unlocked", "pic1", nullptr},
        {"gallery_collected:a1", true, "gallery_collected", "a1", true},
        {"gallery_collected:a1", false, "gallery_collected", "a1", nullptr},
        {"gallery_collected:a2", 1, "gallery_collected", "a2", nullptr},
        {"gallery_source:a1", " chat:vivav ", "gallery_sources", "a1", "chat:vivav"},
        {"gallery_source:a1", "   ", "gallery_sources", "a1", nullptr},
    };
    for (const auto& c : cases) {
        gs->set_variable(c.key, c.value);
        // The record is kept while got points into it.
        const json::object stored = persistent(gs);
        const json::value* got = rec::find(rec::object(stored, c.map), c.id);
        if (c.expected.is_null()) {
            EXPECT_FALSE(got) << c.key;
        } else {
            ASSERT_TRUE(got) << c.key;
            EXPECT_EQ(*got, c.expected) << c.key;
        }
    }
    // An empty id mirrors nothing.
    gs->set_variable("gallery_unlocked:", true);
    // The map is empty because the second row had already removed pic1 and the empty id added
    // nothing.
    EXPECT_TRUE(rec::object(persistent(gs), "gallery_unlocked").empty());
}

TEST_F(GameStateTest, ClockAndNarrativeDay) {
    GameState* gs = start_engine();
    // An override_day of -1 means no override. The expected values are the state after the step,
    // which is also the starting point of the next one.
    struct Step {
        const char* time;
        bool rollover;
        int override_day;
        int day_after;
        const char* clock_after;
    };
    // Rollover compares minute values with the previous clock: 23:50 is 1430 and 00:10 is 10, so
    // the day goes from 0 to 1. It needs both sides readable, which is why 06:00 after "25:00"
    // stays on day 1 although the odd text was stored as the clock. The step to 05:30 would roll
    // from day 1 to 2, but its override sets 3.
    const std::vector<Step> steps = {
        {"23:50", true, -1, 0, "23:50"},
        {"00:10", true, -1, 1, "00:10"},   // earlier time: next day
        {"10:00", true, -1, 1, "10:00"},
        {"10:00", true, -1, 1, "10:00"},   // same time
        {"9", true, -1, 1, "9"},           // a bare hour has no minute value
        {"08:00", true, -1, 1, "08:00"},   // previous clock "9" unreadable: no rollover
        {"07:00", false, -1, 1, "07:00"},  // rollover off
        {"25:00", true, -1, 1, "25:00"},   // hour out of range
        {"06:00", true, -1, 1, "06:00"},
        {" 05:30 ", true, 3, 3, "05:30"},  // override wins over the rollover
        {"", true, 7, 3, "05:30"},         // an empty text changes nothing
    };
    ChangeLog spy(gs);
    for (const auto& s : steps) {
        gs->set_game_time(s.time, s.rollover, s.override_day);
        EXPECT_EQ(gs->get_narrative_day(), s.day_after) << s.time;
        EXPECT_EQ(gs->current_game_time, s.clock_after) << s.time;
        EXPECT_EQ(rec::text(gs->get_current_data(), "game_time"), s.clock_after) << s.time;
    }
    // Eleven steps give ten events: repeating 10:00 still signals, while the empty text returns
    // without a signal and also ignores its override of 7.
    EXPECT_EQ(spy.count(), int(steps.size()) - 1);
    // A clock change is reported as a bulk change, without keys.
    EXPECT_TRUE(spy.events.at(0).isEmpty());
}

TEST(GameTimeTest, MinuteValues) {
    // The result is hours * 60 + minutes, or -1 when there is no colon or a part is out of range.
    // Parts are read leniently: letters are skipped, so "1a2:3b0" reads as 12:30 and gives 750,
    // and a part without digits counts as 0. A fraction is cut off, so "12.5" is 12, and a third
    // part such as seconds is ignored.
    const std::vector<std::pair<const char*, int>> cases = {
        {"08:00", 480},   {"8:05", 485},     {" 23:59 ", 1439}, {"00:00", 0},    {"24:00", -1},
        {"12:60", -1},    {"9", -1},         {"", -1},          {"ab:cd", 0},    {"1a2:3b0", 750},
        {"10:30:15", 630}, {"-1:00", -1},    {"12.5:00", 720},  {"12:", 720},    {":30", 30},
    };
    for (const auto& [text, minutes] : cases) EXPECT_EQ(GameTime::minute_value(text), minutes) << text;
}

TEST_F(GameStateTest, NodeCompletionRecordsVisitHistoryAndPromotesMainChat) {
    // Two ways to become the main chat: a file marked is_main promotes on a node it holds, while
    // another file needs timeline_anchor on the completed node itself.
    write_dialogue("deda", "main", R"({"meta": {"is_main": true}, "nodes": {"a": {"text": "hi"}, "b": {}}})");
    write_dialogue("deda", "side", R"({"nodes": {"a": {}, "anchor": {"timeline_anchor": true}}})");
    GameState* gs = start_engine();
    ChangeLog spy(gs);

    // A plain node in a file that is not main leaves the variable unset, so the next call shows
    // that the anchor alone promotes.
    gs->mark_node_completed("chats/side", "a");
    EXPECT_FALSE(rec::find(vars(gs), "timeline:main_chat"));
    gs->mark_node_completed("chats/side", "anchor", 2);
    EXPECT_EQ(rec::text(vars(gs), "timeline:main_chat"), "chats/side");
    gs->mark_node_completed("chats/main", "a");
    // Completing the same node twice adds a second history entry but no second completed id.
    gs->mark_node_completed("chats/main", "a");
    EXPECT_EQ(rec::text(vars(gs), "timeline:main_chat"), "chats/main");
    // A node the file does not hold promotes nothing.
    gs->set_variable("timeline:main_chat", "chats/side");
    gs->mark_node_completed("chats/main", "zz");
    EXPECT_EQ(rec::text(vars(gs), "timeline:main_chat"), "chats/side");

    // "zz" is recorded as completed although the file does not hold it; only the promotion depends
    // on the file.
    EXPECT_EQ(gs->get_completed_node_ids("chats/main"), (QStringList{"a", "zz"}));
    EXPECT_TRUE(gs->is_node_completed("chats/side", "anchor"));
    EXPECT_FALSE(gs->is_node_completed("chats/side", "b"));
    const json::object& r = gs->get_current_data();
    EXPECT_EQ(rec::integer(r, "history_seq"), 5);
    const json::array& history = rec::array(r, "history");
    ASSERT_EQ(history.size(), 5u);
    // The group index appears as "g" only when the call passed one. Index 1 is the anchor call
    // with group 2, and index 3 is the repeated "a", which has no such key.
    EXPECT_EQ(rec::write_compact(history[1]), R"({"d":"chats/side","n":"anchor","seq":2,"g":2})");
    EXPECT_EQ(rec::write_compact(history[3]), R"({"d":"chats/main","n":"a","seq":4})");
    // Every completion is a bulk change; the set_variable in between carries its key.
    ASSERT_EQ(spy.count(), 6);
    EXPECT_TRUE(spy.events.at(0).isEmpty());
    // A completion also enters the timeline memory, with rank 2, the same rank that
    // record_timeline_node gives when called with true.
    EXPECT_EQ(rec::integer(rec::object(rec::object(persistent(gs), "timeline_discovered"), "chats/main"), "a"), 2);
}

TEST_F(GameStateTest, MainChatPromotionReadsTheFileAgainAfterContentChanges) {
    const QString path = roots.write_packaged("data/free/povs/deda/chats/side.json", R"({"nodes": {"a": {}}})");
    GameState* gs = start_engine();
    gs->mark_node_completed("chats/side", "a");
    EXPECT_FALSE(rec::find(vars(gs), "timeline:main_chat"));
    // What node entries read of the file is kept while it is unchanged...
    roots.write_packaged("data/free/povs/deda/chats/side.json",
                         R"({"nodes": {"a": {"timeline_anchor": true}, "b": {"timeline_anchor": true}}})");
    // The kept reading still has neither the new anchor flag nor node "b", so this completion
    // cannot promote although the file on disk would allow it.
    gs->mark_node_completed("chats/side", "b");
    EXPECT_FALSE(rec::find(vars(gs), "timeline:main_chat"));
    // ...and read again once the content changed.
    TestRoots::touch(path, 5);
    ASSERT_TRUE(StoryContext::content_loader()->check_for_changes());
    // Node "a" was completed before, so this also shows that promotion is decided on every
    // completion and not just on the first.
    gs->mark_node_completed("chats/side", "a");
    EXPECT_EQ(rec::text(vars(gs), "timeline:main_chat"), "chats/side");
}

// Ids starting with "spy:" have no dialogue file here. The absence of warnings stands for no load
// being tried, while the completion itself is still recorded.
TEST_F(GameStateTest, SpyFlowsAreRecordedWithoutLoadingADialogue) {
    GameState* gs = start_engine();
    LogCapture log;
    gs->mark_node_completed("spy:vivav/intercept_1", "n1");
    EXPECT_EQ(log.warnings(), 0) << log.texts().join('\n').toStdString();
    EXPECT_TRUE(gs->is_node_completed("spy:vivav/intercept_1", "n1"));
    EXPECT_FALSE(rec::find(vars(gs), "timeline:main_chat"));
}

TEST_F(GameStateTest, TimelineMemoryKeepsTheHigherRank) {
    GameState* gs = start_engine();
    // True stores rank 2 and false rank 1, and the higher one stays: "n" remains 2 after the
    // second call. The call with an empty dialogue id is dropped, so "m" stays at 1.
    gs->record_timeline_node("chats/a", "n", true);
    gs->record_timeline_node("chats/a", "n", false);
    gs->record_timeline_node("chats/a", "m", false);
    gs->record_timeline_node("", "m", true);
    const json::object a = rec::object(gs->get_timeline_discovered(), "chats/a");
    EXPECT_EQ(rec::write_compact(a), R"({"n":2,"m":1})");

    // While this variable is true, neither a direct record nor a completion adds to the timeline
    // memory. The completed node list is still written.
    gs->set_variable("settings:timeline_free_jump", true);
    gs->record_timeline_node("chats/b", "n", true);
    gs->mark_node_completed("chats/b", "n");
    EXPECT_FALSE(rec::find(gs->get_timeline_discovered(), "chats/b"));
    EXPECT_TRUE(gs->is_node_completed("chats/b", "n"));
}

TEST_F(GameStateTest, SessionsChoicesAndHistoryTrim) {
    GameState* gs = start_engine();
    // An explicit group index of 0 is stored, while leaving the argument out leaves the key out,
    // so 0 and absent remain different states.
    gs->set_dialogue_session("chats/a", "n1", false, 0);
    EXPECT_EQ(rec::write_compact(gs->get_dialogue_session("chats/a")), R"({"node":"n1","ended":false,"group_index":0})");
    EXPECT_EQ(rec::text(gs->get_current_data(), "current_dialogue_id"), "chats/a");
    // An ended session is stored but does not become the current dialogue, which therefore stays
    // at "chats/a".
    gs->set_dialogue_session("chats/b", "n2", true);
    EXPECT_EQ(rec::write_compact(gs->get_dialogue_session("chats/b")), R"({"node":"n2","ended":true})");
    EXPECT_EQ(rec::text(gs->get_current_data(), "current_dialogue_id"), "chats/a");
    // A session needs both a dialogue id and a node id; with either one empty the call stores
    // nothing.
    gs->set_dialogue_session("", "n", false);
    gs->set_dialogue_session("chats/c", "", false);
    EXPECT_TRUE(gs->get_dialogue_session("chats/c").empty());

    ChangeLog spy(gs);
    // Choices are stored under dialogue id and choice id joined by a colon, and no signal is sent.
    // An empty option is not stored, so it reads back the same as a choice never made.
    gs->set_choice_taken("chats/a", "c1", "opt2");
    gs->set_choice_taken("chats/a", "c2", "");
    EXPECT_EQ(gs->get_choice_taken("chats/a", "c1"), "opt2");
    EXPECT_EQ(gs->get_choice_taken("chats/a", "c2"), "");
    EXPECT_EQ(rec::write_compact(rec::object(gs->get_current_data(), "choices_taken")), R"({"chats/a:c1":"opt2"})");
    EXPECT_EQ(spy.count(), 0);

    for (const char* n : {"a", "b", "c", "d"}) gs->mark_node_completed("chats/a", n);
    // Keeps entries up to and including the given number: of sequence numbers 1 to 4, "a" and "b"
    // remain. Sessions and choices add no history, so counting starts with the first completion.
    gs->trim_history_after_seq(2);
    const json::array& history = rec::array(gs->get_current_data(), "history");
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(rec::text(history[1].as_object(), "n"), "b");
}

TEST(ProtagonistDataTest, MigrationRepairsADamagedRecord) {
    // Damaged on purpose: a map where a list belongs, a text where a list belongs, a list where a
    // map belongs, and gallery entries that exist on one side only.
    json::object r = rec::parse_object(R"({
        "variables": {"x": 1, "gallery_unlocked:p1": true, "gallery_collected:c1": false,
                      "gallery_source:c2": " forum ", "gallery_source:c3": "  "},
        "checkpoints": {"not": "a list"},
        "history": "nope",
        "game_time": "10:00",
        "persistent": {"gallery_collected": {"c9": true}, "gallery_sources": {"c8": "mail"},
                       "timeline_discovered": []}
    })");
    ProtagonistData::migrate(r);
    // Existing fields keep their place, even when their value is replaced, and missing ones are
    // appended in the order of a fresh record.
    EXPECT_EQ(keys_of(r), (QStringList{"variables", "checkpoints", "history", "game_time", "persistent",
                                       "current_dialogue_id", "completed_nodes", "dialogue_sessions",
                                       "global_offsets", "narrative_day", "choices_taken", "history_seq"}));
    EXPECT_TRUE(r["checkpoints"].is_array());
    EXPECT_TRUE(r["history"].is_array());
    EXPECT_EQ(rec::text(r, "game_time"), "10:00");
    const json::object& p = rec::object(r, "persistent");
    // Variables are merged into persistent: p1 is added and " forum " arrives trimmed. The false
    // c1 and the blank c3 are not taken over, and the existing c9 and c8 stay. The timeline list
    // becomes an empty map.
    EXPECT_EQ(rec::write_compact(p),
              R"({"gallery_collected":{"c9":true},"gallery_sources":{"c8":"mail","c2":"forum"},)"
              R"("timeline_discovered":{},"gallery_unlocked":{"p1":true}})");
    const json::object& v = rec::object(r, "variables");
    // The merge also runs the other way: c9 and c8 were only in persistent and are appended as
    // variables. The c2 text is trimmed here too, while c1 and the blank c3 stay as they were.
    EXPECT_EQ(rec::write_compact(v),
              R"({"x":1,"gallery_unlocked:p1":true,"gallery_collected:c1":false,"gallery_source:c2":"forum",)"
              R"("gallery_source:c3":"  ","gallery_collected:c9":true,"gallery_source:c8":"mail"})");
}

TEST_F(GameStateTest, WithoutProtagonistReadsDefaultAndWritesNothing) {
    // Without default_protagonist no one is selected at the start, although deda is configured and
    // still gets a record.
    roots.write_packaged("data/free/config/protagonists.json", R"({"protagonists": {"deda": {}}})");
    GameState* gs = start_engine();
    ASSERT_TRUE(gs->current_protagonist_id.isEmpty());
    EXPECT_EQ(gs->protagonist_ids(), QStringList{"deda"});
    ChangeLog spy(gs);
    LogCapture log;
    gs->set_variable("x", 5);
    // The write above had no record to go to, so the read returns the caller's fallback, or null
    // when none is given.
    EXPECT_EQ(gs->get_variable("x", "fallback"), json::value("fallback"));
    EXPECT_TRUE(gs->get_variable("x").is_null());
    gs->mark_node_completed("chats/a", "n");
    gs->set_dialogue_session("chats/a", "n", false);
    gs->set_choice_taken("chats/a", "c", "n");
    gs->record_timeline_node("chats/a", "n", true);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(gs->is_node_completed("chats/a", "n"));
    EXPECT_TRUE(gs->get_completed_node_ids("chats/a").isEmpty());
    EXPECT_TRUE(gs->get_dialogue_session("chats/a").empty());
    EXPECT_EQ(gs->get_choice_taken("chats/a", "c"), "");
    EXPECT_TRUE(gs->get_timeline_discovered().empty());
    EXPECT_EQ(gs->get_narrative_day(), 0);
    EXPECT_EQ(gs->get_current_protagonist_display_name(), "");
    EXPECT_EQ(gs->current_game_time, "08:00");
    // Taken before get_current_data is called, so the count covers only the writes and reads
    // above.
    EXPECT_EQ(log.warnings(), 0);
    EXPECT_TRUE(gs->get_current_data().empty());
    EXPECT_TRUE(log.contains("GameState: no protagonist selected"));
    // The clock itself still moves; there is no record to roll over.
    gs->set_game_time("07:00");
    EXPECT_EQ(gs->current_game_time, "07:00");
    EXPECT_EQ(gs->get_narrative_day(), 0);
    // Five variables are the bare defaults, so none of the calls above slipped into the record of
    // the unselected protagonist.
    EXPECT_TRUE(rec::object(gs->records(), "deda").at("variables").as_object().size() == 5);
}

TEST_F(GameStateTest, DisplayNameFromConfigurationElseId) {
    GameState* gs = start_engine();
    EXPECT_EQ(gs->get_current_protagonist_display_name(), "Deda");
    // Lia's configuration is empty, so there is no display_name and the id itself is returned.
    gs->current_protagonist_id = "lia";
    EXPECT_EQ(gs->get_current_protagonist_display_name(), "lia");
}

TEST_F(GameStateTest, StoryStartRunsOnTheNextFrame) {
    roots.write_packaged("data/free/config/protagonists.json", R"({
      "default_protagonist": "deda",
      "protagonists": {
        "deda": {"story_start": {"kind": "dialogue", "target": "intro", "auto_begin": true}},
        "mailer": {"story_start": {"kind": "email", "target": "welcome", "auto_begin": true}},
        "spier": {"story_start": {"kind": "spy", "target": "vivav", "auto_begin": true}},
        "blank": {"story_start": {"kind": "email", "target": "  ", "auto_begin": true}},
        "odd": {"story_start": {"kind": "radio", "target": "x", "auto_begin": true}},
        "idle": {"story_start": {"kind": "spy", "target": "x", "auto_begin": false}}
      }
    })");
    GameState* gs = start_engine();
    QStringList unlocked;
    QStringList mails;
    // Both hooks capture the local lists by reference, so they may be called only while this test
    // body runs.
    gs->collaborators().unlock_dialogue_auto_start = [&](const QString& id) { unlocked << id; };
    gs->collaborators().on_mail_unlocked = [&](const QString& id) { mails << id; };

    gs->apply_story_start_if_configured("deda");
    EXPECT_FALSE(rec::find(vars(gs), "timeline:main_chat"));  // not before the next frame
    Engine::clock()->advance(Clock::FRAME_MS);
    // A bare target gets the "chats/" prefix, in the variable as well as in the id handed to the
    // hook. No dialogue file is needed for this.
    EXPECT_EQ(rec::text(vars(gs), "timeline:main_chat"), "chats/intro");
    EXPECT_EQ(unlocked, QStringList{"chats/intro"});

    // The start writes into whichever protagonist is current when it runs.
    for (const char* id : {"mailer", "spier", "idle"}) gs->apply_story_start_if_configured(id);
    Engine::clock()->advance(Clock::FRAME_MS);
    EXPECT_EQ(rec::find(vars(gs), "email_unlocked:welcome")->as_bool(), true);
    EXPECT_EQ(mails, QStringList{"welcome"});
    EXPECT_EQ(rec::find(vars(gs), "spy_unlocked:vivav")->as_bool(), true);
    EXPECT_FALSE(rec::find(vars(gs), "spy_unlocked:x"));

    LogCapture log;
    // The blank target is trimmed to empty and warns, the unknown kind warns, and an empty
    // protagonist id is ignored silently, which gives the two warnings expected below.
    gs->apply_story_start_if_configured("blank");
    gs->apply_story_start_if_configured("odd");
    gs->apply_story_start_if_configured("");
    Engine::clock()->advance(Clock::FRAME_MS);
    EXPECT_TRUE(log.contains("GameState: story_start for 'blank' has auto_begin but empty target"));
    EXPECT_TRUE(log.contains("GameState: unknown story_start.kind 'radio' for odd"));
    EXPECT_EQ(log.warnings(), 2);
}

TEST_F(GameStateTest, AssignedProtagonistGetsAFreshRecordOnFirstWrite) {
    GameState* gs = start_engine();
    // This id is not in the configuration. Assigning the field creates no record; the first write
    // does, and the id then follows the configured ones.
    gs->current_protagonist_id = "stranger";
    EXPECT_EQ(gs->get_variable("x", 1), json::value(1));
    EXPECT_FALSE(gs->has_record("stranger"));  // reads create nothing
    gs->set_variable("x", 2);
    EXPECT_EQ(gs->get_variable("x"), json::value(2));
    EXPECT_EQ(gs->protagonist_ids(), (QStringList{"deda", "lia", "stranger"}));
}

TEST(GameStateWithoutEngine, SavesNothingAndReadsDefaults) {
    GameState gs;
    LogCapture log;
    // Without an engine there is no save location, so the path is empty and saving, loading,
    // deleting and reading save info all report failure or an empty result.
    EXPECT_EQ(GameState::save_path(0), "");
    EXPECT_FALSE(gs.save_game(0));
    EXPECT_TRUE(log.contains("GameState: failed to open save file"));
    EXPECT_FALSE(gs.load_game(0));
    EXPECT_FALSE(gs.delete_save_slot(0));
    EXPECT_TRUE(gs.get_save_info(0).empty());
    gs.current_protagonist_id = "p";
    // Variables need no engine: the first write creates a record in memory for the assigned id.
    // The display name falls back to that id because there is no configuration to ask.
    gs.set_variable("k", "v");
    EXPECT_EQ(gs.get_variable("k"), json::value("v"));
    EXPECT_EQ(gs.get_current_protagonist_display_name(), "p");
}

}  // namespace
