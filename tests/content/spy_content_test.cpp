/*
 * Checks the catalogue of intercepted chats that SpyContent builds from layered content files, and
 * the rows, counts, subjects and locations drawn from it. The fixture writes a small free and
 * premium content tree, then makes an engine and starts its game state and language, in that
 * order. The catalogue ignores progress; visible_intercepts and dashboard_stats narrow it by the
 * unlock variables, triggers and archive marks that the tests set. The SpyContentRules tests need
 * no engine, as they hand ids and records straight to the helpers.
 */
#include "content/spy_content.h"
#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order and any duplicates, so one comparison covers which rows came back and how they
// are sorted.
QStringList ids_of(const QList<SpyIntercept>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.storage_id;
    return out;
}

// Lists entries whether or not their subject is unlocked or their trigger holds, unlike ids_of
// over visible rows.
QStringList catalogue_ids() {
    QStringList out;
    for (const auto& e : SpyContent::scan_intercepts()) out << e.storage_id;
    return out;
}

class SpyContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // es is the source language, so only the endings _en and _fr mark a chat file as a
        // language variant.
        roots.write_packaged("data/free/config/languages.json",
                             R"({"languages": [{"code": "es", "source": true}, {"code": "en"}, {"code": "fr"}]})");
        // vivav_rerera: an intro with English and French variants, and one gated by a trigger.
        roots.write_packaged("data/free/povs/spy/vivav_rerera/chats/intro.json", R"({
            "meta": {"title": "Base intro"},
            "nodes": {
                "later": {"type": "message", "sender": "zozeda", "text": "second", "next": ""},
                "first": {"type": "message", "sender": "zozeda", "text": "Hola", "next": "later"}
            }})");
        // Same path as the free file but with another title, sender and node shape, so a test can
        // tell which layer was read.
        roots.write_packaged("data/premium/povs/spy/vivav_rerera/chats/intro.json", R"({
            "meta": {"title": "Intro"},
            "nodes": {
                "first": {"type": "group", "messages": [{"sender": "vivav_rerera", "text": "Hola"}]}
            }})");
        // The variants lie in different layers, English in premium and French in free, and neither
        // may become an entry of its own.
        roots.write_packaged("data/premium/povs/spy/vivav_rerera/chats/intro_en.json", R"({"meta": {"title": "Intro EN"}})");
        roots.write_packaged("data/free/povs/spy/vivav_rerera/chats/intro_fr.json", R"({"meta": {"title": "Intro FR"}})");
        roots.write_packaged("data/free/povs/spy/vivav_rerera/chats/late.json", R"({
            "meta": {"trigger": "met_alba == true", "characters": ["vivav_rerera", "alba"]},
            "nodes": {"start": {"type": "message", "sender": "alba", "text": "Late"}}})");
        // zozeda: a narration entry, no character file.
        roots.write_packaged("data/free/povs/spy/zozeda/chats/call.json", R"({
            "nodes": {"n": {"type": "narration", "text": "A call"}}})");
        // Neither this file nor the empty record below may reach the catalogue: one is not a .json
        // file, the other has no nodes.
        roots.write_packaged("data/free/povs/spy/zozeda/chats/notes.txt", "not a chat");
        roots.write_packaged("data/free/povs/spy/zozeda/chats/empty.json", "{}");
        // A subject without a chats folder.
        roots.write_packaged("data/free/povs/spy/nobody/info.json", "{}");
        roots.write_packaged("data/free/characters/vivav_rerera.json",
                             R"({"display_name": "Vivav", "avatar": "asset:vivav_avatar"})");
        roots.write_packaged("data/free/spy/locations.json",
                             R"({"locations": [{"id": "cafe", "label": "Café Central"}, {"id": "park", "label": ""}]})");
        roots.write_packaged("data/free/config/protagonists.json",
                             R"({"default_protagonist": "deda", "protagonists": {"deda": {}}})");
        engine = roots.make_engine();
        gs = engine->game_state();
        gs->start();  // a fresh record for deda, selected
        engine->i18n()->start();
    }

    // Declared first so that the content tree outlives the engine, since members are destroyed in
    // reverse order.
    TestRoots roots;
    std::unique_ptr<Engine> engine;
    GameState* gs = nullptr;
};

}  // namespace

