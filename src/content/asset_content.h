#pragma once

#include "platform/audio_backend.h"
#include "platform/json_record.h"

#include <QImage>
#include <QString>

// Media references of the content. A MediaRef is "asset:" + an asset id, looked up in the
// asset manifests of the two content layers, or a packaged media path. Resolution gives the
// media file on disk inside the packaged media folder (<packaged root>/assets), or "".
// Pictures are cached by resolved path in the current engine's AssetCache; the background
// path (request_texture, then poll_texture once per frame) keeps scrolling free of loads.
// Media files are always packaged: the per-user folder is never searched for them.
class AssetContent {
public:
    static constexpr const char* ASSET_PREFIX = "asset:";
    static constexpr const char* MEDIA_FOLDER = "assets";

    // <packaged root>/assets of the current engine; "" without an engine.
    static QString media_root();

    // The media file of a ref. An asset ref takes the first layer (upper, then base) whose
    // manifest entry for the id has a non-empty file; that file is read inside
    // assets/<layer>/. A plain ref ("res://assets/...", "assets/...", or a path already
    // resolved) is taken only when it lies inside the media root. Anything else gives "".
    static QString resolve(const QString& ref);
    static QString asset_id_from_ref(const QString& ref);
    static QString ref_from_id(const QString& asset_id);
    // The manifest's media_type of an asset ref when set; else "audio" or "image" by the
    // extension of the resolved path; else "".
    static QString media_type_for_ref(const QString& ref);
    static bool is_image(const QString& ref);
    static bool is_audio(const QString& ref);
    static bool is_video(const QString& ref);

    // Synchronous, cached load of a picture; a null image for none.
    static QImage load_texture(const QString& ref);
    // Starts a background load of the ref's picture (once per path until content changes).
    static void request_texture(const QString& ref);
    // Whether a requested background load of the ref's path is still running.
    static bool texture_pending(const QString& ref);
    // Non-blocking fetch: the cached picture, the finished background load, or a synchronous
    // load for a path never requested; a null image while loading or after a failed load.
    static QImage poll_texture(const QString& ref);
    // Blocks until the background decodes started so far have finished (tests).
    static void wait_for_background_loads();

    // An audio stream for an audio ref whose file holds a known audio format; invalid
    // otherwise. Not cached.
    static AudioStream load_audio_stream(const QString& ref);
    static bool exists(const QString& ref);

    // The merged manifest's entry for an asset id, or {}.
    static json::object get_entry(const QString& asset_id);
    // Whether a record with pov_id / pov_ids is meant for the protagonist.
    static bool visible_for_pov(const json::object& entry, const QString& protagonist_id);
    static void clear_texture_cache();

    // The extension tests on a path (case-insensitive).
    static bool has_image_extension(const QString& path);
    static bool has_audio_extension(const QString& path);
    static bool has_video_extension(const QString& path);

    // Length in seconds read from a WAV header; 0 when the file is no WAV or gives no length.
    static double wav_length_s(const QString& path);
};
