/*
 * Pins down how ContentLoader finds, reads, caches, merges and writes JSON content spread over a
 * packaged and a per-user root, each with a premium and a free layer. Most tests run on a fixture
 * that builds an Engine on its own roots, write small files into them, make a request and check
 * which copy answered. The loader keeps records in a cache tied to file modification times, so the
 * tests control those times: a rewrite that keeps the time stays unseen, and a touch makes it
 * visible. Warnings are counted through LogCapture and change signals through a counter. The two
 * guard tests build a loader directly, because they need a folder outside both roots.
 */
#include "core/content_loader.h"

#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Expected values pass through this parser and then rec::write, just like the results, so spacing
// in the literals never decides a comparison.
json::object obj(const char* text) { return rec::parse_object(text); }
QByteArray bytes(const json::object& o) { return QByteArray::fromStdString(rec::write(o)); }
// Many test files carry a "from" field that names the copy they sit in, so this one value tells
// which place won the search.
QString from(const json::object& o) { return rec::text(o, "from"); }

QDateTime time_of(const QString& path) { return QFileInfo(path).lastModified(); }

// ReadWrite opens the file without truncating it, so the text survives. If the open fails the time
// silently stays as it was, and a test relying on it then fails at a later expectation.
void set_time(const QString& path, const QDateTime& t) {
    QFile file(path);
    if (file.open(QIODevice::ReadWrite)) file.setFileTime(t, QFileDevice::FileModificationTime);
}

// Replaces a file's text but keeps its modification time, so only a forgotten time makes
// the loader read it again.
void rewrite_keeping_time(const QString& path, const QByteArray& text) {
    // The time has to be read before the file is opened with Truncate, since truncating and
    // writing change it.
    const QDateTime t = time_of(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
    // Closing first flushes the text to disk. If set_time ran while data was still buffered, the
    // later flush could give the file a new time again.
    file.close();
    set_time(path, t);
}

QSet<QString> as_set(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }

// The tests count log lines by these beginnings plus a path, so they must match the loader's
// wording exactly, down to the trailing space.
const QString NOT_FOUND = QStringLiteral("ContentLoader: resource not found: ");
const QString REFUSED = QStringLiteral("ContentLoader: unsafe content path refused: ");
const QString PARSE_ERROR = QStringLiteral("ContentLoader: parse error in ");

// Gives each test a fresh engine and its own pair of roots. The loader comes from a static Engine
// accessor, so it is a plain pointer that is valid only between SetUp and TearDown.
class ContentLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine must exist before the accessor on the next line is called. No protagonist or
        // language is set here, and the tests count on the initial language being the source
        // language, "es", in which base files are returned unmerged.
        engine = roots.make_engine();
        loader = Engine::content_loader();
        // The lambda holds a pointer to the fixture, so the loader must not send signals after the
        // fixture is gone.
        QObject::connect(loader, &ContentLoader::content_changed, [this] { ++changes; });
    }
    // Ends the engine while the roots and the counter still exist, instead of leaving it to the
    // order in which members are destroyed.
    void TearDown() override { engine.reset(); }

    // The relative path starts at "data/", so each call names its layer itself. The returned path
    // is what tests hand to touch, rewrite_keeping_time or QFile::remove.
    QString pkg(const QString& rel, const char* text) const { return roots.write_packaged(rel, text); }
    QString usr(const QString& rel, const char* text) const { return roots.write_user(rel, text); }
    // Named loaders and scans called without a protagonist fall back on this value: load_routes()
    // reads routes_deda.json after set_protagonist("deda").
    void set_protagonist(const QString& p) { Engine::game_state()->current_protagonist_id = p; }
    // Switches the language for the next request and leaves the cache alone, so records cached
    // under another language can still be there when a test switches back.
    void set_language(const QString& code) { Engine::i18n()->set_language_for_tests(code); }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    ContentLoader* loader = nullptr;
    // Counts content_changed signals. A check that finds a change raises it, and so do
    // clear_cache, save_json and a successful delete_override, but an export does not.
    int changes = 0;
};

// ------------------------------------------------------------------ search order

TEST_F(ContentLoaderTest, SearchOrderTakesPerUserCopyFirstAtEachStep) {
    // The eight places of chats/a.json for protagonist "deda", in search order.
    struct Place {
        bool user;
        const char* rel;
        bool own;  // in the protagonist's folder
    };
    // Three nested choices give 2 x 2 x 2 rows: premium before free, then the protagonist's folder
    // before the shared one, then the per-user copy before the packaged one. Reordering the rows
    // changes what the test demands.
    const Place places[] = {
        {true, "data/premium/povs/deda/chats/a.json", true}, {false, "data/premium/povs/deda/chats/a.json", true},
        {true, "data/premium/chats/a.json", false},          {false, "data/premium/chats/a.json", false},
        {true, "data/free/povs/deda/chats/a.json", true},    {false, "data/free/povs/deda/chats/a.json", true},
        {true, "data/free/chats/a.json", false},             {false, "data/free/chats/a.json", false},
    };
    const int n = int(std::size(places));
    // Each file holds its own row number, so the file of row 3 reads {"from": "3"} and the loaded
    // value can be compared with the expected row directly.
    auto label = [&](int i) { return QString::number(i); };
    for (int i = 0; i < n; ++i) {
        const QString text = QStringLiteral("{\"from\": \"%1\"}").arg(label(i));
        if (places[i].user) roots.write_user(places[i].rel, text.toUtf8());
        else roots.write_packaged(places[i].rel, text.toUtf8());
    }
    // Remove the winner one by one: the next place in the order wins, with and without a protagonist.
    for (int first = 0; first < n; ++first) {
        // At the start of a pass, rows 0 to first - 1 are already deleted, so row first is the
        // best one left for "deda".
        const QString root = places[first].user ? roots.user() : roots.packaged();
        EXPECT_EQ(from(loader->load_json("chats/a.json", "deda")), label(first)) << "first present " << first;
        // Without a protagonist the rows of the protagonist's folder do not count, so the winner
        // is the first shared row from here on. For first = 4, rows 4 and 5 are skipped and row 6
        // wins.
        int shared = first;
        while (shared < n && places[shared].own) ++shared;
        // Holds because the last row is a shared one. The check stops the test if a changed table
        // would let the walk run off its end.
        ASSERT_LT(shared, n);
        EXPECT_EQ(from(loader->load_json("chats/a.json")), label(shared)) << "first present " << first;
        EXPECT_EQ(loader->resolve_path("chats/a.json", "deda"), root + QChar(u'/') + places[first].rel);
        // Row 0 was loaded and cached a moment ago, yet the next pass must answer from row 1. A
        // cached record may not outlive the file it was found in.
        QFile::remove(root + QChar(u'/') + places[first].rel);
    }
    // Starts capturing after the loop, when all eight files are gone, so the count covers this one
    // failed search: one warning for the whole search, not one for each place.
    LogCapture log;
    EXPECT_EQ(loader->resolve_path("chats/a.json", "deda"), QString());
    EXPECT_EQ(log.count(NOT_FOUND + "chats/a.json"), 1);
}

// The layer outranks both other choices. A shared premium file beats a protagonist's free file,
// and a packaged premium file beats a per-user free copy.
TEST_F(ContentLoaderTest, UpperLayerSharedFileBeatsBaseProtagonistAndPerUserBaseCopies) {
    // Same file name in another folder: it lies under characters and must not answer a request for
    // chats/x.json.
    pkg("data/free/povs/deda/characters/x.json", R"({"from": "free own"})");
    pkg("data/premium/chats/x.json", R"({"from": "premium shared"})");
    pkg("data/free/povs/deda/chats/x.json", R"({"from": "free own"})");
    EXPECT_EQ(from(loader->load_json("chats/x.json", "deda")), "premium shared");

    pkg("data/free/config/home_apps.json", R"({"from": "free packaged"})");
    usr("data/free/config/home_apps.json", R"({"from": "free user"})");
    EXPECT_EQ(from(loader->load_home_apps()), "free user");
    // Added after the free per-user copy was loaded and cached. The next request still finds it,
    // because the search runs again before the cache is used.
    pkg("data/premium/config/home_apps.json", R"({"from": "premium packaged"})");
    EXPECT_EQ(from(loader->load_home_apps()), "premium packaged");
}