// Eight files lie in the chats folders. The two intro.json files share one entry, and the two
// variants, notes.txt and empty.json drop out, which leaves three.
TEST_F(SpyContentTest, CatalogueListsEachFileOnceSortedWithoutLanguageVariants) {
    EXPECT_EQ(catalogue_ids(), (QStringList{"spy:vivav_rerera:intro", "spy:vivav_rerera:late", "spy:zozeda:call"}));
    // The upper layer's contents win.
    const auto& entries = SpyContent::scan_intercepts();
    EXPECT_EQ(rec::text(rec::object(entries[0].data, "meta"), "title"), "Intro");
    EXPECT_EQ(entries[0].target, "vivav_rerera");
    EXPECT_EQ(entries[0].file_id, "intro");
    // The same cached catalogue every time.
    EXPECT_EQ(&SpyContent::scan_intercepts(), &entries);
}

// The ending must be an underscore and a listed language other than the source: es is the source,
// and de is not in languages.json.
TEST_F(SpyContentTest, VariantStemsAreThoseOfSupportedLanguagesOtherThanTheSource) {
    EXPECT_TRUE(SpyContent::is_variant_stem("intro_en"));
    EXPECT_TRUE(SpyContent::is_variant_stem("intro_fr"));
    EXPECT_FALSE(SpyContent::is_variant_stem("intro_es"));
    EXPECT_FALSE(SpyContent::is_variant_stem("intro_de"));
    EXPECT_FALSE(SpyContent::is_variant_stem("intro"));
}

TEST_F(SpyContentTest, CatalogueIsRebuiltAfterContentOrLanguageChanges) {
    ASSERT_EQ(SpyContent::scan_intercepts().size(), 3u);
    roots.write_packaged("data/free/povs/spy/zozeda/chats/again.json",
                         R"({"nodes": {"a": {"type": "message", "sender": "zozeda", "text": "x"}}})");
    // Still three: the new file is on disk, but the cached catalogue is not rescanned until
    // clear_cache() runs.
    EXPECT_EQ(SpyContent::scan_intercepts().size(), 3u);
    engine->content_loader()->clear_cache();
    EXPECT_EQ(SpyContent::scan_intercepts().size(), 4u);

    // Rows are shown only for unlocked subjects, so without this the title checks would have no
    // row to read.
    gs->set_variable("spy_unlocked:vivav_rerera", true);
    ASSERT_FALSE(SpyContent::visible_intercepts(false).isEmpty());
    EXPECT_EQ(SpyContent::visible_intercepts(false).front().title, "Intro");
    // Changing the language is enough to refresh the titles; no clear_cache() call is needed.
    engine->i18n()->set_language("en");
    ASSERT_FALSE(SpyContent::visible_intercepts(false).isEmpty());
    EXPECT_EQ(SpyContent::visible_intercepts(false).front().title, "Intro EN");
}

TEST_F(SpyContentTest, AvailabilityNeedsAnExactlyTrueUnlockAndAHoldingTrigger) {
    // The text "true" is not the boolean true, so this subject stays locked while zozeda opens.
    gs->set_variable("spy_unlocked:vivav_rerera", "true");
    gs->set_variable("spy_unlocked:zozeda", true);
    EXPECT_FALSE(SpyContent::is_subject_unlocked("vivav_rerera"));
    EXPECT_FALSE(SpyContent::is_subject_unlocked(""));
    EXPECT_EQ(ids_of(SpyContent::visible_intercepts(false)), QStringList{"spy:zozeda:call"});

    gs->set_variable("spy_unlocked:vivav_rerera", true);
    EXPECT_EQ(ids_of(SpyContent::visible_intercepts(false)), (QStringList{"spy:vivav_rerera:intro", "spy:zozeda:call"}));
    // The trigger of late.json fails while met_alba is unset; now it holds and adds the third row.
    gs->set_variable("met_alba", true);
    EXPECT_EQ(SpyContent::visible_intercepts(false).size(), 3);
}

TEST_F(SpyContentTest, ArchivingMovesAnInterceptToTheHistoryAndCountsFollow) {
    gs->set_variable("spy_unlocked:vivav_rerera", true);
    gs->set_variable("spy_unlocked:zozeda", true);
    // The steps build on one game state, so each row includes the effect of those before it. At
    // the start intro and call are active. Archiving intro moves it without changing the total of
    // 2, the trigger adds late for 3, and locking zozeda removes call, leaving late active and
    // intro archived.
    const struct {
        const char* step;
        int total, active, archived;
    } expected[] = {{"start", 2, 2, 0}, {"archive intro", 2, 1, 1}, {"trigger holds", 3, 2, 1}, {"lock zozeda", 2, 1, 1}};
    for (const auto& e : expected) {
        // "start" matches none of the branches and so checks the counts before any change.
        const QString step = QLatin1String(e.step);
        if (step == "archive intro") SpyContent::mark_archived("spy:vivav_rerera:intro");
        if (step == "trigger holds") gs->set_variable("met_alba", true);
        if (step == "lock zozeda") gs->set_variable("spy_unlocked:zozeda", false);
        const SpyDashboardStats stats = SpyContent::dashboard_stats();
        EXPECT_EQ(stats.intercept_count, e.total) << e.step;
        EXPECT_EQ(stats.active_count, e.active) << e.step;
        EXPECT_EQ(stats.archived_count, e.archived) << e.step;
    }
    EXPECT_EQ(ids_of(SpyContent::visible_intercepts(true)), QStringList{"spy:vivav_rerera:intro"});
    EXPECT_EQ(ids_of(SpyContent::visible_intercepts(false)), QStringList{"spy:vivav_rerera:late"});
    // The archived trigger-gated intercept leaves both tabs when its trigger stops holding.
    SpyContent::mark_archived("spy:vivav_rerera:late");
    gs->set_variable("met_alba", false);
    EXPECT_EQ(ids_of(SpyContent::visible_intercepts(true)), QStringList{"spy:vivav_rerera:intro"});
    // Nothing is left here: intro and late are archived and call belongs to a locked subject.
    EXPECT_TRUE(SpyContent::visible_intercepts(false).isEmpty());
}

