/*
 * Checks which assets may enter the gallery, what collecting writes to the game state, and which
 * wallpaper results. The fixture supplies a manifest with tags and owner limits, default
 * wallpapers and two social accounts, then selects deda. GalleryContent works through GameState
 * variables, so the tests read those back to see what was really stored.
 */
#include "content/gallery_content.h"

#include "core/game_state.h"
#include "engine/engine.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>


namespace {

class GalleryContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The content is only the text "png": these tests need the file to exist and do not decode
        // it.
        roots.write_packaged("assets/free/pics/a.png", "png");
        // "clip" has no media_type, so its kind comes from .webm; "doc" has neither a type nor a
        // media extension. "mine" spells its owner "Deda" to test the comparison with deda.
        roots.write_packaged("data/free/config/asset_manifest.json", R"({"assets": {
            "pic": {"file": "pics/a.png", "media_type": "image"},
            "clip": {"file": "clips/c.webm"},
            "doc": {"file": "docs/readme.txt"},
            "spyshot": {"file": "pics/a.png", "media_type": "image", "tags": ["spy"]},
            "mine": {"file": "pics/a.png", "media_type": "image", "pov_ids": ["Deda"]}
        }})");
        roots.write_packaged("data/free/config/protagonists.json", R"({"protagonists": {
            "deda": {"default_wallpaper": "wall_bare"},
            "alba": {"default_wallpaper": "asset:wall_ref"}
        }})");
        roots.write_packaged("data/free/social/accounts/ghost.json", R"({"id": "ghost", "is_hidden": true})");
        roots.write_packaged("data/free/social/accounts/open.json", R"({"id": "open"})");
        engine = roots.make_engine();
        // Fetched after make_engine, since the state belongs to the running engine.
        state = Engine::game_state();
        state->current_protagonist_id = QStringLiteral("deda");
    }
    // Reads the stored variable directly, because is_collected can also be true through the cheat
    // setting without anything having been stored.
    bool collected_var(const QString& id) const {
        return rec::truthy(state->get_variable(QStringLiteral("gallery_collected:") + id));
    }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    GameState* state = nullptr;
};

}  // namespace

TEST_F(GalleryContentTest, CollectRules) {
    struct Case {
        const char* id;
        const char* source;
        const char* account;
        bool allowed;
    };
    // Ids and sources are trimmed first, and a blank source is accepted. An account refuses the
    // asset only if its file marks it hidden; one without a file, like "nobody", does not.
    const Case cases[] = {
        {"pic", "messaging", "", true},
        {"  pic ", "", "", true},
        {"", "messaging", "", false},
        {"pic", " spy ", "", false},          // refused source
        {"spyshot", "messaging", "", false},  // excluded tag
        {"mine", "messaging", "", true},      // restriction compared case-insensitively
        {"clip", "zizodu", "", true},         // a video by its extension
        {"doc", "email", "", false},          // no media kind
        {"unknown", "email", "", false},      // no manifest entry, no file
        {"pic", "zizodu", "ghost", false},    // a hidden account
        {"pic", "zizodu", "open", true},
        {"pic", "zizodu", "nobody", true},
    };
    for (const Case& c : cases) {
        // The middle part is a std::string because two plain character pointers cannot be added.
        SCOPED_TRACE(c.id + std::string("/") + c.source + "/" + c.account);
        EXPECT_EQ(GalleryContent::can_collect(c.id, c.source, c.account), c.allowed);
    }
    // The same asset was allowed for deda above, so only the change of protagonist can turn the
    // answer.
    state->current_protagonist_id = QStringLiteral("alba");
    EXPECT_FALSE(GalleryContent::can_collect("mine", "messaging"));
}

TEST_F(GalleryContentTest, MarkingWritesEveryTimeAndKeepsTheFirstSource) {
    int changed = 0;
    // Connected before the first mark, so the counter covers each signal from here on.
    QObject::connect(state, &GameState::state_changed, [&changed] { ++changed; });
    GalleryContent::mark_collected("pic", "messaging");
    GalleryContent::mark_collected("pic", "email");
    GalleryContent::mark_collected("pic");
    EXPECT_TRUE(collected_var("pic"));
    EXPECT_EQ(GalleryContent::collect_source("pic"), "messaging");
    // The three marks signal once each, although the value does not change after the first. The
    // source is stored only by the first call: "email" does not replace "messaging", and the call
    // without a source stores none. That makes 3 + 1 = 4.
    EXPECT_EQ(changed, 4);  // three marks and one source
    GalleryContent::mark_collected("spyshot", "messaging");
    EXPECT_FALSE(collected_var("spyshot"));
    // A refused asset writes nothing, so no further signal arrives.
    EXPECT_EQ(changed, 4);
}

TEST_F(GalleryContentTest, CollectAllCountsEveryIdAndLetsItBecomeTheWallpaper) {
    EXPECT_FALSE(GalleryContent::is_collected("anything"));
    // Only a collected asset can become the wallpaper, and this one is neither collected nor in
    // the manifest.
    GalleryContent::set_wallpaper("anything");
    EXPECT_EQ(GalleryContent::get_wallpaper_asset(), "wall_bare");  // refused: the default stays
    state->set_variable("settings:gallery_cheat", "true");         // only the boolean counts
    EXPECT_FALSE(GalleryContent::is_collected("anything"));
    state->set_variable("settings:gallery_cheat", true);
    EXPECT_TRUE(GalleryContent::is_collected("anything"));
    // A blank id is not collected even with the setting on.
    EXPECT_FALSE(GalleryContent::is_collected("  "));
    GalleryContent::set_wallpaper(" anything ");
    EXPECT_EQ(GalleryContent::get_wallpaper_asset(), "anything");
}

TEST_F(GalleryContentTest, DefaultWallpaperTakesABareIdOrTheIdOfAnAssetRef) {
    // Neither default is in the manifest or collected, so the configured id is used as it stands,
    // without the check that set_wallpaper makes.
    EXPECT_EQ(GalleryContent::get_wallpaper_asset(), "wall_bare");
    state->current_protagonist_id = QStringLiteral("alba");
    EXPECT_EQ(GalleryContent::get_wallpaper_asset(), "wall_ref");
}

TEST_F(GalleryContentTest, ItemsNameTheirAssetByIdOrByAnAssetRef) {
    // asset_id wins over media_path, so the first row gives "pic" and not "other". An asset
    // reference in media_path yields its id, while a plain path gives no id and is passed on
    // trimmed as the reference.
    const struct {
        json::object item;
        const char* asset;
        const char* ref;
    } cases[] = {
        {{{"asset_id", " pic "}, {"media_path", "asset:other"}}, "pic", "asset:pic"},
        {{{"media_path", " asset:clip "}}, "clip", "asset:clip"},
        {{{"media_path", " assets/free/pics/a.png "}}, "", "assets/free/pics/a.png"},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GalleryContent::item_asset_id(c.item), c.asset);
        EXPECT_EQ(GalleryContent::item_media_ref(c.item), c.ref);
    }
    GalleryContent::mark_viewed("");
    // A blank id must not leave a variable behind under the bare prefix.
    EXPECT_TRUE(state->get_variable("gallery_viewed:").is_null());
    GalleryContent::mark_viewed("g1");
    EXPECT_TRUE(rec::truthy(state->get_variable("gallery_viewed:g1")));
}
