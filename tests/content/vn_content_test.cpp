/*
 * Checks how VNContent reads visual-novel scenes: lookup by id, entry node, endings, layer
 * placement, speaker names and colours, and the replayed stage. The fixture writes characters for
 * two protagonists into test roots, builds an engine on them and starts the game state, which
 * leaves deda as the current protagonist. Loading tests add scene files afterwards, while rule
 * tests parse small scenes straight from text. Watched marks and seen endings go through the
 * engine's shared GameState, so those tests also count its change signals.
 */
#include "content/vn_content.h"

#include "core/game_state.h"
#include "engine/engine.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

namespace {

json::object obj(const char* text) { return rec::parse_object(text); }

const QByteArray PROTAGONISTS = R"({
  "default_protagonist": "deda",
  "protagonists": {"deda": {"display_name": "Deda"}, "alba": {"display_name": "Alba"}}
})";

// The same character id, vivav, exists in the shared folder and again under alba, so a lookup can
// show whether the protagonist's own record wins.
class VNContentTest : public ::testing::Test {
protected:
    // Engine::game_state() is a static accessor, so the engine has to be made before start() can
    // be called through it.
    void SetUp() override {
        roots.write_packaged("data/free/config/protagonists.json", PROTAGONISTS);
        // The records carry awkward values on purpose: padded names, a colour with alpha, a colour
        // without its hash sign, and one text that is no colour.
        roots.write_packaged("data/free/characters/vivav.json",
                             R"({"display_name": " Vivav ", "text_color": "#9cc3ff80", "avatar": "asset:av"})");
        roots.write_packaged("data/free/characters/zozeda.json",
                             R"({"timeline_color": "f0a", "relation_image": " rel.png ", "avatar": "asset:z"})");
        roots.write_packaged("data/free/characters/mute.json", R"({"text_color": "not a colour"})");
        roots.write_packaged("data/free/povs/alba/characters/vivav.json",
                             R"j({"display_name": "Viv (Alba)", "vn_sprite": "asset:viv_alba"})j");
        engine = roots.make_engine();
        Engine::game_state()->start();
    }
    // The file name becomes the scene id, and pov picks the protagonist's folder. Files written
    // here are found although the engine is already running.
    void scene(const QString& pov, const QString& id, const QByteArray& text) {
        roots.write_packaged("data/free/povs/" + pov + "/vn/" + id + ".json", text);
    }
    TestRoots roots;
    std::unique_ptr<Engine> engine;
};

TEST_F(VNContentTest, LoadsListsAndNamesScenes) {
    // Written before a_scene, so the listing below has to put the two in id order by itself.
    scene("deda", "b_scene", R"({"meta": {"title": "  Second  ", "poster": " asset:p "}, "nodes": {}})");
    scene("deda", "a_scene", R"({"id": "a_scene", "nodes": {"n": {"type": "end"}}})");
    scene("deda", "broken", "{ not json");
    scene("alba", "only_alba", R"({"nodes": {}})");

    // Without a protagonist argument the lookup uses the current one, here deda.
    const json::object b = VNContent::load_vn("b_scene");
    EXPECT_EQ(rec::text(b, "id"), "b_scene");  // the stem fills a missing id
    EXPECT_EQ(VNContent::title(b), "Second");
    EXPECT_EQ(VNContent::poster_ref(b), "asset:p");
    const json::object a = VNContent::load_vn("a_scene");
    EXPECT_EQ(VNContent::title(a), "a_scene");
    EXPECT_EQ(VNContent::poster_ref(a), "");

    const json::array listed = VNContent::list_vns();
    ASSERT_EQ(listed.size(), 2u);  // the unparsable one is dropped
    EXPECT_EQ(rec::text(listed[0].get_object(), "id"), "a_scene");
    EXPECT_EQ(rec::text(listed[1].get_object(), "id"), "b_scene");
    // Naming a protagonist replaces the current one for the lookup, so deda's scenes are not mixed
    // in.
    EXPECT_EQ(VNContent::list_vns("alba").size(), 1u);

    // Missing and unsafe ids give empty records, whose readers give empty values.
    EXPECT_TRUE(VNContent::load_vn("nope").empty());
    EXPECT_TRUE(VNContent::load_vn("../../config/protagonists").empty());
    EXPECT_TRUE(VNContent::load_vn("/etc/passwd").empty());
    const json::object none;
    EXPECT_EQ(VNContent::title(none), "");
    EXPECT_EQ(VNContent::entry_node(none), "");
    EXPECT_TRUE(VNContent::endings(none).isEmpty());
}

// The rule in order: a start_node that names an existing node, then the first node in file order
// that no next or option next targets, then simply the first node, and an empty text when there
// are no nodes.
TEST_F(VNContentTest, EntryNodeRule) {
    struct Case {
        const char* name;
        const char* scene;
        const char* entry;
    };
    // In the second row a leads to c and b leads to a, so b is the one nobody targets. In the
    // option row " y" keeps its space and so does not match y, which leaves y free to be the
    // entry.
    const Case cases[] = {
        {"start_node names a node", R"({"start_node": " b ", "nodes": {"a": {"next": "b"}, "b": {}}})", "b"},
        {"missing start_node falls to the unreferenced node",
         R"({"start_node": "zzz", "nodes": {"a": {"next": "c"}, "b": {"next": "a"}, "c": {}}})", "b"},
        {"a trimmed next still references",
         R"({"nodes": {"a": {}, "b": {"next": "  a "}, "c": {"next": "b"}}})", "c"},
        {"option next references (untrimmed)",
         R"({"nodes": {"q": {"type": "choice", "options": [{"next": "x"}, 3, {"next": " y"}]}, "x": {"next": "q"}, "y": {"next": "q"}}})",
         "y"},
        {"fallback_next and vn are not references",
         R"({"nodes": {"a": {"fallback_next": "b", "vn": "b", "next": "a"}, "b": {"next": "a"}}})", "b"},
        {"a loop starts at the first node", R"({"nodes": {"b": {"next": "a"}, "a": {"next": "b"}}})", "b"},
        {"a node named start has no preference", R"({"nodes": {"x": {"next": "start"}, "start": {}}})", "x"},
        {"no nodes", R"({"nodes": {}})", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VNContent::entry_node(obj(c.scene)), QString::fromUtf8(c.entry)) << c.name;
    }
}

// Each end node gives its trimmed ending_id, or its ending when that is blank, or "default" when
// both are missing. A name met before is dropped, so a and c together give one "good", and e and f
// one "bad".
TEST_F(VNContentTest, EndingsInNodeOrderEachOnce) {
    const json::object s = obj(R"({"nodes": {
        "a": {"type": "end", "ending_id": " good "},
        "b": {"type": "say"},
        "c": {"type": "end", "ending_id": "good"},
        "d": {"type": "end"},
        "e": {"type": "end", "ending_id": "", "ending": "bad"},
        "f": {"type": "end", "ending": "bad"}}})");
    EXPECT_EQ(VNContent::endings(s), (QStringList{"good", "default", "bad"}));
    EXPECT_TRUE(VNContent::endings(obj(R"({"nodes": {"a": {"type": "say"}}})")).isEmpty());
}

