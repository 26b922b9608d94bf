/*
 * Turns media refs into files on disk and reads pictures, audio lengths and manifest entries for
 * them. Picture calls run resolve first and use its result as the AssetCache key, so an asset ref
 * and a plain path that resolve to the same text share one picture. request_texture starts a load
 * and poll_texture later moves its result into the texture cache. File lookup reads the manifest
 * layer by layer, while media types come from the merged manifest through get_entry.
 */
#include "content/asset_content.h"

#include "content/asset_cache.h"
#include "core/content_loader.h"
#include "core/story_context.h"
#include "platform/safe_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <initializer_list>

namespace {

const QString ASSET_PREFIX_TEXT = QLatin1String(AssetContent::ASSET_PREFIX);
const QString RES_SCHEME = QStringLiteral("res://");

bool ends_with_any(const QString& path, std::initializer_list<const char*> extensions) {
    for (const char* ext : extensions) {
        if (path.endsWith(QLatin1String(ext), Qt::CaseInsensitive)) return true;
    }
    return false;
}

// The first bytes of the known audio containers: RIFF/WAVE, Ogg, MP3 with a tag or a frame.
bool looks_like_audio(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(12);
    // A WAVE file has "RIFF" in bytes 0 to 3, a size in bytes 4 to 7 and "WAVE" in bytes 8 to 11,
    // hence the 12 bytes read.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") return true;
    if (head.startsWith("OggS")) return true;
    if (head.startsWith("ID3")) return true;
    // An MPEG frame begins with eleven set bits: 0xFF, then the top three bits of the next byte.
    // FF FB passes, since 0xFB & 0xE0 is 0xE0. The casts matter because char may be signed.
    if (head.size() >= 2 && uchar(head[0]) == 0xFF && (uchar(head[1]) & 0xE0) == 0xE0) return true;
    return false;
}

// Reads four bytes, lowest first; the caller must make sure that at + 3 is inside the array. Bytes
// 10 B1 02 00 (hex) give 0x0002B110, which is 176400. Going through uchar stops bytes of 0x80 and
// above from being sign-extended over the others.
quint32 le32(const QByteArray& b, int at) {
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
           quint32(uchar(b[at + 3])) << 24;
}

}  // namespace

QString AssetContent::media_root() {
    const QString root = PlatformContext::packaged_root();
    if (root.isEmpty()) return {};
    return QDir::cleanPath(root) + QChar(u'/') + QLatin1String(MEDIA_FOLDER);
}

// Blanks are trimmed around the ref but not after the prefix, so "asset: door" gives " door";
// media_type_for_ref and get_entry trim the id again.
QString AssetContent::asset_id_from_ref(const QString& ref) {
    const QString r = ref.trimmed();
    if (!r.startsWith(ASSET_PREFIX_TEXT)) return {};
    return r.mid(ASSET_PREFIX_TEXT.size());
}

QString AssetContent::ref_from_id(const QString& asset_id) {
    const QString id = asset_id.trimmed();
    return id.isEmpty() ? QString() : ASSET_PREFIX_TEXT + id;
}

QString AssetContent::resolve(const QString& ref) {
    const QString r = ref.trimmed();
    if (r.isEmpty()) return {};
    const QString root = media_root();
    if (root.isEmpty()) return {};

    if (r.startsWith(ASSET_PREFIX_TEXT)) {
        const QString id = r.mid(ASSET_PREFIX_TEXT.size()).trimmed();
        ContentLoader* loader = StoryContext::content_loader();
        if (id.isEmpty() || !loader) return {};
        const std::string key = rec::str(id);
        for (const char* layer : {ContentLoader::UPPER_LAYER, ContentLoader::BASE_LAYER}) {
            // The manifest needs a name of its own here: assets and entry refer into it and must
            // not outlive it.
            const json::object manifest = loader->load_asset_manifest_tier(QLatin1String(layer));
            const json::object& assets = rec::object(manifest, "assets");
            const json::value* entry = rec::find(assets, key);
            if (!entry || !entry->is_object()) continue;
            const QString file = rec::text(entry->get_object(), "file");
            // An upper entry without a file does not end the search. If the upper layer gives an
            // id only a media_type and the base layer gives it a file, the base file is used,
            // joined to the base folder.
            if (file.isEmpty()) continue;
            // The manifest names a file inside this layer's media folder, never outside it.
            return SafePath::join_inside(root + QChar(u'/') + QLatin1String(layer), file);
        }
        // An asset ref found in neither layer ends here and is never retried as a plain path.
        return {};
    }

    // A plain packaged path: only inside the media root.
    QString path = r;
    if (path.startsWith(RES_SCHEME)) path = path.mid(RES_SCHEME.size());
    // The closing slash keeps sibling folders out: with a root of /game/assets, the path
    // /game/assets_old/a.png does not match.
    const QString inside = root + QChar(u'/');
    if (QDir::isAbsolutePath(path)) {
        if (path.contains(QChar(u'\\')) || path.contains(QChar(u'\0'))) return {};
        // Cleaning comes before the prefix test because it folds ".." parts: /game/assets/../a.png
        // becomes /game/a.png and is then refused.
        const QString cleaned = QDir::cleanPath(path);
        if (!cleaned.startsWith(inside)) return {};
        return SafePath::join_inside(root, cleaned.mid(inside.size()));
    }
    // A relative path must name the media folder itself, so it is joined to the packaged root, not
    // to the media root, which would repeat "assets".
    if (!path.startsWith(QLatin1String(MEDIA_FOLDER) + QChar(u'/'))) return {};
    const QString joined = SafePath::join_inside(QDir::cleanPath(PlatformContext::packaged_root()), path);
    // The packaged root is wider than the media root, so the joined result is tested as well as
    // the prefix of the input. An empty result fails this test too.
    return joined.startsWith(inside) ? joined : QString();
}

