/*
 * Checks how chats are found, shown and replayed from their JSON graphs. One part works on ids,
 * starters and visibility, using the protagonist file and the variables in GameState. Another
 * picks the entry node, from which preview, contact and avatar are derived. The path tests walk
 * from the start through completed nodes, with recorded choices deciding the branches. Tests that
 * need configuration or state use the fixture; the pure graph tests pass parsed JSON straight in.
 */
#include "content/dialogue_content.h"
#include "core/game_state.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

namespace {

using DC = DialogueContent;

json::object parse(const char* text) { return rec::parse_object(text); }

// Goes through the same conversion as the ids read from the state, so literal lists and stored
// ones are compared alike.
QSet<QString> set_of(const QStringList& ids) { return DC::completed_to_set(ids); }

class DialogueContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sets up the starter rules. For deda the first two ids are the same chat once trimmed and
        // prefixed, and the third is blank, so only one remains; the dialogue target of
        // story_start is added to it. The target of alba is of kind "vn" and must not become a
        // starter chat.
        roots.write_packaged("data/free/config/protagonists.json", R"({"default_protagonist": "deda", "protagonists": {
            "deda": {"starter_dialogues": [" vivav_intro ", "chats/vivav_intro", ""],
                     "story_start": {"kind": "dialogue", "target": "alba_first"}},
            "alba": {"starter_dialogues": [], "story_start": {"kind": "vn", "target": "chats/never"}},
            "sandbox": {"sandbox_chats": true}
        }})");
        roots.write_packaged("data/free/povs/sandbox/chats/free_talk.json", R"({"nodes": {"a": {"text": "hi"}}})");
        roots.write_packaged("data/free/characters/vivav.json", R"({"display_name": "Vivav R.", "avatar": "asset:vivav_face"})");
        // Has an avatar but no display_name, so that the fallback to the id can be tested.
        roots.write_packaged("data/free/characters/nameless.json", R"({"avatar": "asset:x"})");
        engine = roots.make_engine();
        gs = engine->game_state();
        gs->start();  // fresh records, deda selected
    }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    // Fetched from the engine in SetUp and used only while that engine lives.
    GameState* gs = nullptr;
};

// start -> ask (choice: yes -> y1 -> end, no -> n1 -> end)
const char* CHOICE_CHAT = R"({"id": "chats/vivav_intro", "nodes": {
    "start": {"type": "message", "sender": "vivav", "text": "Hola", "next": "ask"},
    "ask": {"type": "choice", "options": [{"text": "Sí", "next": "y1"}, {"text": "No", "next": "n1"}]},
    "y1": {"type": "message", "sender": "player", "text": "sí", "next": "end"},
    "n1": {"type": "message", "sender": "player", "text": "no", "next": "end"},
    "end": {"type": "end"}
}})";

}  // namespace

// The prefix is added only when it is missing, so normalising twice changes nothing, and blank
// input stays empty instead of becoming a bare "chats/". The stem is whatever follows the last
// slash.
TEST(DialogueIds, NormaliseAndStem) {
    EXPECT_EQ(DC::normalize_dialogue_id("  vivav_intro "), "chats/vivav_intro");
    EXPECT_EQ(DC::normalize_dialogue_id("chats/vivav_intro"), "chats/vivav_intro");
    EXPECT_EQ(DC::normalize_dialogue_id("   "), "");
    EXPECT_EQ(DC::dialogue_file_stem("chats/side/alba_first"), "alba_first");
    EXPECT_EQ(DC::dialogue_file_stem("alba_first"), "alba_first");
}

TEST_F(DialogueContentTest, StarterChatsComeFromTheProtagonistConfiguration) {
    EXPECT_EQ(DC::starter_ids_for_pov("deda"), (QStringList{"chats/vivav_intro", "chats/alba_first"}));
    EXPECT_TRUE(DC::starter_ids_for_pov("alba").isEmpty());
    EXPECT_TRUE(DC::starter_ids_for_pov("nobody").isEmpty());
    EXPECT_TRUE(DC::is_sandbox_pov("sandbox"));
    EXPECT_FALSE(DC::is_sandbox_pov("deda"));
}

