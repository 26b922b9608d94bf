// The sample story's moving-day chat publishes Vivav's post and changes her bio: the post,
// the bio and the notice survive a save and a fresh engine, and a rewind before the unlock
// undoes it until the chat unlocks the post again.
#include "content/social_content.h"

#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "engine/engine.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/messaging_focus.h"
#include "engine/notification_manager.h"
#include "support/log_capture.h"
#include "support/recording_audio_backend.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

namespace {

// CHAT is also compared with the ids that dialogue_ended reports, and POST with the dialogue_id of
// a notice, so each must match the engine's id exactly.
const QString CHAT = QStringLiteral("chats/vivav_mudanza");
const QString ACCOUNT = QStringLiteral("vivav_rerera");
const QString POST = QStringLiteral("vivav_mudanza_caja");

class SocialSampleTest : public ::testing::Test {
protected:
    void SetUp() override { boot(); }
    // MessagingFocus is called without an engine object, so its pending state is cleared here and
    // not left to the engine's destruction.
    void TearDown() override { MessagingFocus::clear_pending(); }

    // Gives a test its restart: a new engine over the same roots, which can load what save_game
    // wrote. It also renews gs and dm, so pointers taken before a boot must not be used after it.
    // choices, ended and unhandled belong to the fixture and carry on across boots.
    void boot() {
        // Destroys the old engine first; the assignment alone would build the new one while the
        // old one was still alive.
        engine.reset();
        engine = roots.make_sample_engine();
        RecordingAudioBackend::install(*engine);
        engine->start();
        gs = engine->game_state();
        dm = engine->dialogue_manager();
        // The engine is the context of each connection, so the connections go with it and a later
        // boot() does not count a signal twice.
        QObject::connect(dm, &DialogueManager::choice_presented, engine.get(), [this] { ++choices; });
        QObject::connect(dm, &DialogueManager::dialogue_ended, engine.get(), [this](const QString& id) { ended << id; });
        QObject::connect(dm, &DialogueManager::effect_unhandled, engine.get(),
                         [this](const QString& event, const QString&, const json::object&) { unhandled << event; });
        MessagingFocus::register_viewing(CHAT);
    }
    // Drives the clock by hand in steps of 100 until a choice appears or the chat ends. The cap of
    // 600 steps makes a stuck chat return instead of looping for ever, so the caller has to check
    // which outcome it got.
    void run_until_choice_or_end() {
        // choices only grows, so a snapshot is needed: in a second play() it is already above zero
        // when the run begins.
        const int before = choices;
        for (int i = 0; i < 600 && choices == before && !ended.contains(CHAT); ++i) engine->clock()->advance(100);
    }
    // Plays the whole chat with the first option chosen. A failed ASSERT returns from this helper
    // only; the test is marked failed but its body goes on.
    void play() {
        // Without this, a second play() would find CHAT from the run before and stop before
        // advancing the clock.
        ended.clear();
        dm->start_dialogue(CHAT, true);
        run_until_choice_or_end();
        ASSERT_EQ(dm->get_active_node(), "decision");
        dm->choose(0);
        run_until_choice_or_end();
        ASSERT_TRUE(ended.contains(CHAT));
    }
    json::object post() const {
        return rec::object(SocialContent::find_post_context(POST, ACCOUNT), "post");
    }
    // load_account supplies the file's values and apply_account_overrides lays the story's changes
    // over them, so the checks see both together.
    json::object shown_account() const {
        return SocialContent::apply_account_overrides(ACCOUNT, SocialContent::load_account(ACCOUNT));
    }
    // The post's id is held in the notice's dialogue_id; the app is matched too, so another app's
    // notice with that id would not count.
    QList<json::object> post_notice_records() const {
        QList<json::object> out;
        for (const json::object& record : engine->notification_manager()->get_notifications()) {
            if (rec::text(record, "app_id") == "zizodu" && rec::text(record, "dialogue_id") == POST) out << record;
        }
        return out;
    }
    int post_notices() const { return int(post_notice_records().size()); }

    TestRoots roots;
    // Declared after roots and so destroyed before them.
    std::unique_ptr<Engine> engine;
    GameState* gs = nullptr;
    DialogueManager* dm = nullptr;
    int choices = 0;
    QStringList ended;
    QStringList unhandled;
};

}  // namespace