TEST_F(ContentLoaderTest, RelativePathsAreTrimmedAndLoseThePackagedScheme) {
    const QString path = pkg("data/free/config/protagonists.json", R"({"from": "p"})");
    EXPECT_EQ(loader->resolve_path("  res://config/protagonists.json \n"), QDir::cleanPath(path));
    EXPECT_EQ(from(loader->load_json(" res://config/protagonists.json")), "p");
    LogCapture log;
    // Passing false as the third argument turns the "not found" warning off; the empty path is
    // then the only sign of a miss. load_json below does warn for the same file.
    EXPECT_EQ(loader->resolve_path("config/none.json", {}, false), QString());
    EXPECT_EQ(log.warnings(), 0);
    EXPECT_TRUE(loader->load_json("  config/none.json ").empty());
    EXPECT_EQ(log.count(NOT_FOUND + "  config/none.json "), 1);  // the path as the caller passed it
}

TEST_F(ContentLoaderTest, OverrideAddedWhileRunningIsUsedFromTheNextRequest) {
    pkg("data/free/chats/a.json", R"({"from": "packaged"})");
    EXPECT_EQ(from(loader->load_json("chats/a.json", "deda")), "packaged");
    usr("data/free/povs/deda/chats/a.json", R"({"from": "override"})");
    EXPECT_EQ(from(loader->load_json("chats/a.json", "deda")), "override");
    // The override was loaded just above with its current time and the packaged file is untouched,
    // so no known file differs from what the loader remembers.
    EXPECT_FALSE(loader->check_for_changes());  // a new override raises no event
    EXPECT_EQ(changes, 0);
}

// ------------------------------------------------------------------ reading

TEST_F(ContentLoaderTest, UnreadableFilesGiveEmptyRecordsAndAreTriedEveryTime) {
    struct Case {
        const char* text;
        // True for text that is not JSON at all, the empty file included. Valid JSON whose top
        // value is not an object also gives an empty record, but without a parse warning.
        bool parse_error;
    };
    // All rows reuse one path. The last one is a valid but empty object, so the step after the
    // loop also shows that an empty record is not kept in the cache.
    const Case cases[] = {
        {"{\"a\": ", true}, {"", true}, {"[1, 2]", false}, {"\"text\"", false}, {"{}", false},
    };
    for (const auto& c : cases) {
        const QString path = pkg("data/free/global/bad.json", c.text);
        // The second round asks for the unchanged file again. Its warning must appear again, which
        // shows that the failure was not remembered; a fresh LogCapture keeps the rounds apart.
        for (int round = 0; round < 2; ++round) {
            LogCapture log;
            EXPECT_TRUE(loader->load_json("global/bad.json").empty()) << c.text;
            EXPECT_EQ(log.count(PARSE_ERROR + path + ": "), c.parse_error ? 1 : 0) << c.text << " round " << round;
        }
    }
    // Fixed without any change of time: read again because nothing was cached.
    rewrite_keeping_time(roots.packaged() + "/data/free/global/bad.json", R"({"from": "fixed"})");
    EXPECT_EQ(from(loader->load_json("global/bad.json")), "fixed");
}

TEST_F(ContentLoaderTest, StrayNulBytesStillParse) {
    QByteArray text("{\"from\": \"nul\"}");
    // Puts the NUL right after the opening brace, where it would end a C string after one
    // character.
    text.insert(1, '\0');
    // Goes to TestRoots directly with a QByteArray, since the pkg helper takes a const char* and
    // would lose everything after the NUL.
    const QString path = roots.write_packaged("data/free/global/nul.json", text);
    LogCapture log;
    EXPECT_EQ(from(loader->load_json("global/nul.json")), "nul");
    EXPECT_EQ(log.count("FileTextUtil: stripped NUL bytes from " + path), 1);
}

TEST_F(ContentLoaderTest, ReturnedRecordsAreValuesAndTheCacheHoldsUntilTheFileChanges) {
    const QString path = pkg("data/free/global/a.json", R"({"from": "one", "list": [1]})");
    // load_json returns the record by value, so the edit on the next line must not reach the
    // cached one.
    json::object first = loader->load_json("global/a.json");
    first["from"] = "changed by caller";
    EXPECT_EQ(from(loader->load_json("global/a.json")), "one");
    // Same time: the cached record stays; a later time: read again.
    rewrite_keeping_time(path, R"({"from": "two"})");
    EXPECT_EQ(from(loader->load_json("global/a.json")), "one");
    // The text was already replaced above, and only the new time makes the loader notice it.
    TestRoots::touch(path, 3);
    EXPECT_EQ(from(loader->load_json("global/a.json")), "two");
}

// A handle shares ownership of its record. Callers may keep it across a reload, a language switch
// or clear_cache and still read the old content, while new requests get the new one.
TEST_F(ContentLoaderTest, SharedHandlesOutliveTheirCacheEntries) {
    const QString path = pkg("data/free/povs/deda/chats/a.json", R"({"t": "uno"})");
    pkg("data/free/povs/deda/chats/a_en.json", R"({"t": "one"})");
    const ContentLoader::SharedRecord es = loader->load_dialogue_shared("chats/a", "deda");
    set_language("en");
    const ContentLoader::SharedRecord en = loader->load_dialogue_shared("chats/a", "deda");
    // Compares addresses, not contents: while the entry is cached, both callers hold the very same
    // merged record.
    EXPECT_EQ(loader->load_dialogue_shared("chats/a", "deda").get(), en.get());  // no copy while cached
    rewrite_keeping_time(path, R"({"t": "dos"})");
    TestRoots::touch(path, 5);
    // This check and the clear_cache after it drop both entries, so from here on only the two
    // handles keep the old records alive.
    EXPECT_TRUE(loader->check_for_changes());
    loader->clear_cache();
    EXPECT_EQ(rec::text(*es, "t"), "uno");
    EXPECT_EQ(rec::text(*en, "t"), "one");
    set_language("es");
    EXPECT_EQ(rec::text(*loader->load_dialogue_shared("chats/a", "deda"), "t"), "dos");
    LogCapture log;
    // A missing file gives a handle to an empty record, never a null one, so callers can
    // dereference the result without a test. The warning is the same as for load_json.
    const ContentLoader::SharedRecord none = loader->load_json_shared("chats/none.json");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(log.count(NOT_FOUND + "chats/none.json"), 1);
}

// ------------------------------------------------------------------ language variants