TEST_F(DialogueContentTest, ChatVisibilityByStarterUnlockVariableAndSandbox) {
    // The rows share one GameState, so their order matters. The null rows do not touch the
    // variable, and the third needs it still unset; each later row overwrites the value before it.
    const struct {
        const char* id;
        json::value unlocked;  // null: not set
        bool visible;
    } cases[] = {
        {"vivav_intro", nullptr, true},
        {"chats/alba_first", nullptr, true},
        {"chats/later", nullptr, false},
        {"chats/later", "", false},
        {"chats/later", "08:00", true},
        {"chats/later", true, true},
        {"chats/later", false, false},
        {"chats/later", 0, false},
        {"", true, false},
    };
    for (const auto& c : cases) {
        // The key holds the normalised id. Its value is judged by truthiness: "08:00" and true
        // unlock the chat, while "", 0 and false do not. An empty id stays hidden even with true.
        if (!c.unlocked.is_null()) gs->set_variable(QStringLiteral("dialogue_unlocked:chats/later"), c.unlocked);
        EXPECT_EQ(DC::is_chat_visible(c.id), c.visible) << c.id << " " << rec::write_compact(c.unlocked);
    }
    // The second argument replaces the current protagonist, and this chat is a starter for deda
    // only.
    EXPECT_FALSE(DC::is_chat_visible("chats/vivav_intro", "alba"));

    LogCapture log;
    // In a sandbox a chat needs neither a starter entry nor an unlock: it is visible when its file
    // can be loaded. A missing file hides it and is logged.
    EXPECT_TRUE(DC::is_chat_visible("free_talk", "sandbox"));
    EXPECT_FALSE(DC::is_chat_visible("missing_talk", "sandbox"));
    EXPECT_TRUE(log.contains("ContentLoader: resource not found: chats/missing_talk.json"));

    // Without a current protagonist there are no starters to match, so even vivav_intro is hidden.
    gs->current_protagonist_id.clear();
    EXPECT_FALSE(DC::is_chat_visible("vivav_intro"));
}

TEST(DialogueEntry, FirstUntargetedNodeIgnoringStartNodeAndGroupNexts) {
    // The entry is the first node that no other node leads to. Targets come from next, choice
    // options and both condition branches, but not from messages inside a group, which is why h is
    // the entry although g's message names it. If all nodes are targeted, as in a -> b -> a or a
    // node naming itself, the first one listed is taken.
    const struct {
        const char* nodes;
        const char* entry;
    } cases[] = {
        {R"({})", ""},
        {R"({"late": {"next": "early"}, "early": {"next": "late2"}, "late2": {"next": ""}})", "late"},
        {R"({"a": {"next": "b"}, "b": {"next": "a"}})", "a"},
        {R"({"solo": {"next": "solo"}})", "solo"},
        {R"({"b": {"next": null}, "a": {"next": "b"}})", "a"},
        {R"({"g": {"type": "group", "messages": [{"next": "h"}]}, "h": {"next": "g"}})", "h"},
        {R"({"y": {}, "c": {"type": "condition", "true_next": "y", "false_next": "n"}, "n": {}})", "c"},
        {R"({"o": {}, "q": {"type": "choice", "options": [{"next": "o"}]}})", "q"},
    };
    for (const auto& c : cases) EXPECT_EQ(DC::find_entry_node_id(parse(c.nodes)), c.entry) << c.nodes;
}

TEST(DialoguePreview, EntryNodeTextByType) {
    // A group prefers text from someone other than the player: "tú" wins over the earlier "yo". If
    // that text is blank the player's is used, and an empty group gives "...". Choices show a
    // fixed label, while narration, empty text and a missing entry fall back to "...".
    const struct {
        const char* nodes;
        const char* preview;
    } cases[] = {
        {R"({"m": {"type": "message", "text": "  Hola  "}})", "Hola"},
        {R"({"m": {"text": "untyped is a message"}})", "untyped is a message"},
        {R"({"g": {"type": "group", "messages": [{"sender": "player", "text": "yo"}, {"sender": "vivav", "text": " tú "}]}})", "tú"},
        {R"({"g": {"type": "group", "messages": [{"sender": "player", "text": "yo"}, {"sender": "vivav", "text": " "}]}})", "yo"},
        {R"({"g": {"type": "group", "messages": []}})", "..."},
        {R"({"c": {"type": "choice", "options": []}})", "[Elige...]"},
        {R"({"n": {"type": "narration", "text": "Night"}})", "..."},
        {R"({"m": {"type": "message", "text": ""}})", "..."},
        {R"({})", "..."},
    };
    for (const auto& c : cases) {
        json::object data{{"nodes", parse(c.nodes)}};
        EXPECT_EQ(DC::dialogue_entry_preview(data), c.preview) << c.nodes;
    }
}