TEST_F(VNContentTest, NormalizeLayer) {
    struct Case {
        const char* node;
        double x, y, height;
    };
    // An x from 0 to 1 is kept, zero included; otherwise pos decides, ignoring case and outer
    // spaces, with 0.5 for an unknown word. y is clamped, so 0.1 becomes 0.3 and 1.4 becomes 1.0.
    // height is replaced rather than clamped: 0.05 and 1.21 both fall back to 0.85, while 0.06 and
    // 1.2 stay.
    const Case cases[] = {
        {R"({"x": 0})", 0.0, 1.0, 0.85},
        {R"({"x": 1})", 1.0, 1.0, 0.85},
        {R"({"x": 1.2, "pos": " LEFT "})", 0.24, 1.0, 0.85},
        {R"({"pos": "right"})", 0.76, 1.0, 0.85},
        {R"({"pos": "middle"})", 0.5, 1.0, 0.85},
        {R"({"y": 0.1})", 0.5, 0.3, 0.85},
        {R"({"y": 1.4})", 0.5, 1.0, 0.85},
        {R"({"height": 0.05})", 0.5, 1.0, 0.85},
        {R"({"height": 0.06})", 0.5, 1.0, 0.06},
        {R"({"height": 1.2})", 0.5, 1.0, 1.2},
        {R"({"height": 1.21})", 0.5, 1.0, 0.85},
    };
    for (const Case& c : cases) {
        const VNLayer l = VNContent::normalize_layer(obj(c.node));
        EXPECT_DOUBLE_EQ(l.x, c.x) << c.node;
        EXPECT_DOUBLE_EQ(l.y, c.y) << c.node;
        EXPECT_DOUBLE_EQ(l.height, c.height) << c.node;
    }

    // Character id: character_id when the key exists (even blank), else id.
    EXPECT_EQ(VNContent::normalize_layer(obj(R"({"character_id": "", "id": "vivav"})")).character_id, "");
    EXPECT_EQ(VNContent::normalize_layer(obj(R"({"id": " vivav "})")).character_id, "vivav");

    // Media: explicit, else vn_sprite, relation_image, avatar of the protagonist's character.
    EXPECT_EQ(VNContent::normalize_layer(obj(R"({"character_id": "vivav", "media": " m.png "})")).media, "m.png");
    EXPECT_EQ(VNContent::normalize_layer(obj(R"({"character_id": "vivav"})")).media, "asset:av");
    // The same layer gives asset:av for deda, because vn_sprite exists only in alba's record of
    // vivav.
    EXPECT_EQ(VNContent::normalize_layer(obj(R"({"character_id": "vivav"})"), "alba").media, "asset:viv_alba");
    EXPECT_EQ(VNContent::normalize_layer(obj(R"({"character_id": "zozeda"})")).media, "rel.png");
    // An unknown character gives an empty media and no failure.
    EXPECT_EQ(VNContent::normalize_layer(obj(R"({"character_id": "nobody"})")).media, "");
    EXPECT_TRUE(VNContent::normalize_layer(obj(R"({"flip": true})")).flip);
}