TEST(ContentLoaderMerge, VariantMergeTable) {
    // merge_variant is a static function of two records, so this table needs no engine, files or
    // language.
    struct Case {
        const char* base;
        const char* variant;
        const char* expected;
    };
    // Lists merge position by position. With base ["a", {"t": "b", "k": 1}, 3] and variant ["",
    // {"t": "B"}, "c", "d"], position 0 keeps "a", position 1 becomes {"t": "B", "k": 1}, position
    // 2 changes from 3 to "c", and "d" is appended. A translator can therefore leave "" for
    // elements that stay as they are.
    const Case cases[] = {
        // key absent in the base: added, even when ""
        {R"({"a": "x"})", R"({"b": "y", "c": ""})", R"({"a": "x", "b": "y", "c": ""})"},
        // text over text; "" keeps the base text
        {R"({"a": "hola", "b": "adiós"})", R"({"a": "hello", "b": ""})", R"({"a": "hello", "b": "adiós"})"},
        // objects merge recursively, untouched keys stay in their order
        {R"({"m": {"t": "uno", "k": 1, "z": {"q": "a"}}})", R"({"m": {"z": {"q": "b"}, "t": "one"}})",
         R"({"m": {"t": "one", "k": 1, "z": {"q": "b"}}})"},
        // any other combination with "": the base value stays
        {R"({"n": 5, "l": [1], "o": {"a": 1}, "f": true, "z": null})", R"({"n": "", "l": "", "o": "", "f": "", "z": ""})",
         R"({"n": 5, "l": [1], "o": {"a": 1}, "f": true, "z": null})"},
        // any other combination: the variant value replaces
        {R"({"n": 5, "t": "x", "o": {"a": 1}, "l": [1]})", R"({"n": 6, "t": 7, "o": [2], "l": {"b": 2}})",
         R"({"n": 6, "t": 7, "o": [2], "l": {"b": 2}})"},
        // lists by index: a shorter variant translates the first elements only
        {R"({"l": ["uno", "dos", "tres"]})", R"({"l": ["one"]})", R"({"l": ["one", "dos", "tres"]})"},
        // a longer variant appends; "" keeps the element; objects merge; others replace
        {R"({"l": ["a", {"t": "b", "k": 1}, 3]})", R"({"l": ["", {"t": "B"}, "c", "d"]})",
         R"({"l": ["a", {"t": "B", "k": 1}, "c", "d"]})"},
        // a list inside a list is replaced, not merged
        {R"({"l": [["a", "b"]]})", R"({"l": [["x"]]})", R"({"l": [["x"]]})"},
        // options of a choice node
        {R"({"nodes": {"c": {"type": "choice", "options": [{"text": "Sí", "next": "y"}, {"text": "No", "next": "n"}]}}})",
         R"({"nodes": {"c": {"options": [{"text": "Yes"}, {"text": ""}]}}})",
         R"({"nodes": {"c": {"type": "choice", "options": [{"text": "Yes", "next": "y"}, {"text": "No", "next": "n"}]}}})"},
    };
    for (const auto& c : cases) {
        const json::object merged = ContentLoader::merge_variant(obj(c.base), obj(c.variant));
        // Comparing written text also checks value types: the number 7 and the text "7" come out
        // differently.
        EXPECT_EQ(rec::write(merged), rec::write(obj(c.expected))) << c.base << " + " << c.variant;
    }
}

// Chats and global files take a language variant; config and character files do not, even when a
// file with the "_en" ending lies next to them. The source language "es" never looks for a
// variant.
TEST_F(ContentLoaderTest, VariantsApplyOnlyToOtherLanguagesAndContentPaths) {
    pkg("data/free/povs/deda/chats/a.json", R"({"t": "hola", "k": 1})");
    pkg("data/free/povs/deda/chats/a_en.json", R"({"t": "hello"})");
    pkg("data/free/config/c.json", R"({"t": "hola"})");
    pkg("data/free/config/c_en.json", R"({"t": "hello"})");
    pkg("data/free/characters/v.json", R"({"display_name": "Viví"})");
    pkg("data/free/characters/v_en.json", R"({"display_name": "Vivi"})");
    pkg("data/free/global/g.json", R"({"t": "hola"})");
    pkg("data/free/global/g_es.json", "{ broken");  // never read

    LogCapture log;
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a", "deda"), "t"), "hola");
    set_language("en");
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a", "deda"), "t"), "hello");
    // The English file has no "k", so this value shows that the variant is laid over the base and
    // does not replace it.
    EXPECT_EQ(rec::integer(loader->load_dialogue("chats/a", "deda"), "k"), 1);
    EXPECT_EQ(rec::text(loader->load_config("c"), "t"), "hola");
    EXPECT_EQ(rec::text(loader->load_character("v", "deda"), "display_name"), "Viví");
    EXPECT_EQ(rec::text(loader->load_json("global/g.json"), "t"), "hola");  // no g_en: base alone
    set_language("es");
    EXPECT_EQ(rec::text(loader->load_json("global/g.json"), "t"), "hola");
    // Covers all requests above: a missing variant is not reported, and the unreadable "_es" file
    // is never opened.
    EXPECT_EQ(log.count("ContentLoader:"), 0);
}

// Base and variant go through the search order separately. The base comes from the premium
// protagonist folder while the variant comes from the free shared folder, where the per-user "hi"
// beats the packaged "hello".
TEST_F(ContentLoaderTest, VariantIsSearchedIndependentlyOfItsBase) {
    pkg("data/premium/povs/deda/chats/a.json", R"({"t": "hola", "u": "adiós"})");
    pkg("data/free/chats/a_en.json", R"({"t": "hello"})");
    usr("data/free/chats/a_en.json", R"({"t": "hi", "u": "bye"})");
    set_language("en");
    const json::object merged = loader->load_dialogue("chats/a", "deda");
    EXPECT_EQ(rec::text(merged, "t"), "hi");
    // This key is found only in the per-user variant. Just one variant file is laid over the base;
    // the packaged one takes no part.
    EXPECT_EQ(rec::text(merged, "u"), "bye");
}

// An object without keys and a top value that is not an object both count as no variant. The
// player gets the untranslated text and no warning is logged.
TEST_F(ContentLoaderTest, EmptyOrBrokenVariantGivesTheBaseRecordSilently) {
    pkg("data/free/chats/a.json", R"({"t": "hola"})");
    pkg("data/free/chats/a_en.json", "{}");
    pkg("data/free/chats/b.json", R"({"t": "hola"})");
    pkg("data/free/chats/b_en.json", "[]");
    set_language("en");
    LogCapture log;
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "hola");
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/b"), "t"), "hola");
    EXPECT_EQ(log.warnings(), 0);
}

TEST_F(ContentLoaderTest, MergedRecordIsCachedPerLanguage) {
    pkg("data/free/chats/a.json", R"({"t": "hola"})");
    const QString en = pkg("data/free/chats/a_en.json", R"({"t": "hello"})");
    set_language("en");
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "hello");
    // The variant changes on disk but its time does not, so the merged record built earlier must
    // still be served.
    rewrite_keeping_time(en, R"({"t": "changed"})");
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "hello");  // the merged entry, unchanged base
    // Going to "es" and back must not drop the English entry. The later "hello", and not
    // "changed", proves that it was kept.
    set_language("es");
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "hola");
    set_language("en");
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "hello");
    // Clearing drops the merged record, so the variant is read again whatever its time says.
    loader->clear_cache();
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "changed");
}

// ------------------------------------------------------------------ change detection

TEST_F(ContentLoaderTest, ChangedFileDropsItsEntryForgetsAllTimesAndSignalsOnce) {
    const QString a = pkg("data/free/global/a.json", R"({"from": "a1"})");
    const QString b = pkg("data/free/global/b.json", R"({"from": "b1"})");
    EXPECT_EQ(from(loader->load_json("global/a.json")), "a1");
    EXPECT_EQ(from(loader->load_json("global/b.json")), "b1");
    EXPECT_FALSE(loader->check_for_changes());

    // Changing b without a new time sets up the main point: b can come back as "b2" only if the
    // change of a makes the loader forget b's time as well.
    rewrite_keeping_time(b, R"({"from": "b2"})");  // same time: not seen by itself
    rewrite_keeping_time(a, R"({"from": "a2"})");
    TestRoots::touch(a, 5);
    EXPECT_TRUE(loader->check_for_changes());
    // One check sends one signal, so listeners refresh once and not once for each affected record.
    EXPECT_EQ(changes, 1);
    // Every cached record is read again at its next request.
    EXPECT_EQ(from(loader->load_json("global/b.json")), "b2");
    EXPECT_EQ(from(loader->load_json("global/a.json")), "a2");
    // The two loads above recorded the times again. Without that, the same change could be
    // reported over and over.
    EXPECT_FALSE(loader->check_for_changes());
    EXPECT_EQ(changes, 1);
}

