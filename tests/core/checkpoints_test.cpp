/*
 * Checks the checkpoints of GameState: what a snapshot holds, what a rewind restores or keeps, and
 * how a jump to a played node rebuilds progress. The fixture imitates a dialogue being played by
 * recording nodes, sessions, clock and choices on a branching chat, and saves a snapshot at nodes
 * named cp. Rewinds go back to a saved snapshot, while jumps first find the checkpoint covering
 * the target and then add the path from there. Whole-state dumps show that refused calls leave the
 * records unchanged.
 */
#include "core/game_state.h"

#include "content/dialogue_content.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

namespace {

const QString CHAT = QStringLiteral("chats/branching");

class CheckpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        roots.copy_fixture("branching_chat");
        engine = roots.make_engine();
        gs = Engine::game_state();
        gs->start();
        // Notes each call of the rewound hook as dialogue/node, so tests can tell that a jump
        // announced itself, or that a refused one stayed silent.
        gs->collaborators().rewound = [this](const QString& d, const QString& n) { rewound << d + "/" + n; };
    }

    // What the dialogue runner records on each node entry (checkpoint nodes save a snapshot).
    void enter(const QString& node, const QString& time = {}) {
        // Without a time the clock keeps its last value.
        if (!time.isEmpty()) gs->set_game_time(time);
        gs->mark_node_completed(CHAT, node);
        gs->set_dialogue_session(CHAT, node, false);
        // Saving comes last so that the snapshot already holds this node as completed, its session
        // and its time. A rewind to cp1 therefore lists cp1 among the completed nodes.
        if (node.startsWith("cp")) gs->save_checkpoint(CHAT, node);
    }
    // Plays the chat, taking the right branch, up to the end.
    void play_right_branch() {
        enter("start", "08:00");
        enter("cp1", "08:05");
        enter("ask");
        // Recorded after cp1 but before cp2, so a rewind to the first forgets the choice and one
        // to the second keeps it.
        gs->set_choice_taken(CHAT, "ask", "right");
        enter("right", "08:10");
        enter("cp2", "08:15");
        // Going from 23:00 to 00:30 passes midnight and raises the narrative day to 1, which gives
        // the rewind a day to take back.
        enter("after", "23:00");
        enter("end", "00:30");
    }
    // The compact text of all records lets a test compare the whole state before and after a call.
    std::string dump() const { return rec::write_compact(gs->records()); }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    GameState* gs = nullptr;
    QStringList rewound;
};