TEST_F(SpyContentTest, RowsCarrySenderPreviewAndCharacters) {
    gs->set_variable("spy_unlocked:vivav_rerera", true);
    gs->set_variable("spy_unlocked:zozeda", true);
    gs->set_variable("met_alba", true);
    const auto rows = SpyContent::visible_intercepts(false);
    // Asserted so that the indexing below stays in range.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].title, "Intro");
    EXPECT_EQ(rows[0].preview, "Hola");
    // The sender tells the layers apart: the free intro has the same text, "Hola", but from
    // zozeda.
    EXPECT_EQ(rows[0].sender_id, "vivav_rerera");
    EXPECT_EQ(rows[0].sender_name, "Vivav");
    EXPECT_EQ(rows[0].avatar_path, "asset:vivav_avatar");
    // The meta of intro names no characters, yet the row lists vivav_rerera, who is both its
    // target and its sender.
    EXPECT_EQ(rows[0].characters, QStringList{"vivav_rerera"});
    // late.json has no title, so the file id stands in for it.
    EXPECT_EQ(rows[1].title, "late");
    // alba has no character file here, so the name is made from the id.
    EXPECT_EQ(rows[1].sender_name, "Alba");
    EXPECT_EQ(rows[1].characters, (QStringList{"vivav_rerera", "alba"}));
    // A narration entry: no preview, no sender, so the row's fallback name is empty too.
    EXPECT_EQ(rows[2].preview, "");
    EXPECT_EQ(rows[2].sender_name, "");
}

TEST_F(SpyContentTest, DashboardListsSubjectsByNameWithTheirLocations) {
    gs->set_variable("spy_unlocked:vivav_rerera", true);
    gs->set_variable("spy_unlocked:zozeda", true);
    gs->set_variable("spy_unlocked:nobody", true);  // no intercept: not listed
    // The location id is trimmed, and a blank location_subject falls back to the subject passed as
    // the first argument.
    SpyContent::apply_location_from_node("vivav_rerera", rec::parse_object(R"({"location_id": " cafe ", "location_subject": "  "})"));
    // A blank location_id changes nothing, so the subject is still at the café below.
    SpyContent::apply_location_from_node("vivav_rerera", rec::parse_object(R"({"location_id": "  "})"));
    const SpyDashboardStats stats = SpyContent::dashboard_stats();
    ASSERT_EQ(stats.subjects.size(), 2);
    EXPECT_EQ(stats.subjects[0].id, "vivav_rerera");
    EXPECT_EQ(stats.subjects[0].name, "Vivav");
    EXPECT_EQ(stats.subjects[0].location, "Café Central");
    EXPECT_EQ(stats.subjects[1].name, "Zozeda");
    // Without a character file the name comes from the id, but there is nothing to take an avatar
    // from.
    EXPECT_EQ(stats.subjects[1].avatar_path, "");
    // No location was set, so the display uses a text key, which shows as itself because the
    // fixture writes no text for it.
    EXPECT_EQ(stats.subjects[1].location, "spy.location_unknown");
}