TEST_F(ContentLoaderTest, HotReloadChecksEveryTwoSecondsOfFrames) {
    const QString a = pkg("data/free/global/a.json", R"({"from": "a1"})");
    // Loading makes the file known to the loader. A touch of a file that was never requested would
    // go unnoticed.
    loader->load_json("global/a.json");
    TestRoots::touch(a, 5);
    // 19 frames of 0.1 s add up to about 1.9 s, still short of the two-second interval; the next
    // frame reaches it.
    for (int i = 0; i < 19; ++i) loader->process_frame(0.1);
    EXPECT_EQ(changes, 0);
    loader->process_frame(0.1);
    EXPECT_EQ(changes, 1);
    // The accumulator starts again from zero.
    loader->load_json("global/a.json");
    // The reload above forgot the file's time, which is why it was loaded once more before this
    // touch.
    TestRoots::touch(a, 5);
    // 1.5 s alone stays below the interval. Had the sum not restarted, the 2.0 s from before would
    // have set off a check here; another 0.5 s then reaches exactly 2.0.
    loader->process_frame(1.5);
    EXPECT_EQ(changes, 1);
    loader->process_frame(0.5);
    EXPECT_EQ(changes, 2);
}

TEST_F(ContentLoaderTest, HotReloadRunsOnTheClockFrames) {
    const QString a = pkg("data/free/global/a.json", R"({"from": "a1"})");
    // start() ties the loader to the engine clock, so this test advances the clock instead of
    // calling process_frame itself.
    loader->start();
    loader->load_json("global/a.json");
    TestRoots::touch(a, 5);
    // 1900 ms stays under two seconds, and the further 200 ms below go past it. The distance on
    // both sides keeps the test independent of where single frames fall.
    Engine::clock()->advance(1900);
    EXPECT_EQ(changes, 0);
    Engine::clock()->advance(200);
    EXPECT_EQ(changes, 1);
}

TEST_F(ContentLoaderTest, EditedVariantRebuildsTheMergedRecord) {
    pkg("data/free/povs/deda/chats/a.json", R"({"t": "hola", "u": "adiós"})");
    const QString en = pkg("data/free/povs/deda/chats/a_en.json", R"({"t": "hello"})");
    set_language("en");
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a", "deda"), "t"), "hello");
    rewrite_keeping_time(en, R"({"t": "hi", "u": "bye"})");
    TestRoots::touch(en, 5);
    // The request named only the base path, but the variant's time is watched too. Otherwise
    // translations could not be edited while the program runs.
    EXPECT_TRUE(loader->check_for_changes());
    const json::object merged = loader->load_dialogue("chats/a", "deda");
    EXPECT_EQ(rec::text(merged, "t"), "hi");
    // "u" came from the base before the edit and now comes from the variant, so the merge was done
    // afresh from both files.
    EXPECT_EQ(rec::text(merged, "u"), "bye");
}

TEST_F(ContentLoaderTest, NewVariantIsPickedUpOnlyAfterAnotherChangeOrClear) {
    pkg("data/free/chats/a.json", R"({"t": "hola"})");
    const QString other = pkg("data/free/global/other.json", R"({"x": 1})");
    // The base is loaded while no English variant exists, and that result is cached for "en".
    set_language("en");
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "hola");
    loader->load_json("global/other.json");
    usr("data/free/chats/a_en.json", R"({"t": "hello"})");
    // The check looks at files it already knows. A variant that appears later is not among them,
    // so the cached untranslated record stays.
    EXPECT_FALSE(loader->check_for_changes());
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "hola");
    // Touching an unrelated file is enough: the check forgets every cached record, so the next
    // request searches for a variant again and finds the new one.
    TestRoots::touch(other, 5);
    EXPECT_TRUE(loader->check_for_changes());
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "hello");

    usr("data/free/chats/a_en.json", R"({"t": "hi"})");
    loader->clear_cache();
    // One signal came from the check above and one from clear_cache, which counts as a content
    // change for listeners.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "hi");
}

TEST_F(ContentLoaderTest, DeletedFileRaisesNoEventAndTheNextRequestResolvesAnew) {
    pkg("data/free/chats/a.json", R"({"from": "packaged"})");
    const QString user = usr("data/free/chats/a.json", R"({"from": "user"})");
    EXPECT_EQ(from(loader->load_json("chats/a.json")), "user");
    QFile::remove(user);
    // A vanished file is not treated as a change. The next request simply searches again and falls
    // back to the packaged copy.
    EXPECT_FALSE(loader->check_for_changes());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(from(loader->load_json("chats/a.json")), "packaged");
}

// ------------------------------------------------------------------ named loaders

TEST_F(ContentLoaderTest, CharacterSearchesTheProtagonistThenTheSharedFile) {
    pkg("data/free/characters/vivav.json", R"({"display_name": "Vivav"})");
    pkg("data/free/povs/alba/characters/vivav.json", R"({"display_name": "Viv de Alba"})");
    // An empty record in the protagonist's folder counts as no file, so the search continues with
    // the shared one. This is how "bruno" ends up with "Vivav".
    pkg("data/free/povs/bruno/characters/vivav.json", "{}");
    LogCapture log;
    EXPECT_EQ(rec::text(loader->load_character("vivav", "deda"), "display_name"), "Vivav");
    EXPECT_EQ(rec::text(loader->load_character("vivav", "alba"), "display_name"), "Viv de Alba");
    EXPECT_EQ(rec::text(loader->load_character("vivav", "bruno"), "display_name"), "Vivav");
    set_protagonist("alba");
    // The id is trimmed, and without a second argument the current protagonist, "alba", decides
    // which folder comes first.
    EXPECT_EQ(rec::text(loader->load_character(" vivav "), "display_name"), "Viv de Alba");
    EXPECT_TRUE(loader->load_character("nobody").empty());
    EXPECT_EQ(log.warnings(), 0);  // no "not found" warning for characters
}

// load_vn puts the last part of the requested id into the record when the file has no "id" or a
// blank one. "act/one" therefore gives "one", while a filled id such as "real" is left alone.
TEST_F(ContentLoaderTest, SceneIdsWithSlashesAndMissingIds) {
    pkg("data/free/povs/deda/vn/intro.json", R"({"bg": "x"})");
    pkg("data/free/povs/deda/vn/named.json", R"({"id": "real"})");
    pkg("data/free/povs/deda/vn/blank.json", R"({"id": ""})");
    pkg("data/free/povs/deda/scenes/extra/final.json", R"({"bg": "y"})");
    pkg("data/free/povs/deda/vn/act/one.json", R"({"bg": "z"})");
    LogCapture log;
    EXPECT_EQ(rec::text(loader->load_vn("intro", "deda"), "id"), "intro");
    EXPECT_EQ(rec::text(loader->load_vn("named", "deda"), "id"), "real");
    EXPECT_EQ(rec::text(loader->load_vn("blank", "deda"), "id"), "blank");
    EXPECT_EQ(rec::text(loader->load_vn("act/one", "deda"), "id"), "one");
    // This file lies beside the vn folder, not inside it, so an id may also be a path below the
    // protagonist's folder.
    const json::object extra = loader->load_vn("scenes/extra/final", "deda");
    EXPECT_EQ(rec::text(extra, "bg"), "y");
    EXPECT_EQ(rec::text(extra, "id"), "final");
    // A missing scene stays completely empty. No "id" is filled in, so callers can use empty() to
    // detect the miss.
    EXPECT_TRUE(loader->load_vn("missing", "deda").empty());
    EXPECT_EQ(log.warnings(), 0);
}

TEST_F(ContentLoaderTest, SocialAccountIsACopyAndAMissingOneWarnsTwice) {
    pkg("data/free/social/accounts/vivav_rerera.json", R"({"handle": "vivav"})");
    json::object account = loader->load_social_account("vivav_rerera", "deda");
    account["handle"] = "changed";
    EXPECT_EQ(rec::text(loader->load_social_account("vivav_rerera", "deda"), "handle"), "vivav");
    LogCapture log;
    EXPECT_TRUE(loader->load_social_account("ghost", "deda").empty());
    // A single call logs the same warning twice, and the test fixes that number.
    EXPECT_EQ(log.count(NOT_FOUND + "social/accounts/ghost.json"), 2);
}

