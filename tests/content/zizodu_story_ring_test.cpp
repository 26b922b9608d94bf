/*
 * Checks the picture and ring logic behind story circles and posts: which kind and colour a ring
 * gets, how big the photo mask is, how a picture is cropped, and which character stands behind an
 * account. The ring and character tests need an engine, since viewed stories live in the game
 * state and characters come from the content roots. The geometry checks are plain tables of sizes.
 * Character lookups are cached, so the order of writing files, looking up and announcing changes
 * matters in those tests.
 */
#include "content/zizodu_post_media.h"
#include "content/zizodu_story_ring.h"

#include "core/content_loader.h"
#include "core/game_state.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

namespace {

// The text has to spell a JSON array, because the parse result is taken as one directly.
json::array stories(const char* text) { return rec::parse(text).get_array(); }

class ZizoduStoryRingTest : public ::testing::Test {
protected:
    // alba is declared here without characters; the cache test gives her one and switches to her.
    void SetUp() override {
        roots.write_packaged("data/free/config/protagonists.json",
                             R"({"default_protagonist": "deda", "protagonists": {"deda": {}, "alba": {}}})");
        engine = roots.make_engine();
        gs = engine->game_state();
        gs->start();
    }
    // Replaces the whole list of viewed story ids, so no table row inherits the list of the row
    // before.
    void viewed(const char* ids) { gs->set_variable(ZizoduStoryRing::VIEWED_STORIES_KEY, rec::parse(ids)); }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    GameState* gs = nullptr;
};

}  // namespace

