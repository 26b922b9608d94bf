/*
 * Plays the sample scenes through the stage and checks both what is on screen and what is recorded
 * when a scene finishes. Each test builds on the fixture's window, shell and overlay, resized to
 * one phone-sized area, and moves playback on with frames and advance between taps. The long test
 * takes two routes from the same rooftop choice, one into a chained scene and one to an ending of
 * its own, and the other test reads the merged English records without playing anything.
 */
#include "vn_fixture.h"

#include "core/i18n.h"
#include "vn/vn_sprite.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>

namespace {

using Finished = QPair<QString, QString>;

// The sample story's scenes, played from the repository's content with a temporary
// per-user folder.
class VNSampleStoryTest : public VNFixture {
protected:
    EngineConfig engine_config() const override {
        EngineConfig c = roots.config();
        // Only the packaged root is replaced; the other settings remain those of the fixture's
        // roots.
        c.packaged_root = QStringLiteral(PHONE_STORY_SOURCE_ROOT);
        return c;
    }
    void SetUp() override {
        VNFixture::SetUp();
        // All three widgets get the same size, so the layout and the screenshots use the full 450
        // by 900 area.
        window->resize(STAGE_W_PHONE, STAGE_H_PHONE);
        shell->setGeometry(0, 0, STAGE_W_PHONE, STAGE_H_PHONE);
        overlay->setGeometry(0, 0, STAGE_W_PHONE, STAGE_H_PHONE);
    }
    // Taps (two per line: end the reveal, release it) until a choice or the end.
    void tap_until_choice_or_end(int budget = 60) {
        // The stage is fetched again on each round because it can be gone after a tap. The budget
        // ends the loop for a scene that reaches neither a choice nor an end, so callers check the
        // state afterwards.
        for (int i = 0; i < budget && stage() && !stage()->is_finished() && !stage()->is_awaiting_choice(); ++i) {
            stage()->handle_advance_intent();
            frames(3);
            advance(500);  // beat delays
        }
    }
    void save_shot(const QString& name) {
        const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
        // QPixmap's save does not create folders, so the path is made first.
        QDir().mkpath(dir);
        EXPECT_TRUE(stage()->grab().save(dir + "/" + name, "PNG"));
    }
    static constexpr int STAGE_W_PHONE = 450;
    static constexpr int STAGE_H_PHONE = 900;
};

TEST_F(VNSampleStoryTest, RooftopToItsEndingsAndTheChainedStairwell) {
    EXPECT_EQ(VNContent::endings(VNContent::load_vn("azotea")), (QStringList{"juntos", "sola"}));
    ASSERT_TRUE(play("azotea"));
    frames(1);
    EXPECT_EQ(rec::text(stage()->stage_state(), "background"), "asset:vn_bg_azotea");
    EXPECT_EQ(rec::text(stage()->stage_state(), "music"), "asset:vn_music_azotea");
    EXPECT_TRUE(stage()->front_background()->has_picture());
    ASSERT_EQ(stage()->sprites().size(), 1);
    EXPECT_TRUE(stage()->sprites()[0]->has_picture());

    // Through the narration into Vivav's line, caught halfway through its reveal.
    advance(400);
    EXPECT_EQ(stage()->current_node(), "narra");
    stage()->handle_advance_intent();
    frames(1);
    // The first tap completes the narration's reveal and this one releases it, which is what moves
    // the stage to vivav_1.
    stage()->handle_advance_intent();
    frames(1);
    EXPECT_EQ(stage()->current_node(), "vivav_1");
    advance(560);
    ASSERT_TRUE(stage()->is_typing());
    EXPECT_LT(stage()->visible_text().size(), 40) << stage()->visible_text().toStdString();
    save_shot("vn_mid_line.png");

    tap_until_choice_or_end();
    ASSERT_TRUE(stage()->is_awaiting_choice());
    ASSERT_EQ(stage()->choice_buttons().size(), 3);
    frames(20);
    save_shot("vn_choice.png");

    // The third option leads into the chained stairwell. The one finished report names escalera,
    // while azotea still counts as watched.
    stage()->choice_buttons()[2]->click();
    frames(2);
    tap_until_choice_or_end();
    EXPECT_EQ(finished, (QList<Finished>{{"escalera", "secreto"}}));
    EXPECT_TRUE(VNContent::is_watched("azotea"));
    EXPECT_EQ(VNContent::seen_ending_ids("escalera"), QStringList{"secreto"});

    // The reports of the first run are cleared so that the list below holds this run's alone. The
    // first option stays within azotea, so its own id is reported this time.
    finished.clear();
    play("azotea");
    frames(1);
    tap_until_choice_or_end();
    stage()->choice_buttons()[0]->click();
    frames(2);
    tap_until_choice_or_end();
    EXPECT_EQ(finished, (QList<Finished>{{"azotea", "juntos"}}));
    EXPECT_TRUE(rec::truthy(var("azotea_invito_zozeda")));
}

TEST_F(VNSampleStoryTest, EnglishVariantsMergeOverTheScenes) {
    // The language is set before the scenes are loaded, since the merge shows in the records
    // load_vn returns.
    Engine::i18n()->set_language_for_tests("en");
    const json::object rooftop = VNContent::load_vn("azotea");
    EXPECT_EQ(VNContent::title(rooftop), "The rooftop");
    EXPECT_EQ(VNContent::title(VNContent::load_vn("escalera")), "The stairwell");
    const json::object& decision = rec::object(rec::object(rooftop, "nodes"), "decision");
    EXPECT_EQ(rec::text(decision, "prompt"), "What do you do?");
    // Branching has to survive the merge: the third option must still lead to sigue_vivav.
    EXPECT_EQ(rec::text(rec::array(decision, "options")[2].get_object(), "next"), "sigue_vivav");
    const json::array listed = VNContent::list_vns("deda");
    ASSERT_EQ(listed.size(), 2u);  // variants are not scenes of their own
}

}  // namespace