TEST_F(ContentLoaderTest, ForumsOfTheProtagonistReplaceTheGlobalFile) {
    pkg("data/free/global/forums.json", R"({"from": "global", "boards": [1]})");
    EXPECT_EQ(from(loader->load_global_content("forums", "deda")), "global");
    // An empty file does not hide the global one; only a record with content takes over.
    pkg("data/free/povs/deda/forums/forums.json", "{}");
    EXPECT_EQ(from(loader->load_global_content("forums", "deda")), "global");
    // Written over the "{}" without taking care of the time. It is seen at once because empty
    // records are not cached.
    pkg("data/free/povs/deda/forums/forums.json", R"({"from": "deda"})");
    const json::object own = loader->load_global_content("forums", "deda");
    EXPECT_EQ(from(own), "deda");
    EXPECT_FALSE(own.contains("boards"));  // no merge
    EXPECT_EQ(from(loader->load_global_content("forums")), "global");
    // "alba" has no forums file of her own, so the global file answers for her.
    EXPECT_EQ(from(loader->load_global_content("forums", "alba")), "global");
}

TEST_F(ContentLoaderTest, ConfigLoadersAndBarLayouts) {
    // The list mixes in a plain text, a numeric id and a repeated id. Entries that are not objects
    // are passed over, the number 3 does not match the text "3", and of the two "romance" layouts
    // the first wins, which is why one bar is expected and not zero.
    pkg("data/free/config/bar_layouts.json",
        R"({"layouts": ["x", {"id": 3}, {"id": "romance", "bars": [{"id": "love"}]}, {"id": "romance", "bars": []}]})");
    pkg("data/free/config/routes_deda.json", R"({"routes": {"a": "b"}})");
    pkg("data/free/povs/spy/vivav/chats/c1.json", R"({"from": "spy"})");
    pkg("data/free/config/feedback_webhook.json", R"({"from": "hook"})");
    EXPECT_EQ(rec::array(loader->get_bar_layout("romance"), "bars").size(), 1u);
    EXPECT_TRUE(loader->get_bar_layout("3").empty());
    EXPECT_TRUE(loader->get_bar_layout("none").empty());
    // load_routes returns the inner "routes" object, not the whole file, so "a" is read at the top
    // level.
    EXPECT_EQ(rec::text(loader->load_routes("deda"), "a"), "b");
    set_protagonist("deda");
    EXPECT_EQ(rec::text(loader->load_routes(), "a"), "b");
    EXPECT_EQ(from(loader->load_spy_dialogue("vivav", "c1")), "spy");
    EXPECT_EQ(from(loader->load_config("feedback_webhook")), "hook");
    LogCapture log;
    EXPECT_TRUE(loader->load_gallery().empty());
    EXPECT_EQ(log.count(NOT_FOUND + "gallery/gallery.json"), 1);
}

// ------------------------------------------------------------------ per-layer files

TEST_F(ContentLoaderTest, LayerReadOfAnAbsentFileGivesTheEmptyInboxShape) {
    // Lies in a protagonist's folder, where the layer read does not look.
    pkg("data/free/povs/deda/config/asset_manifest.json", R"({"assets": {"x": {}}})");  // never read
    // A layer read of any absent file gives the shape of an empty inbox, even for the asset
    // manifest. Callers thus cannot use empty() on it to detect a missing layer.
    EXPECT_EQ(rec::write(loader->load_asset_manifest_tier("free")),
              rec::write(obj(R"({"protagonist_id": "", "messages": []})")));
    // The merged manifest takes the "assets" object of each layer. The inbox shape has none, so
    // the result is empty.
    EXPECT_TRUE(loader->load_asset_manifest().empty());
}

TEST_F(ContentLoaderTest, AssetManifestUpperEntriesReplaceWhole) {
    pkg("data/free/config/asset_manifest.json",
        R"({"assets": {"a": {"file": "a.png", "tags": ["t"]}, "b": {"file": "b.png"}}})");
    // Entry "b" appears in both layers and is replaced as a whole: the result is {"label": "B"},
    // and the "file" value of the free entry is gone. Entries are not merged field by field.
    pkg("data/premium/config/asset_manifest.json", R"({"assets": {"b": {"label": "B"}, "c": {"file": "c.ogg"}}})");
    usr("data/free/config/asset_manifest_en.json", R"({"assets": {"a": {"file": "en.png"}}})");  // no variants
    set_language("en");
    EXPECT_EQ(rec::write(loader->load_asset_manifest()),
              rec::write(obj(R"({"a": {"file": "a.png", "tags": ["t"]}, "b": {"label": "B"}, "c": {"file": "c.ogg"}})")));
    // A per-user copy replaces the packaged file of its layer.
    usr("data/free/config/asset_manifest.json", R"({"assets": {"z": {"file": "z.png"}}})");
    EXPECT_EQ(rec::write(loader->load_asset_manifest()),
              rec::write(obj(R"({"z": {"file": "z.png"}, "b": {"label": "B"}, "c": {"file": "c.ogg"}})")));
    // The layer read returns the file of that layer as it is, still wrapped in "assets" and
    // without any entry from the free layer.
    EXPECT_EQ(rec::write(rec::object(loader->load_asset_manifest_tier("premium"), "assets")),
              rec::write(obj(R"({"b": {"label": "B"}, "c": {"file": "c.ogg"}})")));
}

TEST_F(ContentLoaderTest, MailInboxMergesByMessageId) {
    // Each row gives the free and the premium inbox of one protagonist and the merged result.
    struct Case {
        const char* name;
        const char* base;   // data/free/email/deda.json, nullptr = absent
        const char* upper;  // data/premium/email/deda.json, nullptr = absent
        const char* expected;
    };
    // In the second row the premium m1 takes the place of the base m1, and m3 goes to the end
    // although it is listed first; title and protagonist id stay those of the base. Absent and
    // "{}" differ on purpose in the results: with no premium file the merge still runs and drops
    // mails without a usable id, while an empty premium record returns the base exactly as read,
    // id-less mails included.
    const Case cases[] = {
        {"both absent", nullptr, nullptr, R"({"protagonist_id": "", "messages": []})"},
        {"upper replaces in place and appends",
         R"({"protagonist_id": "deda", "title": "b", "messages": [{"id": "m1", "s": "b"}, {"id": "m2", "s": "b"}]})",
         R"({"protagonist_id": "x", "title": "u", "messages": [{"id": "m3", "s": "u"}, {"id": "m1", "s": "u"}]})",
         R"({"protagonist_id": "deda", "title": "b", "messages": [{"id": "m1", "s": "u"}, {"id": "m2", "s": "b"}, {"id": "m3", "s": "u"}]})"},
        {"id-less base mails dropped when the upper inbox is absent",
         R"({"protagonist_id": "deda", "messages": [{"s": "no id"}, {"id": "", "s": "blank"}, 7, {"id": "m1"}]})", nullptr,
         R"({"protagonist_id": "deda", "messages": [{"id": "m1"}]})"},
        {"unreadable upper keeps the base as read", R"({"protagonist_id": "deda", "messages": [{"s": "no id"}]})", "{}",
         R"({"protagonist_id": "deda", "messages": [{"s": "no id"}]})"},
        {"protagonist id from the upper layer when the base has none", R"({"messages": [{"id": "m1"}]})",
         R"({"protagonist_id": "deda", "messages": []})", R"({"messages": [{"id": "m1"}], "protagonist_id": "deda"})"},
    };
    for (const auto& c : cases) {
        // Fresh roots for each row, so no file or cached inbox carries over from the row before.
        TestRoots local;
        // Declared after the roots, so it is destroyed before them. While it lives, the static
        // accessor below must return this engine's loader and not the fixture's.
        auto engine2 = local.make_engine();
        if (c.base) local.write_packaged("data/free/email/deda.json", c.base);
        if (c.upper) local.write_packaged("data/premium/email/deda.json", c.upper);
        EXPECT_EQ(rec::write(Engine::content_loader()->load_email_for_pov("deda")), rec::write(obj(c.expected))) << c.name;
    }
}