TEST_F(CheckpointsTest, SnapshotContentAndReplacement) {
    gs->set_variable("settings:chat_speed", "fast");
    gs->set_variable("gallery_unlocked:item", true);
    gs->set_variable("gallery_collected:pic", true);
    gs->mark_node_completed(CHAT, "ask");
    // Options without a text and entries that are not records are left out, so two of the four
    // remain in choice_text.
    gs->save_checkpoint(CHAT, "ask", json::array{json::object{{"text", "Go left"}}, json::object{}, 3,
                                                  json::object{{"text", "Go right"}}});
    const json::object cp = gs->get_checkpoints().at(0).as_object();
    QStringList fields;
    for (const auto& kv : cp) fields << rec::qs(kv.key());
    // Comparing lists fixes the order of the fields as well as their names.
    EXPECT_EQ(fields, (QStringList{"dialogue", "node", "variables", "completed_nodes", "global_offsets",
                                   "dialogue_sessions", "game_time", "narrative_day", "choice_text", "history_seq",
                                   "choices_taken"}));
    EXPECT_EQ(rec::text(cp, "choice_text"), "Go left|||Go right");
    const json::object& vars = rec::object(cp, "variables");
    // Settings and gallery unlocks are kept out of the snapshot, whereas collected pictures are
    // part of it.
    EXPECT_FALSE(rec::find(vars, "settings:chat_speed"));
    EXPECT_FALSE(rec::find(vars, "gallery_unlocked:item"));
    EXPECT_TRUE(rec::find(vars, "gallery_collected:pic"));
    // The one completed node recorded above is the one history entry so far.
    EXPECT_EQ(rec::integer(cp, "history_seq"), 1);

    // The snapshot is independent of later changes.
    gs->set_variable("gallery_collected:pic", false);
    EXPECT_TRUE(rec::find(rec::object(gs->get_checkpoints().at(0).as_object(), "variables"), "gallery_collected:pic"));

    gs->save_checkpoint(CHAT, "ask");  // same node again: replaces
    ASSERT_EQ(gs->get_checkpoints().size(), 1u);
    EXPECT_EQ(rec::text(gs->get_checkpoints().at(0).as_object(), "choice_text"), "");
    gs->save_checkpoint(CHAT, "b");
    gs->save_checkpoint(CHAT, "ask");
    // A new checkpoint replaces only the latest one, and only for the same node. With b in
    // between, saving "ask" again adds a third entry, and the index search returns the older of
    // the two.
    EXPECT_EQ(gs->get_checkpoints().size(), 3u);
    EXPECT_EQ(gs->find_checkpoint_index(CHAT, "ask"), 0);
    EXPECT_EQ(gs->find_checkpoint_index(CHAT, "zz"), -1);
    EXPECT_EQ(gs->get_last_checkpoint_node_for_dialogue(CHAT), "ask");
    EXPECT_EQ(gs->get_last_checkpoint_node_for_dialogue("chats/other"), "");
    EXPECT_EQ(rec::text(gs->get_current_data(), "current_dialogue_id"), CHAT);
}

TEST_F(CheckpointsTest, WhatSurvivesARewind) {
    // These are variables that gate email replies. Their names carry no lasting prefix, so this
    // hook is what lets mail_said_yes survive.
    gs->collaborators().email_reply_gate_flags = [] { return QStringList{"mail_said_yes", " "}; };
    // The second pass saves and loads before the rewind, to show that what survives does not
    // depend on state held only in memory.
    for (const bool through_save : {false, true}) {
        // Clears the values of the first pass, which would otherwise already be in the snapshot of
        // the second.
        gs->reset_protagonist_narrative();
        enter("start");
        // The snapshot is taken before the keys are set, so an "after" found later was carried
        // over the rewind and did not come from the snapshot.
        enter("cp1");
        const std::vector<std::pair<const char*, bool>> keys = {
            {"settings:chat_speed", true},       {"email_unlocked:m1", true},     {"email_replied:m1", true},
            {"email_read:m1", true},             {"email_saved:m1", true},        {"app_unlocked:forums", true},
            {"dialogue_unlocked:chats/x", true}, {"social_unlocked:a", true},     {"social_story_unlocked:s", true},
            {"forum_unlocked:t", true},          {"forum_board_unlocked:b", true}, {"spy_unlocked:v", true},
            {"relation_unlocked:v", true},       {"vn_watched:scene", true},      {"timeline:main_chat", true},
            {"mail_said_yes", true},             {"social_post_unlocked:p", false}, {"forum_post_notified:t", false},
            {"vn_endings_seen:scene", false},    {"relation:vivav:trust", false}, {"social_post_liked", false},
            {"social_following", false},         {"met_vivav", false},
        };
        for (const auto& [key, kept] : keys) gs->set_variable(key, "after");
        gs->set_variable("gallery_collected:late", true);
        if (through_save) {
            ASSERT_TRUE(gs->save_game(1));
            ASSERT_TRUE(gs->load_game(1));
        }
        const json::object cp = gs->rewind_to_checkpoint(0);
        ASSERT_FALSE(cp.empty());
        for (const auto& [key, kept] : keys) {
            // A key that is not kept may be gone or back at its older value; either way it must no
            // longer read "after".
            EXPECT_EQ(gs->get_variable(key) == json::value("after"), kept) << key << " through_save=" << through_save;
        }
        // The gallery comes back from the persistent part; the defaults of the snapshot return.
        EXPECT_EQ(gs->get_variable("gallery_collected:late"), json::value(true));
        // The text "after" has given way to the list of two accounts held by the snapshot.
        EXPECT_EQ(gs->get_variable("social_following").as_array().size(), 2u);
    }
}