TEST_F(SocialSampleTest, TheChatPublishesThePostAndItSurvivesASaveAndAFreshEngine) {
    LogCapture log;
    // Read before play(), so the last bio check can show that the loaded bio is not merely the
    // file's.
    const QString file_bio = rec::text(shown_account(), "bio");
    EXPECT_FALSE(SocialContent::is_post_visible(post()));
    EXPECT_TRUE(SocialContent::shown_account_ids().contains(ACCOUNT));
    EXPECT_FALSE(SocialContent::shown_account_ids().contains("sombra_azotea"));  // hidden until the rooftop
    EXPECT_FALSE(SocialContent::shown_account_ids().contains("alba_codigo"));    // the other protagonist's

    play();
    EXPECT_TRUE(SocialContent::is_post_visible(post()));
    EXPECT_EQ(rec::text(shown_account(), "bio"), "Vecina del cuarto. Ahora también ayudo con mudanzas (pago en café).");
    EXPECT_EQ(rec::integer(shown_account(), "follower_count"), 1281);
    EXPECT_EQ(post_notices(), 1);
    EXPECT_EQ(SocialContent::post_time_label(POST, post()), "19:00");
    // No event with "social" in its name came back as unhandled; other events are not judged here.
    EXPECT_TRUE(unhandled.filter("social").isEmpty()) << unhandled.join(',').toStdString();
    ASSERT_TRUE(gs->save_game(1));

    boot();
    ASSERT_TRUE(gs->load_game(1));
    EXPECT_TRUE(SocialContent::is_post_visible(post()));
    EXPECT_EQ(rec::text(shown_account(), "bio"), "Vecina del cuarto. Ahora también ayudo con mudanzas (pago en café).");
    // Still one: loading brings the notice back without publishing it a second time.
    EXPECT_EQ(post_notices(), 1);
    EXPECT_NE(rec::text(shown_account(), "bio"), file_bio);
    for (const QString& line : log.texts()) EXPECT_FALSE(line.startsWith("SocialContent")) << line.toStdString();
}

TEST_F(SocialSampleTest, ARewindBeforeTheUnlockHidesThePostUntilItIsUnlockedAgain) {
    play();
    ASSERT_TRUE(SocialContent::is_post_visible(post()));
    // Back to the checkpoint before the choice, well before the goodbye that unlocks the post.
    const json::object cp = gs->rewind_last_checkpoint();
    ASSERT_EQ(rec::text(cp, "node"), "caja_fotos");
    EXPECT_FALSE(SocialContent::is_post_visible(post()));
    EXPECT_EQ(rec::text(shown_account(), "bio"), "Vecina del cuarto. Fotos del barrio y cafés a deshoras.");
    EXPECT_EQ(rec::integer(shown_account(), "follower_count"), 1280);

    // Emptied so that the single notice counted after the second play() can only be a new one.
    engine->notification_manager()->clear_all();
    play();
    EXPECT_TRUE(SocialContent::is_post_visible(post()));
    EXPECT_EQ(post_notices(), 1);  // published again, with its notice
    // 1281 and not 1282: the rewind took the first increment back to 1280 before the second run
    // added it again.
    EXPECT_EQ(rec::integer(shown_account(), "follower_count"), 1281);
}

TEST_F(SocialSampleTest, InEnglishTheChatSetsTheEnglishBio) {
    // Switched before play(), so that both the bio and the notice's body are produced in English.
    engine->i18n()->set_language("en");
    play();
    EXPECT_EQ(rec::text(shown_account(), "bio"), "Fourth-floor neighbour. Now I also help with moves (paid in coffee).");
    EXPECT_TRUE(SocialContent::is_post_visible(post()));
    // Asserted because front() needs a list that is not empty.
    ASSERT_EQ(post_notices(), 1);
    EXPECT_EQ(rec::text(post_notice_records().front(), "body"),
              "A new neighbour moved in today. I helped with the boxes (and with the one full of photos).");
}

TEST_F(SocialSampleTest, EveryAccountLoadsCleanlyInBothLanguages) {
    LogCapture log;
    for (const char* language : {"es", "en"}) {
        engine->i18n()->set_language(language);
        // Each protagonist has a list of accounts; walking both also loads those that only one of
        // them can see.
        for (const char* pov : {"deda", "alba"}) {
            for (const QString& id : engine->content_loader()->list_social_accounts_for_pov(pov)) {
                const json::object account = SocialContent::load_account(id);
                EXPECT_FALSE(rec::text(account, "display_name").isEmpty()) << id.toStdString();
                EXPECT_EQ(rec::text(account, "id"), id);
            }
        }
    }
    // Proves that alba's list had at least this account to walk, since an empty list would pass
    // the loop unnoticed.
    EXPECT_EQ(engine->content_loader()->list_social_accounts_for_pov("alba").contains("alba_codigo"), true);
    engine->i18n()->set_language("en");
    EXPECT_EQ(rec::text(SocialContent::load_account(ACCOUNT), "bio"),
              "Fourth-floor neighbour. Photos of the neighbourhood and coffee at odd hours.");
    EXPECT_EQ(rec::text(SocialContent::load_account("barrio_noticias"), "display_name"), "Neighbourhood News");
    EXPECT_EQ(log.warnings(), 0) << log.texts().join('\n').toStdString();
}
