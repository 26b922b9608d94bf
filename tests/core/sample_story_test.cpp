// Keeps the sample story under data/ loadable and consistent in both languages.
#include "core/content_loader.h"

#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/file_text_util.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Works on the sample data with an engine that is built but not started: the tests read content
// through the loader and switch the language directly.
class SampleStoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = roots.make_sample_engine();
        loader = Engine::content_loader();
    }

    // Ids come in the order of the file, which the first test compares exactly. The loaded file is
    // held in a local so that it lives as long as the loop over it.
    QStringList protagonists() {
        QStringList out;
        const json::object file = loader->load_protagonists();
        for (const auto& kv : rec::object(file, "protagonists")) out << rec::qs(kv.key());
        return out;
    }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    ContentLoader* loader = nullptr;
};

// Gives a set, so comparisons between languages ignore the order of the keys.
QSet<QString> keys_of(const json::object& o) {
    QSet<QString> out;
    for (const auto& kv : o) out.insert(rec::qs(kv.key()));
    return out;
}

// Every node id that a node names as a successor.
QStringList successors(const json::object& node) {
    QStringList out;
    // A key that is absent adds an empty string here, and removeAll() below clears these out
    // together with those from options that have no "next".
    for (const char* key : {"next", "true_next", "false_next", "fallback_next"}) out << rec::text(node, key);
    for (const auto& o : rec::array(node, "options")) {
        if (o.is_object()) out << rec::text(o.get_object(), "next");
    }
    out.removeAll(QString());
    return out;
}

// The texts a player reads in a node: its text, its group messages and its options.
QStringList texts_of(const json::object& node) {
    // The order is fixed (own text, then messages, then options), so the lists of two languages
    // can be compared index by index.
    QStringList out;
    if (!rec::text(node, "text").isEmpty()) out << rec::text(node, "text");
    for (const char* list : {"messages", "options"}) {
        for (const auto& e : rec::array(node, list)) {
            // Unlike the node's own text, an empty text is kept here. An option without a text
            // therefore gives "" in both languages and fails the check that the two differ.
            if (e.is_object()) out << rec::text(e.get_object(), "text");
        }
    }
    return out;
}

}  // namespace

TEST_F(SampleStoryTest, ProtagonistsAndConfigurationLoad) {
    LogCapture log;
    EXPECT_EQ(protagonists(), (QStringList{"deda", "alba"}));
    EXPECT_EQ(rec::text(loader->load_protagonists(), "default_protagonist"), "deda");
    for (const json::object& config : {loader->load_home_apps(), loader->load_ui_icons(), loader->load_bar_layouts(),
                                       loader->load_gallery_sources(), loader->load_tag_registry()}) {
        EXPECT_FALSE(config.empty());
    }
    EXPECT_FALSE(rec::array(loader->load_home_apps(), "apps").empty());
    EXPECT_FALSE(loader->get_bar_layout("vecinos").empty());

    // Every asset reference of the protagonists and characters names a manifest entry.
    const json::object manifest = loader->load_asset_manifest();
    ASSERT_FALSE(manifest.empty());
    QStringList refs;
    const json::object file = loader->load_protagonists();
    for (const auto& kv : rec::object(file, "protagonists")) {
        refs << rec::text(kv.value().as_object(), "avatar");
        // Removing the prefix and putting it back accepts both spellings: "x" and "asset:x" both
        // become "asset:x".
        refs << QStringLiteral("asset:") + rec::text(kv.value().as_object(), "default_wallpaper").remove("asset:");
    }
    const QStringList characters = loader->list_characters();
    EXPECT_TRUE(characters.contains("vivav"));
    EXPECT_GE(characters.size(), 2);
    for (const auto& c : characters) {
        // Characters are loaded for deda only; the other protagonist's view of them is not covered
        // by this test.
        const json::object character = loader->load_character(c, "deda");
        EXPECT_FALSE(rec::text(character, "display_name").isEmpty()) << c.toStdString();
        EXPECT_FALSE(rec::object(character, "relation_defaults").empty()) << c.toStdString();
        refs << rec::text(character, "avatar");
    }
    for (const auto& ref : refs) {
        // An empty avatar fails here. The assertion also makes mid(6) below correct, as it cuts
        // off exactly the six characters of "asset:".
        ASSERT_TRUE(ref.startsWith("asset:")) << ref.toStdString();
        EXPECT_TRUE(manifest.contains(rec::str(ref.mid(6)))) << ref.toStdString();
    }
    EXPECT_EQ(log.warnings(), 0) << log.texts().join('\n').toStdString();
}