TEST_F(DialogueContentTest, ContactTitleAndAvatar) {
    // The node's sender is alba, so getting vivav shows that meta.character wins over the senders.
    const auto by_meta = parse(R"({"meta": {"character": " vivav "}, "nodes": {"a": {"sender": "alba"}}})");
    EXPECT_EQ(DC::dialogue_contact_id("chats/x", by_meta), "vivav");
    EXPECT_EQ(DC::dialogue_contact_display_name("chats/x", by_meta), "Vivav R.");
    EXPECT_EQ(DC::dialogue_chat_avatar(by_meta), "asset:vivav_face");

    // The entry's sender is vivav, whose file has both a name and an avatar; the title and
    // chat_avatar of the chat itself still come first.
    const auto titled = parse(R"({"meta": {"title": " Group ", "chat_avatar": "asset:group"}, "nodes": {"a": {"sender": "vivav"}}})");
    EXPECT_EQ(DC::dialogue_contact_display_name("chats/x", titled), "Group");
    EXPECT_EQ(DC::dialogue_chat_avatar(titled), "asset:group");

    // The entry node's sender first, then the first non-player sender in file order.
    const auto inferred = parse(R"({"nodes": {
        "b": {"type": "group", "messages": [{"sender": "player"}, {"sender": "nameless"}]},
        "a": {"sender": "player", "next": "b"}}})");
    // The entry is a, because a leads to b. Its sender is the player and does not count, so the
    // search goes on into the group and finds nameless in its second message.
    EXPECT_EQ(DC::dialogue_contact_id("chats/x", inferred), "nameless");
    EXPECT_EQ(DC::dialogue_contact_display_name("chats/x", inferred), "nameless");  // file without display_name

    const auto nobody = parse(R"({"nodes": {"a": {"sender": "player"}, "b": {"type": "narration"}}})");
    // With only the player and a narration there is no contact to infer, so the file stem of the
    // chat id stands in.
    EXPECT_EQ(DC::dialogue_contact_id("chats/side/zoe_notes", nobody), "zoe_notes");
    // Only the first letter is raised; the underscore stays.
    EXPECT_EQ(DC::dialogue_contact_display_name("chats/side/zoe_notes", nobody), "Zoe_notes");
    EXPECT_EQ(DC::dialogue_chat_avatar(nobody), "");
    // The sender of a choice node is not taken as a contact.
    EXPECT_EQ(DC::infer_npc_sender_from_node(parse(R"({"type": "choice", "sender": "vivav"})")), "");
}

TEST_F(DialogueContentTest, PlayedPathFollowsRecordedChoicesAndCompletedBranches) {
    const auto chat = parse(CHOICE_CHAT);
    // Holds the second reply but not the first, so the trace has to pass over y1, which is listed
    // first among the options.
    const auto completed = set_of({"start", "ask", "n1", "end"});
    // No recorded choice: the first option whose next was completed.
    EXPECT_EQ(DC::trace_full_played_path(chat, completed), (QStringList{"start", "ask", "n1", "end"}));

    // Recorded under the chat's own id, which the trace uses when no other id is passed. The
    // record for the other run must not affect it.
    gs->set_choice_taken("chats/vivav_intro", "ask", "n1");
    gs->set_choice_taken("chats/other_run", "ask", "y1");
    EXPECT_EQ(DC::trace_full_played_path(chat, completed), (QStringList{"start", "ask", "n1", "end"}));
    // A recorded reply whose branch was never completed ends the path at the choice.
    EXPECT_EQ(DC::trace_full_played_path(chat, completed, "chats/other_run"), (QStringList{"start", "ask"}));
    // The walk stops just before the named node; the extra true in the next call keeps that node
    // in the result.
    EXPECT_EQ(DC::trace_played_path(chat, completed, "n1"), (QStringList{"start", "ask"}));
    EXPECT_EQ(DC::trace_played_path(chat, completed, "n1", true), (QStringList{"start", "ask", "n1"}));
    // The entry is on the path even when nothing was completed.
    EXPECT_EQ(DC::trace_full_played_path(chat, {}), QStringList{"start"});
}

TEST_F(DialogueContentTest, PlayedPathUsesTheStateCompletedNodes) {
    const auto chat = parse(CHOICE_CHAT);
    for (const char* node : {"start", "ask", "y1"}) gs->mark_node_completed("chats/vivav_intro", node);
    gs->set_choice_taken("chats/vivav_intro", "ask", "y1");
    const auto completed = DC::completed_to_set(gs->get_completed_node_ids("chats/vivav_intro"));
    EXPECT_EQ(DC::trace_full_played_path(chat, completed), (QStringList{"start", "ask", "y1"}));
    // The path ends at y1, which still names a next node, so the chat is unfinished until "end" is
    // completed as well.
    EXPECT_FALSE(DC::is_played_path_terminal(chat, completed));
    gs->mark_node_completed("chats/vivav_intro", "end");
    EXPECT_TRUE(DC::is_played_path_terminal(chat, DC::completed_to_set(gs->get_completed_node_ids("chats/vivav_intro"))));
}

