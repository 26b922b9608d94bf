/*
 * Runs text lookup, the language list and language switching against an engine built over test
 * roots. The fixture writes a protagonist and two translation tables, and start() adds a language
 * list, builds the engine and starts the game state before i18n, whose choice of language reads
 * the record. Tests that need another order of writes, preferences and starts build their engine
 * themselves. Results are read back through the I18n getters, the stored preference, the
 * settings:language variable and the captured log.
 */
#include "core/game_state.h"
#include "core/i18n.h"
#include "platform/user_preferences.h"
#include "support/log_capture.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

namespace {

// Six entries give three languages: the record without a code and the bare string are skipped, and
// the padded " en " is trimmed to "en". The last entry repeats en without the "new" flag, so a
// test can see that the flag of the earlier entry is dropped with it.
const QByteArray LANGUAGES = R"json({"languages": [
  {"code": "es", "name": "Español", "flag": "ES", "source": true},
  {"code": " en ", "name": "English", "flag": "GB", "new": true},
  {"code": "fr", "ui_only": true},
  {"name": "no code"},
  "not a record",
  {"code": "en", "name": "English (UK)"}
]})json";

class I18nTest : public ::testing::Test {
protected:
    void SetUp() override {
        roots.write_packaged("data/free/config/protagonists.json",
                             R"({"default_protagonist": "deda", "protagonists": {"deda": {}}})");
        roots.write_packaged("data/translations/es.json",
                             R"({"ui.hello": "Hola", "ui.empty": "", "ui.count": "{num} de {num} ({name}) {other}"})");
        roots.write_packaged("data/translations/en.json", R"({"ui.hello": "Hello"})");
    }

    // A null array leaves languages.json unwritten, while an empty array that is not null would
    // still be written, as an empty file. The game state has to start before i18n, because i18n
    // takes its language from the started record.
    I18n* start(const QByteArray& languages = LANGUAGES) {
        if (!languages.isNull()) roots.write_packaged("data/free/config/languages.json", languages);
        engine = roots.make_engine();
        Engine::game_state()->start();
        Engine::i18n()->start();
        return Engine::i18n();
    }

    // Declared before the engine so that it outlives it: members are destroyed in reverse order.
    TestRoots roots;
    std::unique_ptr<Engine> engine;
};

TEST_F(I18nTest, LookupsWithFallbackMissingKeyAndPlaceholders) {
    I18n* i18n = start();
    EXPECT_EQ(i18n->t("ui.hello", "Hi"), "Hola");
    EXPECT_EQ(i18n->t("ui.empty", "Fallback"), "");  // an empty table text is still the text
    EXPECT_EQ(i18n->t("ui.missing", "Fallback"), "Fallback");
    // Without a fallback argument the key itself is returned.
    EXPECT_EQ(i18n->t("ui.missing"), "ui.missing");
    // Both {num} marks are filled from the one argument, and {other}, which has no argument, stays
    // in the text as it is.
    EXPECT_EQ(i18n->tf("ui.count", {{"num", 3}, {"name", "Vivav"}}), "3 de 3 (Vivav) {other}");
    // A fallback goes through the same replacement as a table text.
    EXPECT_EQ(i18n->tf("ui.none", {{"n", 2.5}}, "{n} x"), "2.5 x");
}

TEST_F(I18nTest, LanguageListFromFile) {
    I18n* i18n = start();
    EXPECT_EQ(i18n->get_supported_languages(), (QStringList{"es", "en", "fr"}));
    EXPECT_EQ(i18n->get_source_language(), "es");
    EXPECT_EQ(i18n->get_language_name("en"), "English (UK)");  // a later entry replaces the details
    EXPECT_EQ(i18n->get_language_flag("es"), "ES");
    // The fr entry has no name, so its code stands in for one, as it does for the unknown code xx
    // below.
    EXPECT_EQ(i18n->get_language_name("fr"), "fr");
    EXPECT_TRUE(i18n->is_language_ui_only("fr"));
    EXPECT_FALSE(i18n->is_language_new("en"));
    EXPECT_EQ(i18n->get_language_name("xx"), "xx");
    EXPECT_EQ(i18n->get_language_flag("xx"), "");
}

TEST_F(I18nTest, BrokenOrMissingLanguageLists) {
    struct Case {
        QByteArray text;  // null: no file
        QStringList supported;
        bool warns;
    };
    // Only text that cannot be parsed gives a warning; no file, an empty file, a non-object and an
    // empty list all lead silently to the built-in es and en. A list that has entries but no
    // usable code is different: it gives no languages at all, not the built-in list.
    const std::vector<Case> cases = {
        {QByteArray(), {"es", "en"}, false},
        {"", {"es", "en"}, false},
        {"{not json", {"es", "en"}, true},
        {"[1, 2]", {"es", "en"}, false},
        {R"({"languages": []})", {"es", "en"}, false},
        {R"({"languages": [{"name": "x"}, {"code": ""}]})", {}, false},
        {R"({"languages": [{"code": "de", "source": true}]})", {"de"}, false},
    };
    for (const auto& c : cases) {
        // New roots for each case keep a languages.json from an earlier case out of the one that
        // expects no file.
        TestRoots fresh;
        fresh.write_packaged("data/free/config/protagonists.json", "{}");
        if (!c.text.isNull()) fresh.write_packaged("data/free/config/languages.json", c.text);
        auto e = fresh.make_engine();
        LogCapture log;
        Engine::i18n()->start();
        EXPECT_EQ(Engine::i18n()->get_supported_languages(), c.supported) << c.text.constData();
        // The current language is es in each case, even where the list is empty or names only de.
        EXPECT_EQ(Engine::i18n()->get_current_language(), "es") << c.text.constData();
        // Comparing with the flag also proves that the silent cases stay silent.
        EXPECT_EQ(log.contains("I18n: cannot parse languages.json, using built-in list"), c.warns);
    }
}

