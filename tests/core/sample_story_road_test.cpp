// The sample story's media, spy intercept and second chat, and the road of its unlock.
#include "content/asset_content.h"
#include "content/spy_content.h"
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/notification_manager.h"
#include "engine/story_manager.h"
#include "support/log_capture.h"
#include "support/recording_audio_backend.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>


namespace {

class SampleStoryRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = roots.make_sample_engine();
        // Installed before the engine starts, so that sounds played from the start on are
        // recorded.
        audio = RecordingAudioBackend::install(*engine);
        engine->start();
        gs = engine->game_state();
    }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    RecordingAudioBackend* audio = nullptr;
    GameState* gs = nullptr;
};

}  // namespace

TEST_F(SampleStoryRoadTest, EveryManifestAssetHasItsMedia) {
    LogCapture log;
    const json::object manifest = engine->content_loader()->load_asset_manifest();
    ASSERT_FALSE(manifest.empty());
    int music = 0;
    for (const auto& kv : manifest) {
        // Manifest keys are bare ids, while AssetContent works on references, so each key is
        // converted first.
        const QString ref = AssetContent::ref_from_id(rec::qs(kv.key()));
        SCOPED_TRACE(ref.toStdString());
        EXPECT_TRUE(AssetContent::exists(ref));
        // Existence alone is not enough: an image must also load as a texture, and a sound must
        // open as a valid stream.
        if (AssetContent::is_image(ref)) EXPECT_FALSE(AssetContent::load_texture(ref).isNull());
        if (AssetContent::is_audio(ref)) EXPECT_TRUE(AssetContent::load_audio_stream(ref).is_valid());
        // Music is recognised by its tag in the manifest and not by its file, and exactly one
        // entry must carry it.
        if (rec::text_list(json::value(rec::array(kv.value().as_object(), "tags"))).contains("music")) ++music;
    }
    EXPECT_EQ(music, 1);
    EXPECT_EQ(log.warnings(), 0) << log.texts().join('\n').toStdString();
}

TEST_F(SampleStoryRoadTest, SpyInterceptWithLocations) {
    const auto& catalogue = SpyContent::scan_intercepts();
    // Stops the test here if the list is empty, because the next line reads its first element.
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue[0].storage_id, "spy:zozeda:turno_noche");
    QStringList located;
    for (const auto& kv : rec::object(catalogue[0].data, "nodes")) {
        const QString location = rec::text(kv.value().as_object(), "location_id");
        // A location is optional, so nodes without one are left out of the list and of the label
        // check.
        if (location.isEmpty()) continue;
        located << location;
        // A label equal to the id would mean that the location has no readable name.
        EXPECT_NE(SpyContent::get_location_label(location), location) << location.toStdString();
    }
    EXPECT_EQ(located, (QStringList{"oficina", "cafeteria"}));

    // The second chat's end unlocks the subject.
    gs->set_variable("spy_unlocked:zozeda", true);
    // Setting the variable is enough to make the intercept visible, even though the catalogue was
    // scanned before it was set.
    ASSERT_EQ(SpyContent::visible_intercepts(false).size(), 1);
    EXPECT_EQ(SpyContent::visible_intercepts(false).front().title, "Turno de noche");
}

TEST_F(SampleStoryRoadTest, TheFirstChatUnlocksTheSecondWithItsMissedCall) {
    ASSERT_EQ(gs->current_protagonist_id, "deda");
    engine->clock()->advance(2500);
    const json::object intro = engine->content_loader()->load_dialogue("chats/vivav_intro", "deda");
    QStringList unlocked;
    // The unlock is taken from the chat's own effects, with its interrupt flag, and handed
    // straight to the story manager. The chat is not played, so the test covers the content and
    // the unlock but not the runner between them.
    for (const auto& kv : rec::object(intro, "nodes")) {
        for (const auto& e : rec::array(kv.value().as_object(), "effects")) {
            const json::object& effect = e.as_object();
            if (rec::text(effect, "event") != "unlock_dialogue") continue;
            unlocked << rec::text(effect, "target");
            engine->story_manager()->unlock_dialogue(rec::text(effect, "target"), rec::flag(effect, "interrupt"));
        }
    }
    // Also fails if the chat names the same target twice, since the list keeps duplicates.
    ASSERT_EQ(unlocked, QStringList{"chats/vivav_cafe"});
    // The variable holds a time as text, not a plain true.
    EXPECT_EQ(gs->get_variable("dialogue_unlocked:chats/vivav_cafe"), json::value("08:00"));
    EXPECT_EQ(gs->get_variable("gallery_collected:avatar_vivav"), json::value(true));

    NotificationManager* nm = engine->notification_manager();
    // Asserted before front() is used, which needs a list that is not empty.
    ASSERT_EQ(nm->get_total_count(), 1);
    EXPECT_EQ(rec::text(nm->get_notifications().front(), "title"), "Vivav");
    EXPECT_EQ(rec::text(nm->get_notifications().front(), "body"), "¿Estás en casa?");
    EXPECT_EQ(audio->one_shots.size(), 1);

    // The missed call of the second chat refreshes the same record.
    const json::object cafe = engine->content_loader()->load_dialogue("chats/vivav_cafe", "deda");
    const json::object call = rec::object(rec::object(cafe, "nodes"), "llamada");
    ASSERT_EQ(rec::text(call, "type"), "missed_call");
    // The signal is emitted by hand with the real node, which drives the listeners without playing
    // the second chat up to its call.
    emit engine->dialogue_manager()->missed_call_shown("chats/vivav_cafe", "llamada", call);
    ASSERT_EQ(nm->get_total_count(), 1);
    EXPECT_EQ(rec::text(nm->get_notifications().front(), "title"), "Llamada perdida");
    // The count in brackets is 2 because the record was already there from the unlock: the call
    // raises it instead of adding a second notification.
    EXPECT_EQ(rec::text(nm->get_notifications().front(), "body"), "Llamada perdida de Vivav (2)");
}