TEST_F(CheckpointsTest, RewindRestoresProgressClockAndHistory) {
    play_right_branch();
    ASSERT_EQ(gs->get_checkpoints().size(), 2u);
    EXPECT_EQ(gs->get_narrative_day(), 1);
    // The offset and the late choice are set after both checkpoints, so neither snapshot knows
    // them and the rewind has to remove them.
    gs->set_global_offset("social", 4);
    gs->set_choice_taken(CHAT, "late", "x");

    const json::object cp = gs->rewind_last_checkpoint();  // the one before the latest: cp1
    EXPECT_EQ(rec::text(cp, "node"), "cp1");
    EXPECT_EQ(gs->get_checkpoints().size(), 1u);
    EXPECT_EQ(gs->get_completed_node_ids(CHAT), (QStringList{"start", "cp1"}));
    EXPECT_EQ(rec::write_compact(gs->get_dialogue_session(CHAT)), R"({"node":"cp1","ended":false})");
    EXPECT_EQ(gs->current_game_time, "08:05");
    EXPECT_EQ(gs->get_narrative_day(), 0);
    EXPECT_EQ(gs->get_global_offset("social"), 0);
    EXPECT_EQ(gs->get_choice_taken(CHAT, "late"), "");
    // Seven nodes were entered. The history is cut back to the first two entries, start and cp1,
    // and the counter returns to 2 with it.
    EXPECT_EQ(rec::integer(gs->get_current_data(), "history_seq"), 2);
    EXPECT_EQ(rec::array(gs->get_current_data(), "history").size(), 2u);

    // One checkpoint left: nothing more to rewind to.
    const std::string before = dump();
    EXPECT_TRUE(gs->rewind_last_checkpoint().empty());
    EXPECT_TRUE(gs->rewind_to_checkpoint(5).empty());
    EXPECT_TRUE(gs->rewind_to_checkpoint(-1).empty());
    // A rewind that returns an empty record must leave the state as it was, down to the text of
    // the dump.
    EXPECT_EQ(dump(), before);
}

TEST_F(CheckpointsTest, OldCheckpointWithoutSequenceTrimsAtItsNode) {
    enter("start");
    enter("cp1");
    enter("ask");
    enter("cp1");  // the node entered again: two history entries of cp1 (seq 2 and 4)
    enter("ask");
    // A checkpoint of an older save: no sessions, sequence or choices.
    json::value cps = json::array{json::object{{"dialogue", rec::str(CHAT)}, {"node", "cp1"}, {"variables", json::object{}}}};
    // The slot file is written by hand with the real history of five entries, so the loaded state
    // has a history but a checkpoint without a sequence.
    roots.write_user("saves/slot_1.sav", QByteArray::fromStdString(rec::write(json::object{
        {"data", json::object{{"deda", json::object{{"checkpoints", cps}, {"history", gs->get_current_data().at("history")},
                                                    {"history_seq", 5}, {"narrative_day", 2}}}}}})));
    ASSERT_TRUE(gs->load_game(1));
    gs->rewind_to_checkpoint(0);
    // The entries are start 1, cp1 2, ask 3, cp1 4, ask 5. Lacking a sequence, the cut is made at
    // the latest entry of the checkpoint's node, 4, and not at the first, 2.
    EXPECT_EQ(rec::integer(gs->get_current_data(), "history_seq"), 4);
    EXPECT_EQ(rec::array(gs->get_current_data(), "history").size(), 4u);
    EXPECT_EQ(gs->get_narrative_day(), 2);  // no day in the checkpoint: unchanged
}