TEST_F(I18nTest, StartPicksProtagonistLanguageThenDevicePreference) {
    roots.write_packaged("data/free/config/languages.json", LANGUAGES);
    {
        auto e = roots.make_engine();
        // Set before the game state starts, because a new record copies the preference at that
        // moment.
        Engine::user_preferences()->set_language("en");
        Engine::game_state()->start();
        Engine::i18n()->start();
        // The fresh record took the device preference.
        EXPECT_EQ(Engine::i18n()->get_current_language(), "en");
        EXPECT_EQ(Engine::i18n()->t("ui.hello"), "Hello");
        // Now the record says fr and the device says de, and the record wins.
        Engine::game_state()->set_variable("settings:language", "fr");
        Engine::user_preferences()->set_language("de");
        Engine::i18n()->start();
        EXPECT_EQ(Engine::i18n()->get_current_language(), "fr");
        // zz is not in the list, so the record's value is passed over and the device preference en
        // decides.
        Engine::game_state()->set_variable("settings:language", "zz");
        Engine::user_preferences()->set_language("en");
        Engine::i18n()->start();
        EXPECT_EQ(Engine::i18n()->get_current_language(), "en");
    }
}

// Codes become file names: a code from languages.json or from the stored preference that
// is not a plain name (letters, digits, "_", "-") is refused with a warning, and the source
// language stays current; a table outside data/translations is never read.
TEST_F(I18nTest, LanguageCodesThatAreNotPlainNamesAreRefused) {
    // Placed so that data/translations/ followed by "../../secret" and ".json" would lead to it;
    // if the code were used as a path, ui.hello would read "leaked".
    roots.write_packaged("secret.json", R"({"ui.hello": "leaked"})");
    roots.write_packaged("data/translations/pt-BR.json", R"({"ui.hello": "Olá"})");
    // Written as a file, so the bad code is already stored when the engine loads its preferences
    // and does not pass through set_language().
    roots.write_user("user_preferences.cfg", "[app]\nlanguage=\"../../secret\"\n");
    LogCapture log;
    I18n* i18n = start(R"json({"languages": [
      {"code": "../../secret", "source": true}, {"code": "es"}, {"code": "a/b"}, {"code": "x y"},
      {"code": "pt-BR"}, {"code": "zh_Hant"}]})json");
    // The refused first entry also carried the source flag, so es becomes the source language
    // although its entry does not claim it.
    EXPECT_EQ(i18n->get_supported_languages(), (QStringList{"es", "pt-BR", "zh_Hant"}));
    EXPECT_EQ(i18n->get_source_language(), "es");
    EXPECT_EQ(i18n->get_current_language(), "es");
    EXPECT_EQ(i18n->t("ui.hello"), "Hola");
    for (const char* code : {"../../secret", "a/b", "x y"}) {
        EXPECT_TRUE(log.contains(QStringLiteral("I18n: refused language code: ") + code)) << code;
    }
    // The record is a third way in for a code, after the list and the preference.
    Engine::game_state()->set_variable("settings:language", "../../secret");
    i18n->start();
    EXPECT_EQ(i18n->get_current_language(), "es");
    // The test-only setter refuses the code as well, so the Spanish table stays loaded.
    i18n->set_language_for_tests("../../secret");
    EXPECT_EQ(i18n->t("ui.hello"), "Hola");
    i18n->set_language("pt-BR");
    EXPECT_EQ(i18n->t("ui.hello"), "Olá");
}

TEST_F(I18nTest, MissingTableFallsBackToSpanish) {
    // The file exists and parses, but an empty table is treated like a missing one.
    roots.write_packaged("data/translations/fr.json", "{}");
    I18n* i18n = start();
    LogCapture log;
    i18n->set_language("fr");
    // Only the texts fall back: the current code is still fr while the lookups answer in Spanish.
    EXPECT_EQ(i18n->get_current_language(), "fr");
    EXPECT_EQ(i18n->t("ui.hello"), "Hola");
    EXPECT_TRUE(log.contains("I18n: data/translations/fr.json missing/corrupt — falling back to es"));
}

TEST_F(I18nTest, SetLanguage) {
    I18n* i18n = start();
    GameState* gs = Engine::game_state();
    UserPreferences* prefs = Engine::user_preferences();
    int changes = 0;
    // Connected after start(), so only changes made by the calls below are counted.
    QObject::connect(i18n, &I18n::language_changed, i18n, [&] { ++changes; });

    i18n->set_language("de");  // unsupported: nothing
    EXPECT_EQ(prefs->get_language(), "");
    EXPECT_EQ(i18n->get_current_language(), "es");

    i18n->set_language("es");  // the current code: preference only
    EXPECT_EQ(prefs->get_language(), "es");
    // Choosing the current language returns before the record is written, so the variable is still
    // unset.
    EXPECT_TRUE(gs->get_variable("settings:language").is_null());
    EXPECT_EQ(changes, 0);

    i18n->set_language("en");
    EXPECT_EQ(prefs->get_language(), "en");
    EXPECT_EQ(gs->get_variable("settings:language"), json::value("en"));
    EXPECT_EQ(i18n->t("ui.hello"), "Hello");
    EXPECT_EQ(changes, 1);

    // Switches the current language alone: the preference and the record keep en from the call
    // before.
    i18n->set_language_for_tests("es");
    EXPECT_EQ(i18n->get_current_language(), "es");
    EXPECT_EQ(prefs->get_language(), "en");
    EXPECT_EQ(gs->get_variable("settings:language"), json::value("en"));
}

}  // namespace