// The order is media, background, image. A media that is present but blank still hides background,
// and the result then falls to image, which is why the last row gives "c" and not "b".
TEST_F(VNContentTest, BackgroundReference) {
    EXPECT_EQ(VNContent::_bg_of(obj(R"({"media": " a ", "background": "b", "image": "c"})")), "a");
    EXPECT_EQ(VNContent::_bg_of(obj(R"({"background": "b", "image": "c"})")), "b");
    EXPECT_EQ(VNContent::_bg_of(obj(R"({"media": " ", "background": "b", "image": " c "})")), "c");
}

TEST_F(VNContentTest, SpeakerNamesAndColours) {
    EXPECT_EQ(VNContent::speaker_name(""), "");
    EXPECT_EQ(VNContent::speaker_name(" vivav "), "Vivav");
    EXPECT_EQ(VNContent::speaker_name("vivav", "alba"), "Viv (Alba)");
    // "player" stands for whoever is being played, so the protagonist argument does not change the
    // answer.
    EXPECT_EQ(VNContent::speaker_name("player", "alba"), "Deda");  // the current protagonist
    EXPECT_EQ(VNContent::speaker_name("old_man"), "Old Man");
    // An id without a record is turned into a title: words break at underscores, before a capital
    // that follows a small letter, and between letters and digits. So bigBOSS2x splits into big,
    // BOSS, 2 and x before the capitals are set.
    EXPECT_EQ(VNContent::speaker_name("bigBOSS2x"), "Big Boss 2 X");
    EXPECT_EQ(VNContent::speaker_name("__a__b"), "A B");

    const QColor def = VNContent::default_name_color();
    EXPECT_EQ(VNContent::speaker_color(""), def);
    EXPECT_EQ(VNContent::speaker_color("nobody"), def);
    EXPECT_EQ(VNContent::speaker_color("mute"), def);  // a text that spells no colour
    // Qt reads an eight-digit colour text with alpha first, so handing this text to QColor
    // unchanged would give another colour.
    EXPECT_EQ(VNContent::speaker_color("vivav"), QColor(0x9c, 0xc3, 0xff, 0x80));  // alpha last
    // zozeda has no text_color. The short form doubles each digit: f, 0, a become ff, 00, aa.
    EXPECT_EQ(VNContent::speaker_color("zozeda"), QColor(0xff, 0x00, 0xaa));         // timeline_color, #RGB
}