TEST_F(SampleStoryTest, LanguagesAndTranslationTablesMatch) {
    const QString data = QStringLiteral(PHONE_STORY_SOURCE_ROOT) + "/data/";
    // Reads the files from the source tree without the loader, so a fallback or built-in list
    // cannot hide a broken file.
    const json::object languages = rec::parse_object(rec::str(FileTextUtil::read(data + "free/config/languages.json", false)));
    QStringList codes;
    QString source;
    for (const auto& e : rec::array(languages, "languages")) {
        codes << rec::text(e.as_object(), "code");
        if (rec::flag(e.as_object(), "source")) source = rec::text(e.as_object(), "code");
    }
    EXPECT_EQ(codes, (QStringList{"es", "en"}));
    EXPECT_EQ(source, "es");
    QSet<QString> first;
    for (const auto& code : codes) {
        // Tells a table that does not parse from one that parses but is empty.
        std::string error;
        const json::object table =
            rec::parse_object(rec::str(FileTextUtil::read(data + "translations/" + code + ".json", false)), &error);
        EXPECT_TRUE(error.empty()) << code.toStdString() << ": " << error;
        EXPECT_FALSE(table.empty()) << code.toStdString();
        for (const auto& kv : table) EXPECT_TRUE(kv.value().is_string()) << kv.key();
        // The first table, es, sets the keys, and each later one must have exactly the same: an
        // extra key fails just as a missing one does.
        if (first.isEmpty()) first = keys_of(table);
        else EXPECT_EQ(keys_of(table), first) << code.toStdString();
    }
}

TEST_F(SampleStoryTest, EveryDialogueLoadsInBothLanguagesAndIsFullyTranslated) {
    LogCapture log;
    for (const auto& p : protagonists()) {
        const QStringList ids = loader->list_dialogue_ids(p);
        ASSERT_FALSE(ids.isEmpty()) << p.toStdString();
        for (const auto& id : ids) {
            SCOPED_TRACE((p + "/" + id).toStdString());
            // load_dialogue() answers in the current language, so the language has to be switched
            // before each of the two loads.
            Engine::i18n()->set_language_for_tests("es");
            const json::object es = loader->load_dialogue("chats/" + id, p);
            // Loads the English file by itself, which shows that it exists; the merged result
            // below would not reveal a missing variant.
            const json::object variant = loader->load_json("chats/" + id + "_en.json", p);
            Engine::i18n()->set_language_for_tests("en");
            const json::object en = loader->load_dialogue("chats/" + id, p);
            ASSERT_FALSE(es.empty());
            ASSERT_FALSE(en.empty());
            ASSERT_FALSE(variant.empty()) << "no English variant";

            const json::object& nodes = rec::object(es, "nodes");
            ASSERT_FALSE(nodes.empty());
            const QSet<QString> node_ids = keys_of(nodes);
            const QString start = rec::text(es, "start_node");
            // start_node is optional, but one that is given must exist.
            if (!start.isEmpty()) EXPECT_TRUE(node_ids.contains(start)) << start.toStdString();
            // The variant only translates nodes that exist.
            EXPECT_TRUE(node_ids.contains(keys_of(rec::object(variant, "nodes"))));
            // The graph is closed, and every node is either followed or an end.
            EXPECT_EQ(keys_of(rec::object(en, "nodes")), node_ids);
            for (const auto& kv : nodes) {
                const json::object& node = kv.value().as_object();
                for (const auto& next : successors(node)) {
                    // Collects every broken link instead of stopping at the first, and names both
                    // ends.
                    EXPECT_TRUE(node_ids.contains(next)) << kv.key() << " -> " << next.toStdString();
                }
                const QString sender = rec::text(node, "sender");
                // The player is not a character and has no file to load.
                if (!sender.isEmpty() && sender != "player") {
                    EXPECT_FALSE(loader->load_character(sender, p).empty()) << sender.toStdString();
                }
                // Every text the player reads differs in English.
                const QStringList es_texts = texts_of(node);
                // Taken from the merged chat, where a node that the variant leaves out keeps its
                // Spanish text. Such a node gives "Hola" against "Hola", for example, and fails
                // below.
                const QStringList en_texts = texts_of(rec::object(rec::object(en, "nodes"), kv.key()));
                // Must stop the test on a mismatch, because the loop indexes both lists by the
                // size of the first.
                ASSERT_EQ(es_texts.size(), en_texts.size()) << kv.key();
                for (qsizetype i = 0; i < es_texts.size(); ++i) {
                    EXPECT_NE(es_texts[i], en_texts[i]) << kv.key() << ": " << es_texts[i].toStdString();
                }
            }
        }
    }
    // Checked once at the end, so it covers the loads for all protagonists in both languages.
    EXPECT_EQ(log.warnings(), 0) << log.texts().join('\n').toStdString();
}
