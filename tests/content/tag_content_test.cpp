/*
 * Checks how TagContent finds a tag's registry entry and picks the label to show. A context and a
 * tag resolve to a registry key; the label then comes from the current language, the source
 * language, the plain label or, last, the tag itself. The fixture writes the registry before
 * making the engine, and the static TagContent calls follow that engine's content and language.
 */
#include "content/tag_content.h"

#include "core/i18n.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

namespace {

class TagContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // barrio exists with and without a context prefix to show which wins; blank_en, only_label
        // and no_label each end the label search at a different step.
        roots.write_packaged("data/free/config/tag_registry.json", R"({"tags": {
            "content:barrio": {"labels": {"es": "Barrio", "en": "Neighbourhood"}, "tier": "primary"},
            "barrio": {"label": "Barrio suelto"},
            "blank_en": {"labels": {"en": "  ", "es": "Fuente"}, "label": "Etiqueta"},
            "only_label": {"labels": {"fr": "Étiquette"}, "label": "Solo"},
            "no_label": {},
            "asset:foto": {"labels": {"es": " Foto "}},
            "broken": "not a record"
        }})");
        engine = roots.make_engine();
    }
    void language(const char* code) { engine->i18n()->set_language_for_tests(code); }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
};

}  // namespace

// The prefixed key is tried before the bare tag. ASSET with barrio falls back to "barrio" because
// there is no "asset:barrio", while CONTENT with foto finds nothing, since another context's
// prefix is not tried.
TEST_F(TagContentTest, KeysResolveWithTheirContextFirst) {
    const struct {
        const char* context;
        const char* tag;
        const char* resolved;
    } cases[] = {
        {TagContent::CONTENT, "barrio", "content:barrio"},
        {TagContent::ASSET, "barrio", "barrio"},
        {TagContent::ASSET, "foto", "asset:foto"},
        {TagContent::CONTENT, "foto", ""},
        {TagContent::CONTENT, "unknown", ""},
        {TagContent::CONTENT, "", ""},
        {TagContent::CONTENT, "broken", ""},  // not a record: left out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.context) + ":" + c.tag);
        EXPECT_EQ(TagContent::resolve_key(c.context, c.tag), c.resolved);
        // The expected key is empty just when nothing was found, so is_registered has to agree
        // with resolve_key in every case.
        EXPECT_EQ(TagContent::is_registered(c.context, c.tag), *c.resolved != 0);
    }
    EXPECT_EQ(TagContent::key("asset", "x"), "asset:x");
    EXPECT_EQ(rec::text(TagContent::tag_meta(TagContent::CONTENT, "barrio"), "tier"), "primary");
    EXPECT_TRUE(TagContent::tag_meta(TagContent::CONTENT, "unknown").empty());
}

TEST_F(TagContentTest, LabelsFallBackToTheSourceLanguageThenTheLabel) {
    // A label is trimmed before use: " Foto " shows as "Foto", and the blank English text of
    // blank_en counts as missing, so "Fuente" comes before "Etiqueta".
    const struct {
        const char* language;
        const char* context;
        const char* tag;
        const char* label;
    } cases[] = {
        {"es", TagContent::CONTENT, "barrio", "Barrio"},
        {"en", TagContent::CONTENT, "barrio", "Neighbourhood"},
        {"en", TagContent::ASSET, "barrio", "Barrio suelto"},
        {"en", TagContent::CONTENT, "blank_en", "Fuente"},       // blank current, source text
        {"es", TagContent::CONTENT, "only_label", "Solo"},       // source step not repeated
        {"en", TagContent::CONTENT, "only_label", "Solo"},
        {"en", TagContent::CONTENT, "no_label", "no_label"},
        {"es", TagContent::ASSET, "foto", "Foto"},
        {"en", TagContent::CONTENT, "unregistered", "unregistered"},
        {"en", TagContent::CONTENT, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.context + ":" + c.tag);
        language(c.language);
        EXPECT_EQ(TagContent::tag_label(c.context, c.tag), c.label);
    }
}

TEST_F(TagContentTest, AnEntryThatIsNoRecordWarnsOncePerLoad) {
    // Set up before the first lookup, because that is when the registry is loaded and the warning
    // given.
    LogCapture log;
    for (int i = 0; i < 3; ++i) TagContent::tag_label(TagContent::CONTENT, "barrio");
    EXPECT_EQ(log.count("config/tag_registry.json: tag entry \"broken\" is not a record"), 1);
    EXPECT_EQ(log.warnings(), 1);
}

TEST_F(TagContentTest, NoRegistryShowsEveryTagAsItsId) {
    TestRoots empty;
    // The static calls below now read this engine's roots, which hold no registry, although the
    // fixture's engine is still alive.
    auto other = empty.make_engine();
    EXPECT_TRUE(TagContent::registry_tags().empty());
    EXPECT_EQ(TagContent::tag_label(TagContent::CONTENT, "barrio"), "barrio");
}