bool AssetContent::has_image_extension(const QString& path) {
    return ends_with_any(path, {".png", ".jpg", ".jpeg", ".webp"});
}

bool AssetContent::has_audio_extension(const QString& path) { return ends_with_any(path, {".ogg", ".mp3", ".wav"}); }

bool AssetContent::has_video_extension(const QString& path) { return ends_with_any(path, {".ogv", ".webm"}); }

QString AssetContent::media_type_for_ref(const QString& ref) {
    const QString id = asset_id_from_ref(ref).trimmed();
    if (!id.isEmpty()) {
        // A declared type is returned as written, even when it is not one of the three kinds that
        // is_kind knows.
        const QString type = rec::text(get_entry(id), "media_type");
        if (!type.isEmpty()) return type;
    }
    const QString path = resolve(ref);
    if (has_audio_extension(path)) return QStringLiteral("audio");
    if (has_image_extension(path)) return QStringLiteral("image");
    // Video is not derived from the extension here: a .webm without a declared type gives "", and
    // is_video then finds it through the extension test in is_kind.
    return {};
}

namespace {
// The kind test shared by is_image, is_audio and is_video: the declared type decides when
// it is one of the three kinds, else the extension of the resolved path.
bool is_kind(const QString& ref, const QString& kind, bool (*by_extension)(const QString&)) {
    const QString type = AssetContent::media_type_for_ref(ref);
    if (type == kind) return true;
    // A declared type beats the file name: an entry declared "audio" whose file is a.png is not an
    // image.
    if (type == QLatin1String("image") || type == QLatin1String("audio") || type == QLatin1String("video")) return false;
    return by_extension(AssetContent::resolve(ref));
}
}  // namespace

bool AssetContent::is_image(const QString& ref) { return is_kind(ref, QStringLiteral("image"), &has_image_extension); }
bool AssetContent::is_audio(const QString& ref) { return is_kind(ref, QStringLiteral("audio"), &has_audio_extension); }
bool AssetContent::is_video(const QString& ref) { return is_kind(ref, QStringLiteral("video"), &has_video_extension); }