TEST_F(ContentLoaderTest, MailInboxPrefersTheProtagonistFolderPerLayer) {
    pkg("data/free/email/deda.json", R"({"protagonist_id": "shared", "messages": [{"id": "s"}]})");
    pkg("data/free/povs/deda/email/deda.json", R"({"protagonist_id": "own", "messages": [{"id": "o"}]})");
    pkg("data/premium/email/deda.json", R"({"messages": [{"id": "u"}]})");
    // Within the free layer the protagonist's file is used alone, so the mail "s" of the shared
    // file is missing from the result. The premium layer has only a shared file, and its mail "u"
    // is appended.
    const json::object inbox = loader->load_email_for_pov("deda");
    EXPECT_EQ(rec::text(inbox, "protagonist_id"), "own");
    EXPECT_EQ(rec::write(rec::array(inbox, "messages")), rec::write(json::array{json::object{{"id", "o"}}, json::object{{"id", "u"}}}));
    // Without a current protagonist the inbox is the default protagonist's.
    pkg("data/free/config/protagonists.json", R"({"protagonists": {}, "default_protagonist": "alba"})");
    pkg("data/free/email/alba.json", R"({"protagonist_id": "alba", "messages": []})");
    EXPECT_EQ(rec::text(loader->load_email_inbox(), "protagonist_id"), "alba");
    // protagonists.json is cached by now, so the new text needs a new time to be noticed. It names
    // no default, and the loader then falls back on "deda".
    TestRoots::touch(pkg("data/free/config/protagonists.json", R"({"protagonists": {}})"), 5);
    EXPECT_EQ(rec::text(loader->load_email_inbox(), "protagonist_id"), "own");  // "deda"
    // A current protagonist takes precedence over the default one.
    set_protagonist("alba");
    EXPECT_EQ(rec::text(loader->load_email_inbox(), "protagonist_id"), "alba");
}

TEST_F(ContentLoaderTest, MailSendersMergeByKey) {
    pkg("data/free/email/senders.json", R"({"senders": {"a": {"name": "A"}, "b": {"name": "B"}}})");
    pkg("data/premium/email/senders.json", R"({"senders": {"b": {"mail": "b@x"}, "c": {"name": "C"}}})");
    // Sender "b" is replaced whole by the premium entry, so its name is lost and only the mail
    // address remains.
    EXPECT_EQ(rec::write(loader->load_email_senders()),
              rec::write(obj(R"({"a": {"name": "A"}, "b": {"mail": "b@x"}, "c": {"name": "C"}})")));
}

// The opposite of the mail rule: for a repeated location id the base record stays and the premium
// layer can only add new ones.
TEST_F(ContentLoaderTest, SpyLocationsKeepTheBaseRecordOfAnId) {
    struct Case {
        const char* name;
        const char* base;
        const char* upper;
        const char* expected;
    };
    // In the second row "bar" stays the base record, "park" is added, entries without an id are
    // dropped, the version is the larger of 2 and 3, and the key "extra" is not carried over. In
    // the third row a missing version becomes 1 and the second "a" is dropped even though both
    // stand in the same file. An empty premium record skips the merge, so version 0 and the
    // id-less entry survive.
    const Case cases[] = {
        {"both absent", nullptr, nullptr, R"({"version": 1, "locations": []})"},
        {"base wins, larger version", R"({"version": 2, "extra": 1, "locations": [{"id": "bar", "n": "base"}, {"n": "no id"}]})",
         R"({"version": 3, "locations": [{"id": "bar", "n": "upper"}, {"id": "park"}, "x"]})",
         R"({"version": 3, "locations": [{"id": "bar", "n": "base"}, {"id": "park"}]})"},
        {"no versions", R"({"locations": [{"id": "a"}, {"id": "a", "n": 2}]})", nullptr, R"({"version": 1, "locations": [{"id": "a"}]})"},
        {"empty upper returns the base as read", R"({"version": 0, "extra": 1, "locations": [{"n": "no id"}]})", "{}",
         R"({"version": 0, "extra": 1, "locations": [{"n": "no id"}]})"},
    };
    for (const auto& c : cases) {
        TestRoots local;
        auto engine2 = local.make_engine();
        if (c.base) local.write_packaged("data/free/spy/locations.json", c.base);
        // Writes the premium file to the per-user root, so the rows also show that a layer's
        // per-user copy takes part in the merge.
        if (c.upper) local.write_user("data/premium/spy/locations.json", c.upper);
        EXPECT_EQ(rec::write(Engine::content_loader()->load_spy_locations()), rec::write(obj(c.expected))) << c.name;
    }
}

// ------------------------------------------------------------------ scans

TEST_F(ContentLoaderTest, DialogueScanOrderFirstSightingAndVariants) {
    // One new name per folder, so the order does not depend on the listing order inside a folder.
    pkg("data/free/povs/deda/chats/a.json", "{}");
    usr("data/free/povs/deda/chats/b.json", "{}");
    usr("data/free/povs/deda/chats/a.json", "{}");
    pkg("data/premium/povs/deda/chats/c.json", "{}");
    pkg("data/premium/povs/deda/chats/b.json", "{}");
    usr("data/premium/povs/deda/chats/d.json", "{}");
    // New names appear from free packaged (a), free per-user (b), premium packaged (c) and premium
    // per-user (d). The repeated a and b keep the position of their first sighting.
    EXPECT_EQ(loader->list_dialogue_ids("deda"), (QStringList{"a", "b", "c", "d"}));

    pkg("data/free/povs/alba/chats/x.json", "{}");
    pkg("data/free/povs/alba/chats/x_en.json", "{}");
    pkg("data/free/povs/alba/chats/x_es.json", "{}");  // the source language: an id of its own
    pkg("data/free/povs/alba/chats/x_fr.json", "{}");  // not a supported language
    pkg("data/free/povs/alba/chats/notes.txt", "");
    pkg("data/free/povs/alba/chats/sub/y.json", "{}");
    // Compared as a set, because several names share one folder here. The text file and the file
    // in the sub folder are not listed, and "_en" is hidden as a variant of "x".
    EXPECT_EQ(as_set(loader->list_dialogue_ids("alba")), (QSet<QString>{"x", "x_es", "x_fr"}));

    pkg("data/free/povs/alba/vn/scene.json", "{}");
    EXPECT_EQ(loader->list_vn_ids("alba"), (QStringList{"scene"}));
    set_protagonist("alba");
    EXPECT_EQ(loader->list_vn_ids(), (QStringList{"scene"}));
    // An explicitly empty protagonist gives an empty list and does not fall back on the current
    // one, although "alba" is set at this point.
    EXPECT_TRUE(loader->list_dialogue_ids("").isEmpty());
    EXPECT_TRUE(loader->list_dialogue_ids("nobody").isEmpty());
}

TEST_F(ContentLoaderTest, CharacterScanSharedThenProtagonistPerLayer) {
    usr("data/free/characters/a.json", "{}");
    pkg("data/free/characters/b.json", "{}");
    pkg("data/free/characters/a.json", "{}");
    pkg("data/free/characters/b_en.json", "{}");
    usr("data/free/povs/deda/characters/c.json", "{}");
    pkg("data/free/povs/deda/characters/d.json", "{}");
    usr("data/premium/characters/e.json", "{}");
    pkg("data/premium/characters/a.json", "{}");
    pkg("data/premium/povs/deda/characters/f.json", "{}");
    // Without a protagonist only the shared folders are scanned, so c, d and f are missing. "b_en"
    // is a variant and never an id of its own.
    EXPECT_EQ(loader->list_characters(), (QStringList{"a", "b", "e"}));
    set_protagonist("deda");
    // Each layer lists its shared folder before the protagonist's: a, b, c, d from free, then e, f
    // from premium. The per-user c comes before the packaged d, unlike the dialogue ids above,
    // where the packaged name comes first.
    EXPECT_EQ(loader->list_characters(), (QStringList{"a", "b", "c", "d", "e", "f"}));
}