TEST_F(CheckpointsTest, JumpToAVisitedNodeListsThePlayedPath) {
    play_right_branch();
    gs->set_variable("social_post_liked", json::object{{"p", true}});
    gs->wait_for_saves();  // the saves of the play are reported before the jump's
    int saves = 0;
    QObject::connect(gs, &GameState::branch_save_written, gs, [&] { ++saves; });

    ASSERT_TRUE(gs->jump_to_dialogue_node(CHAT, "after", 2));
    // The save node of "after" is cp2, the last checkpoint on its path.
    EXPECT_EQ(gs->get_checkpoints().size(), 2u);
    // The snapshot of cp2 supplies the nodes up to cp2, and the path from there to the target adds
    // "after". The node "end", played later, is gone.
    EXPECT_EQ(gs->get_completed_node_ids(CHAT), (QStringList{"start", "cp1", "ask", "right", "cp2", "after"}));
    // The third argument of the jump ends up as group_index, the position within the node.
    EXPECT_EQ(rec::write_compact(gs->get_dialogue_session(CHAT)), R"({"node":"after","ended":false,"group_index":2})");
    EXPECT_EQ(gs->get_choice_taken(CHAT, "ask"), "right");
    // The clock is that of the checkpoint, 08:15, and not the 23:00 at which "after" was first
    // entered.
    EXPECT_EQ(gs->current_game_time, "08:15");
    EXPECT_EQ(gs->get_variable("social_post_liked"), json::value(json::object()));
    // One jump reports two written branch saves, and both have been reported by the time it
    // returns.
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(rewound, QStringList{CHAT + "/after"});

    // Back to the choice: cp1 covers "ask"; the choice made after cp1 is rolled back.
    ASSERT_TRUE(gs->jump_to_dialogue_node(CHAT, "ask"));
    // The checkpoint at cp2 lies beyond the new position and is dropped.
    EXPECT_EQ(gs->get_checkpoints().size(), 1u);
    EXPECT_EQ(gs->get_completed_node_ids(CHAT), (QStringList{"start", "cp1", "ask"}));
    EXPECT_EQ(gs->get_choice_taken(CHAT, "ask"), "");
}

// A chat that starts at its start_node: the rebuilt progress begins there, never at the
// untargeted first node of the file, which was not played.
TEST_F(CheckpointsTest, JumpInAChatWithAStartNodeListsOnlyPlayedNodes) {
    // Nothing targets a or b, and a comes first in the file, so a search that ignored start_node
    // would begin at a.
    roots.write_packaged("data/free/povs/deda/chats/late.json", R"({"start_node": "b", "nodes": {
        "a": {"sender": "vivav", "text": "never shown", "next": "c"},
        "b": {"sender": "vivav", "text": "hola", "next": "c"},
        "c": {"sender": "vivav", "text": "qué tal", "checkpoint": true, "next": "d"},
        "d": {"sender": "vivav", "text": "adiós"}}})");
    const QString chat = QStringLiteral("chats/late");
    // The enter() helper is tied to the branching chat, so its steps are repeated here for this
    // one.
    for (const char* node : {"b", "c", "d"}) {
        gs->mark_node_completed(chat, node);
        gs->set_dialogue_session(chat, node, false);
        if (QLatin1String(node) == QLatin1String("c")) gs->save_checkpoint(chat, node);
    }
    ASSERT_TRUE(gs->jump_to_dialogue_node(chat, "c"));
    EXPECT_EQ(gs->get_completed_node_ids(chat), (QStringList{"b", "c"}));
}