TEST(DialoguePlayedPath, StartsAtANamedStartNode) {
    // The first untargeted node is an old opening the runner never plays.
    const auto chat = parse(R"({"start_node": " fresh ", "nodes": {
        "old": {"text": "old opening", "next": "mid"},
        "fresh": {"text": "new opening", "next": "mid"},
        "mid": {"text": "middle"}}})");
    // Both old and fresh are untargeted and old is listed first, so the entry rule alone would
    // start there. The name " fresh " is trimmed before the lookup.
    EXPECT_EQ(DC::trace_full_played_path(chat, set_of({"fresh", "mid"})), (QStringList{"fresh", "mid"}));
    // A start_node that names no node falls back to the entry rule.
    const auto stale = parse(R"({"start_node": "gone", "nodes": {"a": {"next": "b"}, "b": {}}})");
    EXPECT_EQ(DC::trace_full_played_path(stale, set_of({"b"})), (QStringList{"a", "b"}));
}

TEST(DialoguePlayedPath, ConditionsCyclesAndTargets) {
    // All nodes are targeted here, a by t, so the walk starts at a only because it is listed
    // first.
    const auto chat = parse(R"({"nodes": {
        "a": {"next": "c"},
        "c": {"type": "condition", "true_next": "t", "false_next": "f"},
        "t": {"next": "a"},
        "f": {"next": "g"},
        "g": {}}})");
    // The condition is not evaluated again; the completed set shows which branch was taken. f is
    // in it and t is not, and the path stops at f because g was not completed.
    EXPECT_EQ(DC::trace_full_played_path(chat, set_of({"a", "c", "f"})), (QStringList{"a", "c", "f"}));
    // A cycle ends when a node comes round again.
    EXPECT_EQ(DC::trace_full_played_path(chat, set_of({"a", "c", "t"})), (QStringList{"a", "c", "t"}));
    EXPECT_EQ(DC::trace_full_played_path(chat, set_of({"a"})), (QStringList{"a"}));  // no branch completed

    // Through a target: cut after it when played, else one step past the played path.
    EXPECT_EQ(DC::trace_history_through_target(chat, set_of({"a", "c", "f", "g"}), "c"), (QStringList{"a", "c"}));
    EXPECT_EQ(DC::trace_history_through_target(chat, set_of({"a", "c", "f"}), "g"), (QStringList{"a", "c", "f", "g"}));
    // t lies on the branch that was not played. The played path a, c, f is cut back to c, the node
    // that leads to t, and t is added in place of f.
    EXPECT_EQ(DC::trace_history_through_target(chat, set_of({"a", "c", "f"}), "t"), (QStringList{"a", "c", "t"}));

    // Follows links without looking at completion, so it reaches g with nothing played. An unknown
    // target gives an empty list.
    EXPECT_EQ(DC::trace_struct_path_to_target(chat, "g"), (QStringList{"a", "c", "f", "g"}));
    EXPECT_EQ(DC::trace_struct_path_to_target(chat, "nope"), QStringList{});
    // Collects next, then the options, then the true and false branches. Empty and null targets
    // are left out, but repeats are kept, so x appears twice.
    EXPECT_EQ(DC::struct_next_ids(parse(R"({"next": "x", "options": [{"next": ""}, {"next": "y"}], "true_next": null, "false_next": "x"})")),
              (QStringList{"x", "y", "x"}));
}

TEST(DialoguePlayedPath, TerminalByTheLastNodeType) {
    // A message, narration or action with no next is terminal, as is an end node. A next counts
    // even if it names no existing node, as with "more", and a dialogue_id counts as a way on.
    // Pause, choice and condition nodes are not terminal even when they lead nowhere.
    const struct {
        const char* last;
        bool terminal;
    } cases[] = {
        {R"({"type": "message"})", true},
        {R"({"type": "message", "next": "more"})", false},
        {R"({"type": "end"})", true},
        {R"({"type": "pause"})", false},
        {R"({"type": "narration"})", true},
        {R"({"type": "narration", "dialogue_id": "chats/next"})", false},
        {R"({"type": "action", "next": ""})", true},
        {R"({"type": "choice", "options": []})", false},
        {R"({"type": "condition"})", false},
    };
    for (const auto& c : cases) {
        // Both nodes are completed below, so the played path ends at the node under test.
        json::object nodes{{"first", parse(R"({"next": "last"})")}, {"last", parse(c.last)}};
        json::object data{{"nodes", nodes}};
        EXPECT_EQ(DC::is_played_path_terminal(data, set_of({"first", "last"})), c.terminal) << c.last;
    }
    // Without nodes there is no path and so no last node, which must not pass for a finished chat.
    EXPECT_FALSE(DC::is_played_path_terminal(json::object{}, {}));
}
