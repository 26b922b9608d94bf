/*
 * Checks how asset references become file paths, media kinds, decoded pictures and audio streams,
 * against a small content tree written afresh for each test. The fixture writes two manifest
 * layers and a few media files, then builds an engine whose content the static AssetContent calls
 * work on. Pictures take two routes: load_texture decodes at once, while request_texture hands the
 * decode to the background and poll_texture collects it after a clock frame. A cached picture
 * stays until clear_cache on the content loader, which also lets a failed background load be tried
 * again.
 */
#include "content/asset_cache.h"
#include "content/asset_content.h"
#include "core/content_loader.h"
#include "support/log_capture.h"
#include "support/sample_media.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

const char* BASE_MANIFEST = R"({"assets": {
  "only_base": {"file": "img/a.png", "label": "A"},
  "both": {"file": "img/base.png", "label": "base"},
  "upper_empty_file": {"file": "img/b.png", "label": "base b"},
  "video_png": {"file": "img/a.png", "media_type": "video"},
  "audio_png": {"file": "img/a.png", "media_type": "audio"},
  "image_ogg": {"file": "sfx/tone.ogg", "media_type": "image"},
  "odd_type": {"file": "img/a.png", "media_type": "sticker"},
  "theme": {"file": "music/theme.wav"},
  "escape": {"file": "../../data/free/config/asset_manifest.json"},
  "no_file": {"label": "nothing"}
}})";

// The upper layer, with paths relative to assets/premium. The file of "upper_empty_file" is only
// spaces, which must count as no file rather than as a path.
const char* UPPER_MANIFEST = R"({"assets": {
  "both": {"file": "img/up.png", "label": "up"},
  "upper_empty_file": {"file": "  ", "label": "upper b"}
}})";

class AssetContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        roots.write_packaged("data/free/config/asset_manifest.json", BASE_MANIFEST);
        roots.write_packaged("data/premium/config/asset_manifest.json", UPPER_MANIFEST);
        // Each picture has its own size, so an assertion on the size tells which file was decoded:
        // 4x3 is a.png, 2x2 is b.png and 5x5 is up.png.
        roots.write_packaged("assets/free/img/a.png", png_bytes(4, 3));
        roots.write_packaged("assets/free/img/b.png", png_bytes(2, 2));
        roots.write_packaged("assets/premium/img/up.png", png_bytes(5, 5));
        // 4000 samples at 8000 per second give the length of 0.5 s that the audio test expects.
        roots.write_packaged("assets/free/music/theme.wav", wav_bytes(8000, 4000));
        engine = roots.make_engine();
    }
    // Builds the absolute path a resolve should return; rel starts with the layer, as in
    // "free/img/a.png".
    QString media(const QString& rel) const { return roots.packaged() + QStringLiteral("/assets/") + rel; }

    // Declared before the engine because members are destroyed in reverse order: the engine goes
    // first, while its roots still exist.
    TestRoots roots;
    std::unique_ptr<Engine> engine;
};

}  // namespace

TEST_F(AssetContentTest, AssetRefsResolveThroughTheLayersAndEntriesMergeWhole) {
    EXPECT_EQ(AssetContent::resolve("asset:only_base"), media("free/img/a.png"));
    // Spaces are dropped around the whole reference and also between the colon and the id.
    EXPECT_EQ(AssetContent::resolve("  asset: both "), media("premium/img/up.png"));
    // An upper entry without a file takes the base layer's file but keeps its own fields.
    EXPECT_EQ(AssetContent::resolve("asset:upper_empty_file"), media("free/img/b.png"));
    EXPECT_EQ(rec::text(AssetContent::get_entry("upper_empty_file"), "label"), "upper b");
    EXPECT_EQ(rec::text(AssetContent::get_entry(" both "), "label"), "up");
    EXPECT_TRUE(AssetContent::get_entry("missing").empty());

    // Covers a reference without an id, an id in neither manifest, an entry without a file in
    // either layer, and blank text. They all give an empty path.
    for (const char* ref : {"asset:", "asset: ", "asset:missing", "asset:no_file", "", "   "}) {
        EXPECT_EQ(AssetContent::resolve(ref), "") << ref;
    }
    EXPECT_EQ(AssetContent::asset_id_from_ref(" asset:both "), "both");
    // A plain path carries no id, so callers can use the empty result to tell the two forms of
    // reference apart.
    EXPECT_EQ(AssetContent::asset_id_from_ref("assets/free/x.png"), "");
    EXPECT_EQ(AssetContent::ref_from_id(" both "), "asset:both");
    EXPECT_EQ(AssetContent::ref_from_id("  "), "");
}