// With nothing unviewed the ring is grey, whatever colours the stories carry. Otherwise viewed
// stories and entries that are not records are skipped, as are close-friends stories when the
// account is not followed, and the first story left gives the colour.
TEST_F(ZizoduStoryRingTest, RingKindAndColour) {
    const QColor orange("#ff8800");
    const QColor blue = ZizoduStoryRing::color_for_kind("normal");
    const QColor green = ZizoduStoryRing::color_for_kind("close_friends");
    const QColor grey = ZizoduStoryRing::color_for_kind("viewed");
    // An invalid colour falls back to the colour of the kind, not to the next story: with "#ff88"
    // on a and a valid green on b, the result is the normal blue. Once a is viewed, b is first and
    // its green counts.
    const struct {
        const char* stories;
        const char* viewed;
        bool unviewed;
        bool following;
        const char* kind;
        QColor color;
    } cases[] = {
        {R"([{"id": "a", "ring_color": "#ff8800"}])", "[]", false, true, "viewed", grey},
        {R"([{"id": "a", "ring_color": "#ff8800"}, {"id": "b", "ring_color": "#00ff00"}])", "[]", true, false, "normal", orange},
        {R"([{"id": "a", "ring_color": "#ff88"}, {"id": "b", "ring_color": "#00ff00"}])", "[]", true, false, "normal", blue},
        {R"([{"id": "a"}, {"id": "b", "ring_color": "#00ff00"}])", "[]", true, false, "normal", blue},
        {R"([{"id": "a", "ring_color": " #FF8800 "}])", "[]", true, false, "normal", orange},
        {R"([{"id": "a", "ring_color": "#ff8800"}, {"id": "b", "ring_color": "#00ff00"}])", R"(["a"])", true, false, "normal",
         QColor("#00ff00")},
        // A close-friends story of an account not followed is passed over for kind and colour.
        {R"([{"id": "a", "type": "close_friends", "ring_color": "#ff8800"}, {"id": "b"}])", "[]", true, false, "normal", blue},
        {R"([{"id": "a", "type": "close_friends"}, {"id": "b"}])", "[]", true, true, "close_friends", green},
        {R"([{"id": "a", "type": "close_friends"}])", R"(["a"])", true, true, "normal", blue},
        {R"([7, {"id": "a", "story_tag": "spy"}])", "[]", true, false, "normal", blue},  // "spy" is never chosen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stories) + " viewed " + c.viewed);
        // The resolvers take no list of viewed ids and read it from the game state, so it must be
        // set before they are called.
        viewed(c.viewed);
        EXPECT_EQ(ZizoduStoryRing::resolve_kind(stories(c.stories), c.unviewed, c.following), c.kind);
        EXPECT_EQ(ZizoduStoryRing::resolve_ring_color(stories(c.stories), c.unviewed, c.following), c.color);
    }
    // An unknown kind shares the half-transparent grey of "viewed". name() leaves alpha out, so
    // alpha has its own column.
    const struct {
        const char* kind;
        const char* hex;
        int alpha;
    } kinds[] = {{"normal", "#30b5f6", 255}, {"close_friends", "#2ed161", 255}, {"spy", "#9e61eb", 255},
                 {"viewed", "#80808a", 191}, {"other", "#80808a", 191}};
    for (const auto& k : kinds) {
        const QColor c = ZizoduStoryRing::color_for_kind(k.kind);
        EXPECT_EQ(c.name(), k.hex) << k.kind;
        EXPECT_EQ(c.alpha(), k.alpha) << k.kind;
    }
    // Valid means a hash sign and exactly six hex digits. The texts break this by being too short,
    // lacking the hash, having a digit too many, using letters beyond f, and being empty.
    for (const char* bad : {"#ff88", "ff8800", "#ff88001", "#gg8800", ""}) EXPECT_FALSE(ZizoduStoryRing::is_valid_ring_color(bad));
}

TEST_F(ZizoduStoryRingTest, MaskRadius) {
    // The ring radius is half the shorter side less 1, and its width is 0.11 of that radius held
    // between 2.5 and 5.5. For 64 by 64 that is 31 and 3.41, so the photo gets 31 - 3.41 - 4 =
    // 23.59, and divided by 64 this is 0.3686. The result is held between 0.18 and 0.48: at 20 by
    // 20, 2.5 / 20 = 0.125 rises to 0.18.
    const struct {
        QSizeF container;
        QSizeF texture;
        double padding;
        double radius;
        double ring;
        double result;
    } cases[] = {
        {{64, 64}, {64, 64}, 4.0, 31.0, 3.41, 0.3686},
        {{40, 40}, {40, 40}, 4.0, 19.0, 2.5, 0.3125},
        {{20, 20}, {20, 20}, 4.0, 9.0, 2.5, 0.18},    // 0.125 clamped
        {{200, 120}, {120, 300}, 0.0, 59.0, 5.5, 0.4458},
        {{0, 0}, {0, 0}, 4.0, -0.5, 2.5, 0.48},        // sides of at least 1
        {{1000, 1000}, {100, 100}, 4.0, 499.0, 5.5, 0.48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.container.width());
        const ZizoduStoryRing::RingGeometry ring = ZizoduStoryRing::ring_geometry(c.container);
        EXPECT_NEAR(ring.radius, c.radius, 1e-9);
        EXPECT_NEAR(ring.width, c.ring, 1e-9);
        // The expected values are rounded to four decimals, hence the wider tolerance than for the
        // ring.
        EXPECT_NEAR(ZizoduStoryRing::photo_radius_normalized(c.container, c.texture, c.padding), c.result, 1e-4);
    }
}

TEST_F(ZizoduStoryRingTest, SquareCropSharesTheSourcePixels) {
    // The longer side loses the same amount at both ends, and an odd rest is rounded down: (301 -
    // 200) / 2 gives 50. A picture with an empty side gives an empty region.
    const struct {
        QSize size;
        QRect region;
    } cases[] = {
        {{300, 200}, {50, 0, 200, 200}},
        {{301, 200}, {50, 0, 200, 200}},
        {{200, 301}, {0, 50, 200, 200}},
        {{64, 64}, {0, 0, 64, 64}},
        {{0, 10}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ZizoduStoryRing::center_square_rect(c.size), c.region) << c.size.width();

    QImage wide(300, 200, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    // Column 50 is the first one the crop keeps, so one blue column there reveals a crop that is
    // off by a single pixel.
    for (int y = 0; y < 200; ++y) wide.setPixelColor(50, y, Qt::blue);
    QImage square = ZizoduStoryRing::center_square_texture(wide);
    wide = QImage();  // the view keeps the pixels alive
    ASSERT_EQ(square.size(), QSize(200, 200));
    EXPECT_EQ(square.pixelColor(0, 10), QColor(Qt::blue));
    EXPECT_EQ(square.pixelColor(1, 10), QColor(Qt::red));
    // An image that is already square comes back with the same buffer. constBits() is used because
    // bits() could detach and copy, which would make the addresses differ. The pixels are never
    // filled, as only the addresses are compared.
    const QImage same(64, 64, QImage::Format_RGB32);
    EXPECT_EQ(ZizoduStoryRing::center_square_texture(same).constBits(), same.constBits());
    EXPECT_TRUE(ZizoduStoryRing::center_square_texture(QImage()).isNull());
    // Mono images pack eight pixels into a byte, and the crop starts at column (30 - 10) / 2 = 10,
    // inside a byte, where a view cannot begin. Only the size is checked here.
    QImage mono(30, 10, QImage::Format_Mono);
    EXPECT_EQ(ZizoduStoryRing::center_square_texture(mono).size(), QSize(10, 10));
}

TEST_F(ZizoduStoryRingTest, CharacterBehindAnAccountAndAvatarSources) {
    // The characters are written before the first lookup of this test, because lookups are cached.
    roots.write_packaged("data/free/characters/vivav.json", R"({"avatar": "asset:vivav_face"})");
    roots.write_packaged("data/free/characters/zozeda.json", R"({"avatar": " asset:zoz ", "app_profiles": {"social": "vivav_rerera"}})");
    roots.write_packaged("data/free/characters/alone.json", R"({"avatar": "asset:alone"})");
    // A profile that names the account goes before the id prefix: vivav_rerera belongs to zozeda
    // although vivav exists as well. A character_id on the account record is trimmed and settles
    // the matter for an id that matches nothing.
    const struct {
        const char* id;
        const char* account;
        const char* character;
    } cases[] = {
        {"vivav_rerera", "{}", "zozeda"},              // named by a profile
        {"vivav_other", "{}", "vivav"},                // the part before "_"
        {"alone", "{}", "alone"},                      // the id itself
        {"nobody_here", "{}", ""},
        {"", "{}", ""},
        {"x", R"({"character_id": " vivav "})", "vivav"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZizoduStoryRing::resolve_character_id(c.id, rec::parse_object(c.account)), c.character) << c.id;

    // The order is the account's social_avatar, its avatar, then the avatar of the character
    // behind it. Texts are trimmed before duplicates are dropped, so " a " and "a" leave one
    // entry.
    EXPECT_EQ(ZizoduStoryRing::avatar_texture_paths(rec::parse_object(R"({"social_avatar": " a ", "avatar": "a"})"), "vivav_rerera"),
              QStringList({"a", "asset:zoz"}));
    EXPECT_EQ(ZizoduStoryRing::avatar_texture_paths(rec::parse_object(R"({"avatar": "asset:zoz"})"), "vivav_rerera"),
              QStringList({"asset:zoz"}));
    EXPECT_EQ(ZizoduStoryRing::avatar_texture_paths(rec::parse_object("{}"), "nobody"), QStringList());
    EXPECT_TRUE(ZizoduStoryRing::load_avatar_texture(rec::parse_object(R"({"avatar": "asset:none"})"), "nobody").isNull());
}

TEST_F(ZizoduStoryRingTest, CharacterCacheEmptiesOnContentChangesAndProtagonistSwitches) {
    // A lookup that finds nothing is remembered too, which is why the new file stays unseen until
    // content_changed is emitted.
    EXPECT_EQ(ZizoduStoryRing::resolve_character_id("mira_cuenta", {}), "");
    roots.write_packaged("data/free/characters/mira.json", R"({"avatar": "asset:m"})");
    EXPECT_EQ(ZizoduStoryRing::resolve_character_id("mira_cuenta", {}), "");  // cached
    emit engine->content_loader()->content_changed();
    EXPECT_EQ(ZizoduStoryRing::resolve_character_id("mira_cuenta", {}), "mira");
    roots.write_packaged("data/free/povs/alba/characters/lena.json", R"({"app_profiles": {"social": "mira_cuenta"}})");
    // No content_changed is emitted after lena is written, so the switch of protagonist alone has
    // to empty the cache. Her profile names the account and therefore beats mira, who matches by
    // prefix.
    gs->current_protagonist_id = QStringLiteral("alba");
    EXPECT_EQ(ZizoduStoryRing::resolve_character_id("mira_cuenta", {}), "lena");
}

// The cover is the highlight's own cover_media, else the media of the first listed story the
// account has. The order of story_ids decides, not that of the account: "s3" before "s1" gives
// three.png. A highlight without a valid colour of its own gets the grey of viewed stories.
TEST_F(ZizoduStoryRingTest, Highlights) {
    const json::object account = rec::parse_object(R"({"stories": [
        {"id": "s1", "media_path": "one.png"}, {"id": "s2"}, {"id": "s3", "media_path": "three.png"}]})");
    const struct {
        const char* highlight;
        const char* cover;
        QColor ring;
    } cases[] = {
        {R"({"cover_media": " c.png ", "story_ids": ["s1"], "ring_color": "#123456"})", "c.png", QColor("#123456")},
        {R"({"story_ids": ["  ", "s3", "s1"]})", "three.png", ZizoduStoryRing::color_for_kind("viewed")},
        {R"({"story_ids": ["s2", "s3"]})", "", ZizoduStoryRing::color_for_kind("viewed")},  // first match, even empty
        {R"({"story_ids": ["zz"], "ring_color": "bad"})", "", ZizoduStoryRing::color_for_kind("viewed")},
        {R"({})", "", ZizoduStoryRing::color_for_kind("viewed")},
    };
    for (const auto& c : cases) {
        const json::object highlight = rec::parse_object(c.highlight);
        EXPECT_EQ(ZizoduStoryRing::highlight_cover_path(highlight, account), c.cover) << c.highlight;
        EXPECT_EQ(ZizoduStoryRing::highlight_ring_color(highlight), c.ring) << c.highlight;
    }
}

// These functions need sizes and nothing else, so the test runs without the fixture and its
// engine.
TEST(ZizoduPostMediaTest, FittedHeightsAndGridCells) {
    // The picture is scaled to the content width, which is 390 for a viewport of 414, so a 390 by
    // 300 picture keeps its 300. A 600 by 1200 one would need 780 and stops at the limit of 360.
    // The minimum is applied last and can exceed that limit.
    const struct {
        QSize picture;
        int viewport;
        double min_height;
        double height;
    } heights[] = {
        {{600, 1200}, 414, 240, 360},  // portrait: the limit
        {{1200, 300}, 414, 240, 240},  // panorama: never below the minimum
        {{390, 300}, 414, 240, 300},
        {{0, 300}, 414, 240, 240},
        {{100, 100}, 10, 240, 240},    // content width at least 1
        {{100, 100}, 414, 400, 400},   // a minimum above the limit wins
    };
    for (const auto& c : heights)
        EXPECT_DOUBLE_EQ(ZizoduPostMedia::fitted_height(c.picture, c.viewport, c.min_height), c.height) << c.picture.width();
    // The gaps between columns come off first: (300 - 2 * 6) / 3 = 96. No columns, no width, or
    // gaps wider than the grid give 0 instead of a negative side.
    const struct {
        int width;
        int columns;
        int separation;
        int side;
    } cells[] = {{300, 3, 6, 96}, {300, 0, 6, 0}, {0, 3, 6, 0}, {10, 3, 6, 0}, {301, 1, 6, 301}};
    for (const auto& c : cells) EXPECT_EQ(ZizoduPostMedia::grid_cell_side(c.width, c.columns, c.separation), c.side) << c.width;
}