TEST_F(VNContentTest, WatchedAndEndingsSeen) {
    GameState* gs = Engine::game_state();
    int writes = 0;
    // The connection ends with this object. It is declared after the counter and so is destroyed
    // before it, which keeps the lambda from touching a dead local.
    QObject ctx;
    QObject::connect(gs, &GameState::state_changed, &ctx, [&](const QStringList&) { ++writes; });

    EXPECT_FALSE(VNContent::is_watched("s"));
    VNContent::mark_watched("s");
    VNContent::mark_watched("s");
    EXPECT_TRUE(VNContent::is_watched("s"));
    EXPECT_EQ(writes, 2);  // every call writes

    writes = 0;
    EXPECT_EQ(VNContent::seen_endings("s"), 0);
    VNContent::mark_ending_seen("s", " good ");
    VNContent::mark_ending_seen("s", "good");
    VNContent::mark_ending_seen("s", " ");
    // The second call trims to an ending already listed and writes nothing; the blank one is
    // stored as "default". Three calls therefore give two writes, unlike mark_watched.
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(VNContent::seen_ending_ids("s"), (QStringList{"good", "default"}));
    EXPECT_EQ(VNContent::seen_endings("s"), 2);

    // A value that is not a list counts as empty and is replaced by a fresh list.
    gs->set_variable("vn_endings_seen:t", "junk");
    // Reading the junk value leaves it in place; the next mark is what replaces it.
    EXPECT_EQ(VNContent::seen_endings("t"), 0);
    VNContent::mark_ending_seen("t", "x");
    EXPECT_EQ(VNContent::seen_ending_ids("t"), (QStringList{"x"}));
}

// The option of g targets a, so no node is free of references and the walk begins at the first
// one, a. It then follows next and applies each node's effect to the background, music and layers.
TEST_F(VNContentTest, StageAtNode) {
    const json::object s = obj(R"({"nodes": {
        "a": {"type": "bg", "media": "bg1", "next": "b"},
        "b": {"type": "add_char", "character_id": "vivav", "pos": "left", "next": "c"},
        "c": {"type": "add_char", "character_id": "vivav", "pos": "right", "next": "d"},
        "d": {"type": "music", "media": " song ", "next": "e"},
        "e": {"type": "remove_char", "character_id": "vivav", "next": "f"},
        "f": {"type": "add_char", "character_id": "zozeda", "next": "g"},
        "g": {"type": "choice", "options": [{"next": "a"}]}}})");
    // The target node itself is applied, so c adds a second vivav layer beside the one from b. The
    // music of d lies past the target and stays empty.
    json::object at_c = VNContent::compute_stage_at(s, "c");
    EXPECT_EQ(rec::text(at_c, "background"), "bg1");
    EXPECT_EQ(rec::text(at_c, "music"), "");
    EXPECT_EQ(rec::array(at_c, "layers").size(), 2u);

    // An empty target lets the walk run until nothing leads on. The remove_char node takes away
    // both layers of the character, not just the latest.
    json::object all = VNContent::compute_stage_at(s, "");
    EXPECT_EQ(rec::text(all, "music"), "song");
    ASSERT_EQ(rec::array(all, "layers").size(), 1u);  // both vivav layers left; a choice ends the walk
    EXPECT_EQ(rec::text(rec::array(all, "layers")[0].get_object(), "character_id"), "zozeda");
}

}  // namespace