TEST_F(CheckpointsTest, JumpTrimsChoicesOffThePath) {
    enter("start");
    enter("cp1");
    enter("ask");
    gs->set_choice_taken(CHAT, "ask", "right");
    // This choice, like the one of the other dialogue, is recorded before cp2 is saved and so is
    // part of its snapshot. Restoring the snapshot alone would bring it back; it goes because
    // "end" is not on the path to cp2.
    gs->set_choice_taken(CHAT, "end", "nowhere");
    gs->set_choice_taken("chats/other", "q", "a");
    enter("right");
    enter("cp2");
    enter("after");
    ASSERT_TRUE(gs->jump_to_dialogue_node(CHAT, "cp2"));
    // The choices of this dialogue off the path to cp2 go; other dialogues keep theirs.
    EXPECT_EQ(rec::write_compact(rec::object(gs->get_current_data(), "choices_taken")),
              R"({"chats/branching:ask":"right","chats/other:q":"a"})");
    EXPECT_EQ(gs->get_completed_node_ids(CHAT), (QStringList{"start", "cp1", "ask", "right", "cp2"}));
}

TEST_F(CheckpointsTest, RefusedJumpsChangeNothing) {
    enter("start");
    // cp1 is skipped on purpose: "ask" is then a visited node whose covering checkpoint was never
    // saved.
    enter("ask");
    const std::string before = dump();
    struct Case {
        QString dialogue;
        QString node;
        QString warning;
    };
    // The rows fail for different reasons: no such dialogue, a node never visited, a visited node
    // without a saved checkpoint, and blank arguments, for which no warning is expected here.
    const std::vector<Case> cases = {
        {"chats/missing", "start", "GameState: jump failed, dialogue missing: chats/missing"},
        {CHAT, "cp2", "GameState: jump failed, node not visited: chats/branching/cp2"},
        {CHAT, "ask", "GameState: jump_to_dialogue_node no checkpoint for chats/branching/ask"},
        {CHAT, "", ""},
        {"", "start", ""},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row keeps a warning of an earlier row from satisfying a later
        // one.
        LogCapture log;
        EXPECT_FALSE(gs->jump_to_dialogue_node(c.dialogue, c.node)) << c.warning.toStdString();
        if (!c.warning.isEmpty()) EXPECT_TRUE(log.contains(c.warning)) << log.texts().join('\n').toStdString();
        EXPECT_EQ(dump(), before);
    }
    EXPECT_TRUE(rewound.isEmpty());
}

TEST_F(CheckpointsTest, JumpWithoutRewindOnlyMovesTheSession) {
    enter("start");
    gs->set_variable("x", 1);
    LogCapture log;
    EXPECT_FALSE(gs->jump_to_unlocked_node("chats/missing", "n"));
    EXPECT_TRUE(log.contains("GameState: jump failed, dialogue missing: chats/missing"));
    // The target was never entered, yet this call accepts it: it moves the session and fires the
    // rewound hook, but leaves variables such as x alone.
    EXPECT_TRUE(gs->jump_to_node_without_rewind(CHAT, "after", 1));
    EXPECT_EQ(rec::write_compact(gs->get_dialogue_session(CHAT)), R"({"node":"after","ended":false,"group_index":1})");
    EXPECT_EQ(gs->get_variable("x"), json::value(1));
    EXPECT_EQ(rewound, QStringList{CHAT + "/after"});
}