TEST_F(AssetContentTest, PerUserManifestReplacesThePackagedLayerFileButMediaStayPackaged) {
    // Written after the engine exists but before the first lookup, so no clear_cache is needed for
    // the new manifest to be seen.
    roots.write_user("data/free/config/asset_manifest.json", R"({"assets": {"only_base": {"file": "img/b.png"}}})");
    // A decoy of 9x9 under the user root. The width of 2 asserted below shows that the packaged
    // b.png was read instead.
    roots.write_user("assets/free/img/b.png", png_bytes(9, 9));
    EXPECT_EQ(AssetContent::resolve("asset:only_base"), media("free/img/b.png"));
    EXPECT_EQ(AssetContent::load_texture("asset:only_base").width(), 2);
}

TEST_F(AssetContentTest, PathsOnlyResolveInsideTheMediaRoot) {
    // An empty expected path means refusal. The rows step out of assets with dots, name the data
    // tree directly, use absolute and file URL forms, mix in a backslash, or go through a manifest
    // entry that climbs out.
    const struct {
        const char* ref;
        QString expected;
    } cases[] = {
        {"res://assets/free/img/a.png", media("free/img/a.png")},
        {"assets/free/img/a.png", media("free/img/a.png")},
        {"res://data/free/config/asset_manifest.json", ""},
        {"data/free/config/asset_manifest.json", ""},
        {"assets/../data/free/config/asset_manifest.json", ""},
        {"res://assets/free/../../data/free/config/asset_manifest.json", ""},
        {"/etc/passwd", ""},
        {"file:///etc/passwd", ""},
        {"assets/free\\img/a.png", ""},
        {"asset:escape", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AssetContent::resolve(c.ref), c.expected) << c.ref;
    // A path already resolved resolves to itself, one outside the media root to nothing.
    EXPECT_EQ(AssetContent::resolve(media("free/img/a.png")), media("free/img/a.png"));
    // The text starts with the media root, so a plain prefix test would accept it; the two dot
    // segments take it to data/x.png beside assets.
    EXPECT_EQ(AssetContent::resolve(media("free/../../data/x.png")), "");
    EXPECT_FALSE(AssetContent::exists("asset:escape"));
    EXPECT_TRUE(AssetContent::exists("asset:only_base"));
    EXPECT_FALSE(AssetContent::exists("assets/free/img/none.png"));
}

// A media file reached through a link that leads out of the packaged root is refused (with
// a warning) in every form of reference; a link inside the tree is followed.
TEST_F(AssetContentTest, MediaLinksLeadingOutOfTheRootAreRefused) {
    QTemporaryDir outside;
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. The link needs a real target, but the content is not looked at.
    QFile(outside.path() + "/secret.png").open(QIODevice::WriteOnly);
    // QFile::link takes the target first and the name of the new link second.
    ASSERT_TRUE(QFile::link(outside.path() + "/secret.png", media("free/img/out.png")));
    ASSERT_TRUE(QFile::link(media("free/img/a.png"), media("free/img/in.png")));
    roots.write_packaged("data/free/config/asset_manifest.json",
                         R"({"assets": {"out": {"file": "img/out.png"}, "in": {"file": "img/in.png"}}})");
    // Drops anything already loaded, so that the manifest rewritten just above is the one in use.
    Engine::content_loader()->clear_cache();
    LogCapture log;
    // The answer is the path of the link itself, not that of the a.png it points to.
    EXPECT_EQ(AssetContent::resolve("asset:in"), media("free/img/in.png"));
    EXPECT_EQ(AssetContent::resolve("assets/free/img/in.png"), media("free/img/in.png"));
    // Following the inner link must stay silent, so the warnings counted at the end belong to the
    // refused references alone.
    EXPECT_EQ(log.warnings(), 0);
    // The same outward link by asset id, plain path, res path and absolute path. Each is resolved
    // once and warns once, which makes the count of 4.
    for (const QString& ref : {QStringLiteral("asset:out"), QStringLiteral("assets/free/img/out.png"),
                               QStringLiteral("res://assets/free/img/out.png"), media("free/img/out.png")}) {
        EXPECT_EQ(AssetContent::resolve(ref), "") << ref.toStdString();
    }
    EXPECT_EQ(log.count("SafePath: link out of its root refused: "), 4);
}

TEST_F(AssetContentTest, MediaKindsFollowTheManifestTypeThenTheExtension) {
    // Most of these files do not exist, so the kind is decided from the manifest and the name
    // alone. A known manifest type beats the extension: image_ogg is an image despite .ogg. An
    // unknown type is still reported, but the extension decides the kind: odd_type gives "sticker"
    // and, through .png, an image. A video known only by its extension reports an empty type while
    // is_video is true. Upper-case extensions count as well.
    const struct {
        const char* ref;
        const char* type;
        bool image, audio, video;
    } cases[] = {
        {"assets/free/v/clip.webm", "", false, false, true},
        {"assets/free/v/clip.OGV", "", false, false, true},
        {"assets/free/s/x.OGG", "audio", false, true, false},
        {"assets/free/s/x.mp3", "audio", false, true, false},
        {"assets/free/p/x.JPG", "image", true, false, false},
        {"assets/free/p/x.webp", "image", true, false, false},
        {"asset:video_png", "video", false, false, true},
        {"asset:image_ogg", "image", true, false, false},
        {"asset:odd_type", "sticker", true, false, false},
        {"asset:theme", "audio", false, true, false},
        {"assets/free/doc/readme.txt", "", false, false, false},
        {"", "", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssetContent::media_type_for_ref(c.ref), c.type) << c.ref;
        EXPECT_EQ(AssetContent::is_image(c.ref), c.image) << c.ref;
        EXPECT_EQ(AssetContent::is_audio(c.ref), c.audio) << c.ref;
        EXPECT_EQ(AssetContent::is_video(c.ref), c.video) << c.ref;
    }
}

TEST_F(AssetContentTest, LoadTextureCachesPicturesAndSkipsAudioAndNonPictures) {
    // A video-typed asset whose file is a picture still loads.
    EXPECT_EQ(AssetContent::load_texture("asset:video_png").size(), QSize(4, 3));
    // An audio-typed asset is never read as a picture.
    EXPECT_TRUE(AssetContent::load_texture("asset:audio_png").isNull());
    // A missing file gives a null image rather than an error.
    EXPECT_TRUE(AssetContent::load_texture("assets/free/img/none.png").isNull());

    // Cached by resolved path: the file can go away.
    ASSERT_FALSE(AssetContent::load_texture("asset:only_base").isNull());
    QFile::remove(media("free/img/a.png"));
    // QFile::copy does not overwrite, so the old a.png has to be removed first. The path now holds
    // the 2x2 picture, while the cache still has the 4x3 one.
    QFile::copy(media("free/img/b.png"), media("free/img/a.png"));
    // Asking by res path finds the picture loaded through asset:only_base, because both resolve to
    // the same cache key.
    EXPECT_EQ(AssetContent::load_texture("res://assets/free/img/a.png").size(), QSize(4, 3));

    // A file that is no picture gives none and is not cached.
    roots.write_packaged("assets/free/img/broken.png", "not a picture");
    EXPECT_TRUE(AssetContent::load_texture("assets/free/img/broken.png").isNull());
    // No clear_cache is needed before the next load: a failure here is not remembered, unlike a
    // failure of a background load.
    roots.write_packaged("assets/free/img/broken.png", png_bytes(7, 7));
    EXPECT_EQ(AssetContent::load_texture("assets/free/img/broken.png").width(), 7);

    // After the content changes, pictures are loaded again.
    engine->content_loader()->clear_cache();
    // The file has been a copy of b.png since the swap above, hence 2x2 once the cached 4x3
    // picture is dropped.
    EXPECT_EQ(AssetContent::load_texture("asset:only_base").size(), QSize(2, 2));
}

TEST_F(AssetContentTest, BackgroundLoadIsPendingUntilAFrameAfterTheDecode) {
    const QString ref = QStringLiteral("asset:both");
    EXPECT_FALSE(AssetContent::texture_pending(ref));
    AssetContent::request_texture(ref);
    EXPECT_TRUE(AssetContent::texture_pending(ref));
    // Polling while the decode is pending returns a null image at once; it neither waits nor
    // starts a second load.
    EXPECT_TRUE(AssetContent::poll_texture(ref).isNull());

    // Waits only for the decoding. The result still has to be taken over by a clock frame, which
    // is why the reference stays pending right after this call.
    AssetContent::wait_for_background_loads();
    // The finished decode is taken on the next frame.
    EXPECT_TRUE(AssetContent::texture_pending(ref));
    engine->clock()->advance(Clock::FRAME_MS);
    EXPECT_FALSE(AssetContent::texture_pending(ref));
    const QImage image = AssetContent::poll_texture(ref);
    EXPECT_EQ(image.size(), QSize(5, 5));
    // The cache key is the resolved path in the premium layer, not the text of the reference.
    EXPECT_TRUE(AssetCache::current()->has_texture(media("premium/img/up.png")));
    // Requesting a cached path starts nothing.
    AssetContent::request_texture(ref);
    EXPECT_FALSE(AssetContent::texture_pending(ref));
}

TEST_F(AssetContentTest, FailedBackgroundLoadStaysFailedUntilContentChanges) {
    // The file exists but cannot be decoded. The hex escape ends before P, since P is not a hex
    // digit.
    roots.write_packaged("assets/free/img/corrupt.png", "\x89PNG but not really");
    const QString ref = QStringLiteral("assets/free/img/corrupt.png");
    AssetContent::request_texture(ref);
    AssetContent::wait_for_background_loads();
    engine->clock()->advance(Clock::FRAME_MS);
    EXPECT_FALSE(AssetContent::texture_pending(ref));
    EXPECT_TRUE(AssetContent::poll_texture(ref).isNull());
    // The failure is remembered, so a caller that asks again and again does not restart the decode
    // each time.
    AssetContent::request_texture(ref);  // not started again
    EXPECT_FALSE(AssetContent::texture_pending(ref));
    EXPECT_TRUE(AssetContent::poll_texture(ref).isNull());

    roots.write_packaged("assets/free/img/corrupt.png", png_bytes(3, 3));
    // Clears the remembered failure. Without it the request below would start nothing, even though
    // the file is now a valid 3x3 picture.
    engine->content_loader()->clear_cache();
    AssetContent::request_texture(ref);
    EXPECT_TRUE(AssetContent::texture_pending(ref));
    AssetContent::wait_for_background_loads();
    engine->clock()->advance(Clock::FRAME_MS);
    EXPECT_EQ(AssetContent::poll_texture(ref).width(), 3);
}

TEST_F(AssetContentTest, PollOfAPathNeverRequestedLoadsAtOnceAndUnknownPathsGiveNone) {
    // Nothing was requested, so there is no wait and no clock frame: the poll itself loads the
    // picture.
    EXPECT_EQ(AssetContent::poll_texture("asset:only_base").size(), QSize(4, 3));
    AssetContent::request_texture("assets/free/img/none.png");
    // A missing file is never queued, so a caller waiting for pending to end is not held up.
    EXPECT_FALSE(AssetContent::texture_pending("assets/free/img/none.png"));
    EXPECT_TRUE(AssetContent::poll_texture("assets/free/img/none.png").isNull());
}

TEST_F(AssetContentTest, EachEngineHasItsOwnPictureCache) {
    AssetContent::load_texture("asset:only_base");
    AssetCache* first = AssetCache::current();
    ASSERT_TRUE(first->has_texture(media("free/img/a.png")));
    // Ends the first engine before the second is made. Assigning the new one directly would keep
    // both alive for a moment, as the right-hand side is built first.
    engine.reset();
    EXPECT_EQ(AssetCache::current(), nullptr);
    engine = roots.make_engine();
    EXPECT_FALSE(AssetCache::current()->has_texture(media("free/img/a.png")));
}

TEST_F(AssetContentTest, AudioStreamsNeedAnAudioRefAndAnAudioFile) {
    const AudioStream theme = AssetContent::load_audio_stream("asset:theme");
    ASSERT_TRUE(theme.is_valid());
    EXPECT_EQ(theme.path, media("free/music/theme.wav"));
    EXPECT_DOUBLE_EQ(theme.length_s, 0.5);
    EXPECT_FALSE(theme.loop);

    // An Ogg page opens with OggS, and that start is enough for the stream to be accepted. No
    // length can be read from the zero bytes after it, so length_s stays 0.0.
    roots.write_packaged("assets/free/sfx/tone.ogg", QByteArray("OggS") + QByteArray(60, '\0'));
    // The right extension with the wrong content: the name alone does not make a stream valid.
    roots.write_packaged("assets/free/sfx/fake.ogg", "plain text");
    const AudioStream ogg = AssetContent::load_audio_stream("assets/free/sfx/tone.ogg");
    EXPECT_TRUE(ogg.is_valid());
    EXPECT_DOUBLE_EQ(ogg.length_s, 0.0);
    EXPECT_FALSE(AssetContent::load_audio_stream("assets/free/sfx/fake.ogg").is_valid());
    // Points to the tone.ogg that was just accepted by path, so the refusal comes from the
    // manifest's image type.
    EXPECT_FALSE(AssetContent::load_audio_stream("asset:image_ogg").is_valid());
    EXPECT_FALSE(AssetContent::load_audio_stream("asset:only_base").is_valid());
    EXPECT_FALSE(AssetContent::load_audio_stream("assets/free/sfx/none.ogg").is_valid());
}

TEST(AssetVisibleForPov, ProtagonistListsAndSingleIds) {
    // A non-empty pov_ids list decides alone: with ["alba"] in the list and "deda" as pov_id, deda
    // does not see the entry. Only an empty or absent list lets pov_id count, and a blank pov_id
    // restricts nothing. Ids are compared without regard to case or outer spaces, and a blank
    // point of view sees even a restricted entry.
    const struct {
        const char* entry;
        const char* pov;
        bool visible;
    } cases[] = {
        {R"({})", "deda", true},
        {R"({"pov_id": "alba"})", "  ", true},
        {R"({"pov_ids": [" DEDA ", "alba"]})", "deda", true},
        {R"({"pov_ids": ["alba"]})", "Deda", false},
        {R"({"pov_ids": ["alba"], "pov_id": "deda"})", "deda", false},
        {R"({"pov_ids": [], "pov_id": "deda"})", "DEDA ", true},
        {R"({"pov_ids": [], "pov_id": "alba"})", "deda", false},
        {R"({"pov_ids": [], "pov_id": ""})", "deda", true},
        {R"({"label": "shared"})", "alba", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssetContent::visible_for_pov(rec::parse_object(c.entry), c.pov), c.visible) << c.entry << " / " << c.pov;
    }
}