TEST_F(SpyContentTest, LocationsAreStoredPerCharacterAndShownByLabel) {
    // A location_subject that is filled in wins over the first argument: zozeda gets the location
    // and vivav_rerera stays without one.
    SpyContent::apply_location_from_node("vivav_rerera", rec::parse_object(R"({"location_id": "park", "location_subject": "zozeda"})"));
    EXPECT_EQ(SpyContent::get_subject_location_id("zozeda"), "park");
    EXPECT_EQ(SpyContent::get_subject_location_id("vivav_rerera"), "");
    EXPECT_EQ(SpyContent::get_subject_location_display("zozeda"), "park");  // empty label: the id
    SpyContent::set_subject_location("zozeda", "harbour");
    EXPECT_EQ(SpyContent::get_subject_location_display("zozeda"), "harbour");  // not in the catalogue
    // A blank id given directly clears the location to an empty string, whereas a node with a
    // blank location_id leaves it alone.
    SpyContent::set_subject_location("zozeda", "   ");
    EXPECT_EQ(gs->get_variable("spy_location:zozeda"), json::value(""));
    // An empty character id stores nothing, so the variable with the bare prefix stays null.
    SpyContent::set_subject_location("", "cafe");
    EXPECT_TRUE(gs->get_variable("spy_location:").is_null());
    EXPECT_EQ(SpyContent::get_location_label(" cafe "), "Café Central");
    EXPECT_EQ(SpyContent::get_location_label("  "), "");
}

TEST(SpyContentRules, StorageIdsAndReadableIds) {
    EXPECT_EQ(SpyContent::storage_id("vivav", "intro"), "spy:vivav:intro");
    EXPECT_TRUE(SpyContent::is_storage_id("spy:vivav:intro"));
    // The prefix counts only at the very start of the id.
    EXPECT_FALSE(SpyContent::is_storage_id("chats/spy:x"));
    // Only the first two colons split the id; later ones stay in the file id, here "intro:part:2".
    const auto parts = SpyContent::parse_storage_id("spy:vivav:intro:part:2");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->target, "vivav");
    EXPECT_EQ(parts->file_id, "intro:part:2");
    // Each of these lacks a target, a file id or the prefix, and parsing then gives no value
    // instead of a partly filled one.
    for (const char* bad : {"spy:", "spy:vivav", "spy::intro", "spy:vivav:", "chats/x"}) {
        EXPECT_FALSE(SpyContent::parse_storage_id(bad).has_value()) << bad;
    }
    EXPECT_EQ(SpyContent::readable_id("vivav_rerera"), "Vivav Rerera");
    EXPECT_EQ(SpyContent::readable_id("deda"), "Deda");
    // A capital after a small letter starts a new word, while the run of capitals in ALBA_x stays
    // one word and is lowered after its first letter.
    EXPECT_EQ(SpyContent::readable_id("zozedaDev"), "Zozeda Dev");
    EXPECT_EQ(SpyContent::readable_id("ALBA_x"), "Alba X");
}

TEST(SpyContentRules, EntryNodeSenderAndPreview) {
    // A node called start wins even when another node points to it. Otherwise the entry is the
    // node no link leads to: with b to c and a to b, only a is left. If every node is linked to,
    // as in a loop, the first is used. true_next, false_next and the next of a choice option count
    // as links, and the 3 among the options is skipped.
    const struct {
        const char* nodes;
        const char* entry;
    } cases[] = {
        {R"({})", ""},
        {R"({"a": {"next": "start"}, "start": {"next": "a"}})", "start"},
        {R"({"b": {"next": "c"}, "a": {"next": "b"}, "c": {}})", "a"},
        {R"({"x": {"next": "x"}})", "x"},
        {R"({"a": {"next": "b"}, "b": {"next": "a"}})", "a"},
        {R"({"c": {"type": "condition", "true_next": "t", "false_next": "f"}, "t": {}, "f": {}})", "c"},
        {R"({"o": {}, "ch": {"type": "choice", "options": [{"next": "o"}, 3]}})", "ch"},
        // A group message's next plays no part.
        {R"({"g": {"type": "group", "messages": [{"next": "h"}]}, "h": {}})", "g"},
    };
    for (const auto& c : cases) EXPECT_EQ(SpyContent::find_entry_node(rec::parse_object(c.nodes)), c.entry) << c.nodes;

    // For a group, its first message supplies both the sender and the preview.
    const auto group = rec::parse_object(R"({"nodes": {"g": {"type": "group", "messages": [{"sender": "alba", "text": "hey"}]}}})");
    EXPECT_EQ(SpyContent::first_sender(group), "alba");
    EXPECT_EQ(SpyContent::preview_text(group), "hey");
    // A node without a type is not read as a message, even though it has a sender and a text.
    const auto untyped = rec::parse_object(R"({"nodes": {"m": {"sender": "alba", "text": "hey"}}})");
    EXPECT_EQ(SpyContent::first_sender(untyped), "");
    // A group entry that is plain text and not a record gives an empty preview.
    const auto bad_group = rec::parse_object(R"({"nodes": {"g": {"type": "group", "messages": ["text"]}}})");
    EXPECT_EQ(SpyContent::preview_text(bad_group), "");
}