TEST_F(ContentLoaderTest, SocialAccountsListEachBaseOnceWhenItsBaseLoads) {
    // The English variant is seen first (protagonist folder) and its base later (shared folder).
    pkg("data/free/povs/deda/social/accounts/vivav_rerera_en.json", R"({"bio": "hi"})");
    pkg("data/free/social/accounts/vivav_rerera.json", R"({"bio": "hola"})");
    pkg("data/premium/social/accounts/zozeda.json", R"({"bio": "z", "pov_id": "alba"})");
    // A variant name leads to its base id, but this base does not exist, so nothing is listed. The
    // empty account below drops out in the same way, because its record does not load.
    pkg("data/premium/social/accounts/orphan_en.json", R"({"bio": "no base"})");
    pkg("data/premium/social/accounts/empty.json", "{}");
    // Without a protagonist test every account that loads is listed.
    loader->set_account_filter({});
    // The list must not depend on the language. "fr" has no variants at all and still gives the
    // same ids.
    for (const char* lang : {"es", "en", "fr"}) {
        set_language(lang);
        EXPECT_EQ(loader->list_social_accounts_for_pov("deda"), (QStringList{"vivav_rerera", "zozeda"})) << lang;
    }
    set_language("fr");
    EXPECT_EQ(rec::text(loader->load_social_account("vivav_rerera", "deda"), "bio"), "hola");
    // The filter receives the loaded account and the protagonist being listed. An account without
    // "pov_id" belongs to everybody; "zozeda" names "alba" and is therefore missing from the list
    // of "deda".
    loader->set_account_filter([](const json::object& account, const QString& protagonist) {
        const QString pov = rec::text(account, "pov_id");
        return pov.isEmpty() || pov == protagonist;
    });
    EXPECT_EQ(loader->list_social_accounts_for_pov("deda"), (QStringList{"vivav_rerera"}));
    set_protagonist("alba");
    // Called without an argument, the scan hands the current protagonist to the filter.
    EXPECT_EQ(loader->list_social_accounts(), (QStringList{"vivav_rerera", "zozeda"}));
}

// ------------------------------------------------------------------ override tools

TEST_F(ContentLoaderTest, SaveJsonWritesTheUpperLayerOverrideAndDropsTheCache) {
    pkg("data/free/povs/deda/chats/a.json", R"({"t": "hola"})");
    pkg("data/free/povs/deda/chats/a_en.json", R"({"t": "hello", "u": "extra"})");
    set_language("en");
    // Loads the dialogue in both languages first, so the cache holds a merged and a plain record
    // that saving must drop.
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a", "deda"), "t"), "hello");
    set_language("es");
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a", "deda"), "t"), "hola");

    ASSERT_TRUE(loader->save_json(" chats/a.json", obj(R"({"t": "nuevo", "n": [1, 2.5]})"), "deda"));
    EXPECT_EQ(changes, 1);
    // Saving always targets the per-user premium layer, whichever layer the old record came from.
    // With a protagonist the file goes into that protagonist's folder, otherwise into the shared
    // one, as for config/x.json below.
    const QString target = roots.user() + "/data/premium/povs/deda/chats/a.json";
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Fixes the exact file format: one tab per level, each list element on its own line and no
    // line break at the end.
    EXPECT_EQ(file.readAll(), QByteArray("{\n\t\"t\": \"nuevo\",\n\t\"n\": [\n\t\t1,\n\t\t2.5\n\t]\n}"));
    // Read again at once, also in the time second of the old entry; merged records rebuilt.
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a", "deda"), "t"), "nuevo");
    set_language("en");
    const json::object merged = loader->load_dialogue("chats/a", "deda");
    // The packaged English variant still lies over the newly saved base, so "nuevo" shows only in
    // "es".
    EXPECT_EQ(rec::text(merged, "t"), "hello");
    EXPECT_EQ(rec::text(merged, "u"), "extra");

    // Writing the variant itself rebuilds the merged record of its base.
    ASSERT_TRUE(loader->save_json("chats/a_en.json", obj(R"({"t": "new"})"), "deda"));
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a", "deda"), "t"), "new");

    ASSERT_TRUE(loader->save_json("config/x.json", obj(R"({"k": 1})")));
    EXPECT_TRUE(QFileInfo::exists(roots.user() + "/data/premium/config/x.json"));
    EXPECT_EQ(rec::integer(loader->load_config("x"), "k"), 1);
}