// The searches work on the dialogue data alone, so no engine or played state is needed.
TEST(PathSearchTest, ShortestPathAndSaveNode) {
    // From a, the option to x ends at a node that does not exist, while b leads to c. There the
    // null true_next is passed over and false_next reaches d.
    const json::object data = rec::parse_object(R"({"nodes": {
        "b": {"next": "c"},
        "a": {"type": "choice", "options": [{"next": "x"}, {"next": "b"}, "junk"]},
        "x": {"next": "missing"},
        "c": {"type": "condition", "true_next": null, "false_next": "d", "checkpoint": true},
        "d": {"next": ""},
        "island": {"checkpoint": true}
    }})");
    // "b" is targeted by the choice, so the entry is "a".
    EXPECT_EQ(DialogueContent::trace_struct_path_to_target(data, "d"), (QStringList{"a", "b", "c", "d"}));
    // The save node is the last checkpoint on the path, here c. Without one it is the first node
    // of the path.
    EXPECT_EQ(GameState::save_node_for(data, "d"), "c");
    EXPECT_EQ(GameState::save_node_for(data, "b"), "a");  // no checkpoint on the way: the first node
    EXPECT_TRUE(DialogueContent::trace_struct_path_to_target(data, "island").isEmpty());
    // No path leads to the island, so there is nothing to search for a checkpoint, and the node
    // stands for itself.
    EXPECT_EQ(GameState::save_node_for(data, "island"), "island");
    EXPECT_TRUE(DialogueContent::trace_struct_path_to_target(data, "nope").isEmpty());

    json::object started = data;
    // The start is trimmed and then binding. From x the path breaks off, and the search does not
    // go back to a.
    started["start_node"] = " x ";
    EXPECT_TRUE(DialogueContent::trace_struct_path_to_target(started, "d").isEmpty());
    // A start_node that names no node gives an empty path; unlike the entry rule for visual-novel
    // scenes, there is no fall back to an untargeted node.
    started["start_node"] = "ghost";
    EXPECT_TRUE(DialogueContent::trace_struct_path_to_target(started, "d").isEmpty());
}

TEST_F(CheckpointsTest, GlobalOffsetsAndRelationBars) {
    gs->set_global_offset("forum:news", 3);
    EXPECT_EQ(gs->get_global_offset("forum:news"), 3);
    EXPECT_EQ(gs->get_global_offset("social"), 0);

    const json::array defaults = gs->get_relation_bar_defs("global");
    EXPECT_EQ(rec::write_compact(defaults[0]), R"({"id":"love","label":"Love","color":"#e91e8c","default":0})");
    EXPECT_EQ(defaults.size(), 3u);
    // An empty character id means the global bars.
    EXPECT_EQ(gs->get_relation_bar_defs(""), defaults);

    const json::array vivav = gs->get_relation_bar_defs("vivav");
    ASSERT_EQ(vivav.size(), 2u);
    EXPECT_EQ(rec::write_compact(vivav[0]), R"({"id":"self_esteem","label":"Self Esteem","color":"#888888","default":10})");
    EXPECT_EQ(rec::text(vivav[1].as_object(), "label"), "Trust Level 2");

    // A registered bar replaces the one with the same id as a whole, so the colour and default of
    // self_esteem are lost and not merged. A record without an id is ignored, and the second lust
    // overwrites the first.
    gs->register_relation_bar_def("vivav", json::object{{"id", "self_esteem"}, {"label", "Pride"}});
    gs->register_relation_bar_def("vivav", json::object{{"id", "lust"}, {"label", "Lust"}});
    gs->register_relation_bar_def("vivav", json::object{{"label", "No id"}});
    gs->register_relation_bar_def("vivav", json::object{{"id", "lust"}, {"label", "Desire"}});
    const json::array merged = gs->get_relation_bar_defs("vivav");
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(rec::write_compact(merged[0]), R"({"id":"self_esteem","label":"Pride"})");
    EXPECT_EQ(rec::text(merged[2].as_object(), "label"), "Desire");
    // The variable holds just the registered bars, self_esteem and lust; the other bar is joined
    // in when the list is read.
    EXPECT_EQ(gs->get_variable("relation_bar_defs:vivav").as_array().size(), 2u);

    gs->register_relation_bar_def("global", json::object{{"id", "fear"}});
    // For the global bars a registered list takes the place of the three defaults, whereas a
    // character's own bars are merged with it.
    EXPECT_EQ(rec::write_compact(gs->get_relation_bar_defs("global")), R"([{"id":"fear"}])");
    EXPECT_EQ(GameState::title_case("maxHP_level"), "Max Hp Level");

    gs->current_protagonist_id.clear();
    // Offsets belong to a protagonist, so with none selected the 3 stored above is not found and 0
    // is returned.
    EXPECT_EQ(gs->get_global_offset("forum:news"), 0);
}

}  // namespace