bool AssetContent::exists(const QString& ref) {
    const QString path = resolve(ref);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QImage AssetContent::load_texture(const QString& ref) {
    AssetCache* cache = AssetCache::current();
    if (is_audio(ref)) return {};
    const QString path = resolve(ref);
    // The file is checked before the cache, so a picture whose file has gone gives a null image
    // even if it is still cached.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
    if (cache && cache->has_texture(path)) return cache->texture(path);
    QImage image = AssetCache::decode(path);
    // A failed decode is not stored, so the next synchronous call reads the file again. Without a
    // cache the picture is still returned.
    if (!image.isNull() && cache) cache->put_texture(path, image);
    return image;
}

void AssetContent::request_texture(const QString& ref) {
    AssetCache* cache = AssetCache::current();
    if (!cache) return;
    const QString path = resolve(ref);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    // A load that failed still counts as requested, so it is not restarted until the cache is
    // cleared.
    if (cache->has_texture(path) || cache->is_requested(path)) return;
    cache->start_load(path);
}

bool AssetContent::texture_pending(const QString& ref) {
    AssetCache* cache = AssetCache::current();
    if (!cache) return false;
    const QString path = resolve(ref);
    // The status leaves Running in collect_finished, not when the worker ends, so this can stay
    // true for a short time after the decode.
    return !path.isEmpty() && cache->load_status(path) == AssetCache::LoadStatus::Running;
}

QImage AssetContent::poll_texture(const QString& ref) {
    AssetCache* cache = AssetCache::current();
    const QString path = resolve(ref);
    if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
    if (!cache) return load_texture(ref);
    if (cache->has_texture(path)) return cache->texture(path);
    // A path nobody requested is decoded right here and blocks the caller; call request_texture
    // first to avoid that.
    if (!cache->is_requested(path)) return load_texture(ref);
    switch (cache->load_status(path)) {
    case AssetCache::LoadStatus::Loaded: {
        // take_loaded removes the load record, so the picture has to go into the texture cache
        // now; later polls find it there and return before the switch.
        QImage image = cache->take_loaded(path);
        if (!image.isNull()) cache->put_texture(path, image);
        return image;
    }
    default:
        // Running, failed, or nothing left of the load: no picture (yet).
        return {};
    }
}

void AssetContent::wait_for_background_loads() {
    if (AssetCache* cache = AssetCache::current()) cache->wait_for_loads();
}

double AssetContent::wav_length_s(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0.0;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return 0.0;
    quint32 byte_rate = 0;
    // Walk the chunks up to the data chunk; fmt comes before it.
    for (int guard = 0; guard < 64; ++guard) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8) return 0.0;
        const quint32 size = le32(chunk, 4);
        if (chunk.startsWith("fmt ")) {
            const QByteArray fmt = file.read(size);
            // The byte rate sits at offset 8 of the fmt chunk and is four bytes long, so at least
            // 12 bytes are needed.
            if (fmt.size() < 12) return 0.0;
            byte_rate = le32(fmt, 8);
            // RIFF chunks are padded to an even length, and the size leaves the padding out: a
            // chunk of 17 bytes takes up 18. Without this step the next header would be read one
            // byte early.
            if (size % 2) file.read(1);
        } else if (chunk.startsWith("data")) {
            if (byte_rate == 0) return 0.0;
            const qint64 available = file.size() - file.pos();
            // The stated size may exceed what the file holds, so the smaller of the two counts.
            // With 352800 bytes of data at 176400 bytes per second the length is 2.0 seconds.
            return double(std::min<qint64>(size, available)) / double(byte_rate);
        } else {
            // A size that leads past the end is caught by the next header read, which comes back
            // short.
            if (!file.seek(file.pos() + size + (size % 2))) return 0.0;
        }
    }
    return 0.0;
}

AudioStream AssetContent::load_audio_stream(const QString& ref) {
    if (!is_audio(ref)) return {};
    const QString path = resolve(ref);
    // The ref's declared type or extension is not enough: the first bytes must also look like
    // audio.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !looks_like_audio(path)) return {};
    AudioStream stream;
    stream.path = path;
    // The length is 0 for Ogg and MP3 files, since only WAV headers are read; the stream is
    // returned all the same.
    stream.length_s = wav_length_s(path);
    return stream;
}

json::object AssetContent::get_entry(const QString& asset_id) {
    const QString id = asset_id.trimmed();
    ContentLoader* loader = StoryContext::content_loader();
    if (id.isEmpty() || !loader) return {};
    const json::object merged = loader->load_asset_manifest();
    // The id is looked up at the top level of the merged manifest, whereas a single layer's
    // manifest keeps its entries under "assets".
    const json::value* entry = rec::find(merged, rec::str(id));
    // Returns a copy, as the entry lives inside the local merged object.
    return entry && entry->is_object() ? entry->get_object() : json::object();
}

bool AssetContent::visible_for_pov(const json::object& entry, const QString& protagonist_id) {
    const QString pov = protagonist_id.trimmed().toLower();
    // Without an entry or a protagonist there is nothing to restrict, so the answer is true.
    if (entry.empty() || pov.isEmpty()) return true;
    const json::value* ids = rec::find(entry, "pov_ids");
    // A non-empty pov_ids list decides alone and pov_id is then ignored: with pov_ids ["a"] and
    // pov_id "b", protagonist "b" gets false. An empty list falls through to pov_id, and an entry
    // with neither is visible to everyone.
    if (ids && ids->is_array() && !ids->get_array().empty()) {
        for (const auto& v : ids->get_array()) {
            if (rec::text_of(v).trimmed().toLower() == pov) return true;
        }
        return false;
    }
    const json::value* one = rec::find(entry, "pov_id");
    const QString single = one ? rec::text_of(*one).trimmed().toLower() : QString();
    if (!single.isEmpty()) return single == pov;
    return true;
}

void AssetContent::clear_texture_cache() {
    // This also forgets the requested paths, so a picture that failed to load can be requested
    // again.
    if (AssetCache* cache = AssetCache::current()) cache->clear();
}