TEST_F(ContentLoaderTest, SaveJsonFailureIsReported) {
    // A plain file now occupies the name of the folder, so the target folder cannot be created.
    // The save must return false, log one warning and send no signal.
    roots.write_user("data/premium", "a file where the folder should be");
    LogCapture log;
    EXPECT_FALSE(loader->save_json("config/x.json", obj(R"({"k": 1})")));
    EXPECT_EQ(log.count("ContentLoader: cannot write: " + roots.user() + "/data/premium/config/x.json"), 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(ContentLoaderTest, ListUserOverridesWalksDepthFirst) {
    EXPECT_TRUE(loader->list_user_overrides().isEmpty());
    usr("data/premium/povs/deda/chats/vivav_intro.json", "{}");
    // Only JSON files under data count as overrides; this text file and the save slot below must
    // stay out of the list.
    usr("data/premium/povs/deda/chats/notes.txt", "");
    usr("data/free/config/home_apps.json", "{}");
    usr("saves/slot_0.json", "{}");
    // Paths come back relative to the per-user root and start with "data/", the form in which
    // export_override_to_project and delete_override take them. Compared as a set, since the order
    // of folders is not fixed.
    EXPECT_EQ(as_set(loader->list_user_overrides()),
              (QSet<QString>{"data/premium/povs/deda/chats/vivav_intro.json", "data/free/config/home_apps.json"}));
    EXPECT_EQ(loader->list_user_overrides("data/premium/"), (QStringList{"data/premium/povs/deda/chats/vivav_intro.json"}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(loader->list_user_overrides("data/none/").isEmpty());
}

TEST_F(ContentLoaderTest, ExportReplacesThePackagedFile) {
    const QString packaged = pkg("data/free/config/home_apps.json", R"({"from": "packaged"})");
    usr("data/free/config/home_apps.json", R"({"from": "override"})");
    EXPECT_EQ(from(loader->load_home_apps()), "override");
    ASSERT_TRUE(loader->export_override_to_project("data/free/config/home_apps.json"));
    QFile file(packaged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The packaged file existed before, and its content is now byte for byte that of the override.
    EXPECT_EQ(file.readAll(), QByteArray(R"({"from": "override"})"));
    usr("data/premium/povs/deda/chats/new.json", R"({"from": "new"})");
    ASSERT_TRUE(loader->export_override_to_project("data/premium/povs/deda/chats/new.json"));
    // The packaged root had no premium folder before, so the export has to create the missing
    // folders itself.
    EXPECT_TRUE(QFileInfo::exists(roots.packaged() + "/data/premium/povs/deda/chats/new.json"));
    EXPECT_EQ(changes, 0);

    LogCapture log;
    EXPECT_FALSE(loader->export_override_to_project("data/free/none.json"));
    EXPECT_EQ(log.count("ContentLoader: no override to export: data/free/none.json"), 1);
    // A folder where the packaged file should be: the copy fails.
    usr("data/free/global/blocked.json", "{}");
    // Creates a folder with the name of the target file, which no copy can overwrite.
    QDir().mkpath(roots.packaged() + "/data/free/global/blocked.json");
    EXPECT_FALSE(loader->export_override_to_project("data/free/global/blocked.json"));
    // The warning goes on with an error number, so the test matches only the text before it.
    EXPECT_EQ(log.count("ContentLoader: export failed: data/free/global/blocked.json (error "), 1);
}

TEST_F(ContentLoaderTest, DeleteOverrideFallsBackToThePackagedFile) {
    pkg("data/free/chats/a.json", R"({"t": "hola"})");
    usr("data/free/chats/a.json", R"({"t": "override"})");
    const QString variant = usr("data/free/chats/a_en.json", R"({"t": "hello"})");
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "override");
    set_language("en");
    // Fills the cache in both languages, so the deletions below must drop merged and plain records
    // alike.
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "hello");

    LogCapture log;
    // Deleting something that is not there returns false without a warning or a signal; a
    // successful deletion sends one signal.
    EXPECT_FALSE(loader->delete_override("data/free/chats/none.json"));
    EXPECT_EQ(log.warnings(), 0);
    EXPECT_EQ(changes, 0);

    ASSERT_TRUE(loader->delete_override("data/free/chats/a_en.json"));
    EXPECT_FALSE(QFileInfo::exists(variant));
    EXPECT_EQ(changes, 1);
    // The language is still "en". With the variant gone, the merged record must be rebuilt from
    // the base alone.
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "override");
    ASSERT_TRUE(loader->delete_override("data/free/chats/a.json"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(rec::text(loader->load_dialogue("chats/a"), "t"), "hola");
}

// ------------------------------------------------------------------ path guard

TEST(ContentLoaderGuard, IdsAndPathsNeverEscapeTheRoots) {
    // Both roots lie inside one temporary folder, so there is a known place just outside them that
    // a path could climb to. The folder removes itself at the end.
    QTemporaryDir outer;
    const QString packaged = outer.filePath("pkg");
    const QString user = outer.filePath("usr");
    // The folders must really exist, because ".." steps through missing folders could fail by
    // themselves and prove nothing about the guard.
    QDir().mkpath(packaged + "/data/free/povs/deda/chats");
    QDir().mkpath(user);
    // Files outside the roots that escaping ids would reach.
    for (const char* rel : {"secret.json", "pkg/secret.json", "pkg/data/secret.json"}) {
        QFile f(outer.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"secret": true})");
    }
    ContentLoader loader(packaged, user);
    struct Case {
        const char* name;
        // The calls capture the loader and the temporary folder by reference, so they may run only
        // inside this test.
        std::function<bool()> call;  // true when the call gave nothing
    };
    auto empty = [](const json::object& o) { return o.empty(); };
    // The rows try parent steps, absolute paths, schemes and backslashes through the loaders,
    // scans and override tools. The inbox and layer rows look inside the record, because a layer
    // read that finds nothing still returns the empty inbox shape.
    const Case cases[] = {
        {"character ../", [&] { return empty(loader.load_character("../../../../secret", "deda")); }},
        {"character absolute", [&] { return empty(loader.load_character(outer.filePath("secret"))); }},
        {"character scheme", [&] { return empty(loader.load_character("file:///secret")); }},
        {"character backslash", [&] { return empty(loader.load_character("..\\..\\secret")); }},
        {"dialogue ../", [&] { return empty(loader.load_dialogue("chats/../../../../secret", "deda")); }},
        {"dialogue absolute", [&] { return empty(loader.load_dialogue(outer.filePath("secret"))); }},
        {"dialogue scheme", [&] { return empty(loader.load_dialogue("http://host/secret")); }},
        {"protagonist ../", [&] { return empty(loader.load_dialogue("secret", "../../..")); }},
        {"protagonist backslash", [&] { return empty(loader.load_dialogue("chats/a", "..\\deda")); }},
        {"scene", [&] { return empty(loader.load_vn("../../../../../secret", "deda")); }},
        {"account", [&] { return empty(loader.load_social_account("../../../../secret", "deda")); }},
        {"config", [&] { return empty(loader.load_config("../../../secret")); }},
        {"global", [&] { return empty(loader.load_global_content("../../../secret")); }},
        {"spy character", [&] { return empty(loader.load_spy_dialogue("../../../../..", "secret")); }},
        {"routes", [&] { return empty(loader.load_routes("/../../../secret")); }},
        {"json", [&] { return empty(loader.load_json("../../secret.json")); }},
        {"inbox", [&] { return rec::array(loader.load_email_for_pov("../../../secret"), "messages").empty(); }},
        {"layer", [&] { return rec::object(loader.load_asset_manifest_tier("../.."), "assets").empty(); }},
        {"scan", [&] { return loader.list_dialogue_ids("../../..", "").isEmpty(); }},
        {"scan sub folder", [&] { return loader.list_dialogue_ids("deda", "../../../../..").isEmpty(); }},
        {"accounts", [&] { return loader.list_social_accounts_for_pov("../x").isEmpty(); }},
        {"save", [&] { return !loader.save_json("../../../x.json", json::object{{"a", 1}}); }},
        {"save protagonist", [&] { return !loader.save_json("x.json", json::object{{"a", 1}}, "../../.."); }},
        {"export", [&] { return !loader.export_override_to_project("../secret.json"); }},
        {"delete", [&] { return !loader.delete_override("../secret.json"); }},
        {"overrides", [&] { return loader.list_user_overrides("../").isEmpty(); }},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_TRUE(c.call()) << c.name;
        // An empty result alone could also mean "not found"; the warning shows that the path was
        // refused. At least one is asked for, since one call may try several places.
        EXPECT_GE(log.count(REFUSED), 1) << c.name;
    }
    // The delete row aims exactly here: "../secret.json" from the per-user root is this file.
    EXPECT_TRUE(QFileInfo::exists(outer.filePath("secret.json")));
    // The save row aims here: three steps up from usr/data/premium lead to the outer folder.
    EXPECT_FALSE(QFileInfo::exists(outer.filePath("x.json")));
}

}  // namespace

namespace {

// Packaged and per-user files are read only when their canonical path stays inside their
// root: a link within the tree is followed, a link (to a file or a folder) leading out of it
// is refused with a warning and the search goes on to the next place.
TEST(ContentLoaderGuard, LinksLeadingOutOfTheRootsAreRefused) {
    // A separate folder beside both roots serves as the place that links lead to.
    QTemporaryDir outer;
    const QString packaged = outer.filePath("pkg");
    const QString user = outer.filePath("usr");
    // Creates the parent folders too. A failed ASSERT inside the lambda leaves only the lambda,
    // but it still marks the test as failed.
    auto write = [](const QString& path, const char* text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(outer.filePath("secret/a.json"), R"({"from": "outside"})");
    write(packaged + "/data/free/chats/real.json", R"({"from": "packaged"})");
    write(packaged + "/data/free/chats/b.json", R"({"from": "packaged b"})");
    QDir().mkpath(user + "/data/free/chats");
    // Both ends lie inside the packaged root, so this link has to be followed like a normal file.
    ASSERT_TRUE(QFile::link(packaged + "/data/free/chats/real.json", packaged + "/data/free/chats/inner.json"));
    ASSERT_TRUE(QFile::link(outer.filePath("secret/a.json"), packaged + "/data/free/chats/a.json"));
    // Here a folder is linked, so the requested file itself is no link. Checking just the last
    // part of the path would miss it.
    ASSERT_TRUE(QFile::link(outer.filePath("secret"), packaged + "/data/free/outside"));
    // A per-user override that leads out gives way to the packaged file.
    ASSERT_TRUE(QFile::link(outer.filePath("secret/a.json"), user + "/data/free/chats/b.json"));

    ContentLoader loader(packaged, user);
    LogCapture log;
    EXPECT_EQ(from(loader.load_json("chats/inner.json")), "packaged");
    // Checked before the first refused request, as the same capture collects all warnings of this
    // test.
    EXPECT_FALSE(log.contains("link out"));
    EXPECT_TRUE(loader.load_json("chats/a.json").empty());
    EXPECT_TRUE(loader.load_json("outside/a.json").empty());
    EXPECT_EQ(from(loader.load_json("chats/b.json")), "packaged b");
    // One refusal each for the linked file, the linked folder and the per-user override. The last
    // one still gives a record, because the search goes on to the packaged copy.
    EXPECT_EQ(log.count("ContentLoader: link out of the content folder refused: "), 3);
}

}  // namespace
