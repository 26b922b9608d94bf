/*
 * Finds JSON content by relative name in two layers and two roots (per-user files before packaged
 * ones), parses it into cached records and lays language variants over source-language files. The
 * general loaders build a relative path, let resolve_path choose the file and go on to read_file
 * or read_merged; the per-layer readers pass by that search because they combine both layers
 * themselves. The tables _files and _merged are the shared state, and a periodic sweep compares
 * their time stamps with the disk. Callers get either detached copies or shared pointers that
 * outlive the cache entry. The periodic sweep runs by itself once start has found a clock.
 */
#include "core/content_loader.h"

#include "core/game_state.h"
#include "core/i18n.h"
#include "core/story_context.h"
#include "platform/atomic_file.h"
#include "platform/file_text_util.h"
#include "platform/safe_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <optional>

namespace {

const QString DATA = QStringLiteral("data/");
const QString RES_SCHEME = QStringLiteral("res://");
const QString JSON_SUFFIX = QStringLiteral(".json");

// The record of a layer file that exists in neither the per-user nor the packaged folder:
// the shape of an empty mail inbox, in which the other per-layer readers find nothing.
json::object absent_layer_record() {
    // This record is not empty(), which lets the mergers tell an absent file from one that exists
    // but cannot be used: for the latter layer_read returns a plain empty object.
    return json::object{{"protagonist_id", ""}, {"messages", json::array()}};
}

// An arena for a record parsed from, or copied from, a text of about that many bytes.
std::unique_ptr<json::monotonic_resource> arena_for(size_t text_bytes) {
    // Twice the text size is a first estimate, not a limit, since a monotonic resource takes
    // further blocks when it runs out. A 1000-byte text starts with 4096 bytes, a 10000-byte text
    // with 20000.
    return std::make_unique<json::monotonic_resource>(std::max<size_t>(text_bytes * 2, 4096));
}

// Records handed out are independent of the cache (and of its arenas).
json::object detached(const json::object& record) { return json::object(record, json::storage_ptr()); }

void warn_refused(const QString& what) {
    qWarning("ContentLoader: unsafe content path refused: %s", qUtf8Printable(what));
}

// Ids that become part of a path (character, scene, account, protagonist, config ids) must be
// plain relative names; anything else is treated as not found.
bool id_allowed(const QString& id) {
    if (SafePath::is_safe_id(id)) return true;
    warn_refused(id);
    return false;
}

QString layer_prefix(const char* layer) { return DATA + QLatin1String(layer) + QChar(u'/'); }

// The same string value as a JSON text, for ids written back into records.
QString id_text(const json::object& obj, std::string_view key) {
    // An absent key gives an empty string, which the mail and location mergers take as "no id" and
    // skip.
    const json::value* v = rec::find(obj, key);
    return v ? rec::text_of(*v) : QString();
}

}  // namespace

// The roots are normalised once here; their canonical forms, needed for the link check, are filled
// in by try_path at first use.
ContentLoader::ContentLoader(const QString& packaged_root, const QString& user_root, QObject* parent)
    : QObject(parent), _packaged_root(QDir::cleanPath(packaged_root)), _user_root(QDir::cleanPath(user_root)) {}

void ContentLoader::start() {
    if (Clock* clock = PlatformContext::clock()) {
        // The unique connection makes a second start() harmless: with two connections each frame
        // would add its time twice and the sweep would run too often.
        connect(clock, &Clock::frame, this, &ContentLoader::process_frame, Qt::UniqueConnection);
    }
}

// ---------------------------------------------------------------- environment

QString ContentLoader::current_protagonist() const {
    // Without a game state the id is empty, and the loaders then search just the shared folders of
    // each layer.
    GameState* gs = StoryContext::game_state();
    return gs ? gs->current_protagonist_id : QString();
}

QString ContentLoader::current_language() const {
    I18n* i18n = StoryContext::i18n();
    const QString lang = i18n ? i18n->current_language() : QString();
    // Falling back to the source language makes load_json_shared take the plain path, with no
    // variant lookup, when translations are not available.
    return lang.isEmpty() ? source_language() : lang;
}

QString ContentLoader::source_language() const {
    I18n* i18n = StoryContext::i18n();
    const QString source = i18n ? i18n->source_language() : QString();
    return source.isEmpty() ? QString::fromLatin1(I18n::SOURCE_LANGUAGE) : source;
}

QStringList ContentLoader::variant_languages() const {
    QStringList out;
    // Before the language list is read (or without translations at all) the built-in list
    // applies, so a "_en" file never passes for an id of its own.
    I18n* i18n = StoryContext::i18n();
    QStringList codes = i18n ? i18n->supported_codes() : QStringList();
    if (codes.isEmpty()) codes = QStringList{QStringLiteral("es"), QStringLiteral("en")};
    const QString source = source_language();
    for (const auto& code : codes) {
        // The source language has no suffixed files of its own, so it is left out. With "es" as
        // source and the codes "es" and "en", the result is "en" alone.
        if (!code.isEmpty() && code != source) out << code;
    }
    return out;
}

QString ContentLoader::variant_language_of(const QString& name) const {
    for (const auto& code : variant_languages()) {
        // The size test demands at least one character before the underscore. With the code "en",
        // "intro_en" (8 characters) matches because position 8 - 2 - 1 = 5 holds '_'; "garden"
        // fails on its 'd' at position 3, and "_en" fails because 3 is not greater than 3.
        if (name.size() > code.size() + 1 && name.endsWith(code) && name.at(name.size() - code.size() - 1) == u'_') {
            return code;
        }
    }
    return {};
}

bool ContentLoader::is_variant_name(const QString& name) const { return !variant_language_of(name).isEmpty(); }

qint64 ContentLoader::file_time(const QString& path) {
    const QFileInfo info(path);
    // 0 stands for a missing file and is never later than a stored time, so a deletion does not
    // look like a change to the callers that compare.
    if (!info.exists()) return 0;
    // Times are whole seconds: two writes within the same second compare as equal, so save_json
    // drops the entries it makes stale instead of waiting for a newer time.
    return info.lastModified().toSecsSinceEpoch();
}

// ---------------------------------------------------------------- variant merge

namespace {

// Declared ahead because merge_list_into and merge_into call each other for nested objects.
void merge_into(json::object& base, const json::object& variant);

// In a variant an empty string means "keep what the base has". Null, 0 and false are not covered
// by this and do replace the base value.
bool is_empty_text(const json::value& v) { return v.is_string() && v.get_string().empty(); }

// Lists merge by index: objects recursively, "" keeps the base element, anything else replaces it.
void merge_list_into(json::array& base, const json::array& variant) {
    // The base list ["a", "b", "c"] with the variant ["x", "", "z", "w"] becomes ["x", "b", "z",
    // "w"]. A shorter variant leaves the tail of the base as it is. A list directly inside a list
    // is replaced whole, unlike a list under an object key.
    for (size_t i = 0; i < variant.size(); ++i) {
        const json::value& v = variant[i];
        if (i >= base.size()) {
            // The index grows by one per step, so here i equals base.size() and the new element
            // lands at its own position, even when it is "".
            base.push_back(v);
        } else if (base[i].is_object() && v.is_object()) {
            merge_into(base[i].get_object(), v.get_object());
        } else if (!is_empty_text(v)) {
            base[i] = v;
        }
    }
}

// Merges key by key and leaves keys the variant lacks alone. The base {"name": "Ana", "n": {"a":
// 1, "b": 2}} with the variant {"name": "", "n": {"b": 5}} gives {"name": "Ana", "n": {"a": 1,
// "b": 5}}. Where the two types differ, the variant's value replaces the base's unless it is "".
// Values are copied into the base's own storage, so the variant record may go away afterwards.
void merge_into(json::object& base, const json::object& variant) {
    for (const auto& kv : variant) {
        json::value* b = base.if_contains(kv.key());
        const json::value& v = kv.value();
        if (!b) {
            base.emplace(kv.key(), v);  // added even when it is ""
        } else if (b->is_object() && v.is_object()) {
            merge_into(b->get_object(), v.get_object());
        } else if (b->is_array() && v.is_array()) {
            merge_list_into(b->get_array(), v.get_array());
        } else if (!is_empty_text(v)) {
            *b = v;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- resolution

QString ContentLoader::clean_relative(const QString& relative) const {
    QString r = relative.trimmed();
    if (r.startsWith(RES_SCHEME)) r = r.mid(RES_SCHEME.size());
    return r;
}

QString ContentLoader::try_path(const QString& layer_relative) const {
    // A file found through a link that leads out of its root is refused and the search goes on.
    auto inside = [&](const QString& path, const QString& root, QString& canonical) {
        // An empty canonical root is not taken as an answer and is worked out again at the next
        // call; any other result is kept for the life of the loader.
        if (canonical.isEmpty()) canonical = SafePath::canonical_root(root);
        if (SafePath::stays_inside(canonical, path)) return true;
        qWarning("ContentLoader: link out of the content folder refused: %s", qUtf8Printable(path));
        return false;
    };
    const QString user = SafePath::join(_user_root, layer_relative);
    // The link check comes last in the chain, so it runs for existing files alone. A refused user
    // file does not end the search: the packaged one is tried next.
    if (!user.isEmpty() && QFileInfo(user).isFile() && inside(user, _user_root, _canonical_user_root)) return user;
    const QString packaged = SafePath::join(_packaged_root, layer_relative);
    if (!packaged.isEmpty() && QFileInfo(packaged).isFile() &&
        inside(packaged, _packaged_root, _canonical_packaged_root)) {
        return packaged;
    }
    return {};
}

// For "vn/a.json" and protagonist "ana" the order is the upper layer's povs/ana/vn/a.json, the
// upper layer's vn/a.json, then the same two in the base layer, each tried in the user root before
// the packaged one. The layer therefore outranks the protagonist: a shared upper file beats ana's
// own base file. Unsafe names are refused with a warning even when warn_if_missing is false.
QString ContentLoader::resolve_path(const QString& relative, const QString& protagonist, bool warn_if_missing) {
    const QString r = clean_relative(relative);
    const QString p = protagonist.trimmed();
    if (!r.isEmpty() && !SafePath::is_safe_relative(r)) {
        warn_refused(relative);
        return {};
    }
    if (!p.isEmpty() && !SafePath::is_safe_id(p)) {
        warn_refused(protagonist);
        return {};
    }
    if (!r.isEmpty()) {
        const QString upper = layer_prefix(UPPER_LAYER);
        const QString base = layer_prefix(BASE_LAYER);
        const QString own = QStringLiteral("povs/") + p + QChar(u'/') + r;
        QString found;
        if (!p.isEmpty()) found = try_path(upper + own);
        if (found.isEmpty()) found = try_path(upper + r);
        if (found.isEmpty() && !p.isEmpty()) found = try_path(base + own);
        if (found.isEmpty()) found = try_path(base + r);
        if (!found.isEmpty()) return found;
    }
    if (warn_if_missing) qWarning("ContentLoader: resource not found: %s", qUtf8Printable(relative));
    return {};
}

// Gives nothing for a missing file, a parse failure, too deep nesting, or a top level that is not
// a non-empty object; the last case is silent. The time and size may already be set on failure, so
// callers use them after success only.
std::optional<ContentLoader::Parsed> ContentLoader::parse_file(const QString& path, qint64* mtime, size_t* size) {
    const QFileInfo info(path);
    if (!info.exists()) {
        qWarning("ContentLoader: cannot open: %s", qUtf8Printable(path));
        return std::nullopt;
    }
    // The time is taken before the bytes, so a write during the read is seen by the next check.
    *mtime = info.lastModified().toSecsSinceEpoch();
    const QByteArray bytes = FileTextUtil::read_bytes(path, true);
    *size = size_t(bytes.size());
    std::string error;
    // The storage pointer made from this arena does not own it. The record is valid only as long
    // as the arena lives, which is why both are returned together in Parsed.
    auto arena = arena_for(size_t(bytes.size()));
    // Content nests at most CONTENT_MAX_DEPTH levels, so that the game's own files, which keep
    // content values a few levels further down, always read back.
    json::value v = rec::parse(std::string_view(bytes.constData(), size_t(bytes.size())), &error,
                               json::storage_ptr(arena.get()), rec::CONTENT_MAX_DEPTH);
    if (error == rec::TOO_DEEP) {
        qWarning("ContentLoader: %s nests values deeper than %d levels, refused", qUtf8Printable(path),
                 int(rec::CONTENT_MAX_DEPTH));
        return std::nullopt;
    }
    if (!error.empty()) {
        qWarning("ContentLoader: parse error in %s: %s", qUtf8Printable(path), error.c_str());
        return std::nullopt;
    }
    // A top level that is not an object is unreadable; an empty record is never cached.
    if (!v.is_object() || v.get_object().empty()) return std::nullopt;
    // Records are move-constructed, never assigned, so they stay in their arena.
    return Parsed{std::move(arena), std::move(v.get_object())};
}

const ContentLoader::Entry* ContentLoader::cached_file(const QString& path) {
    auto it = _files.find(path);
    if (it == _files.end()) return nullptr;
    // A stored time of 0 marks an entry as stale without removing it, which is how
    // check_for_changes invalidates the whole cache; such an entry is dropped here at its next
    // use.
    if (it->second.mtime != 0 && file_time(path) <= it->second.mtime) return &it->second;
    _files.erase(it);
    return nullptr;
}

// The returned pointer refers into _files and holds until that entry is erased, so it is meant for
// immediate use. A file that fails to parse is not remembered and is read again at the next
// request.
const ContentLoader::Entry* ContentLoader::read_file(const QString& path) {
    if (const Entry* cached = cached_file(path)) return cached;
    qint64 mtime = 0;
    size_t size = 0;
    std::optional<Parsed> record = parse_file(path, &mtime, &size);
    if (!record) return nullptr;
    // Entries are always emplaced anew: assigning over one would copy between arenas.
    _files.erase(path);
    auto inserted = _files.emplace(path, Entry(std::move(*record), path, mtime));
    // The text size is kept so that read_merged can size the arena when it copies this record.
    inserted.first->second.bytes = size;
    return &inserted.first->second;
}

bool ContentLoader::takes_variants(const QString& relative) {
    // The folder tests look at the name as requested, before resolve_path puts a povs folder in
    // front, so a protagonist's own character file is exempt from variants just like the shared
    // one.
    return relative.endsWith(JSON_SUFFIX) && !relative.startsWith(QLatin1String("config/")) &&
           !relative.startsWith(QLatin1String("characters/"));
}

const ContentLoader::Entry* ContentLoader::read_merged(const QString& base_path, const QString& relative,
                                                       const QString& protagonist, const QString& lang) {
    // The language is part of the key, so records merged for different languages live side by side
    // and survive a language switch. save_json builds the same key, so the two must stay alike.
    const QString key = base_path + QChar(u'\n') + lang;
    auto it = _merged.find(key);
    if (it != _merged.end()) {
        // This looks at the base file's time alone. An edited variant is caught through its own
        // entry in _files: check_for_changes sees it there and then marks every merged entry
        // stale.
        if (it->second.mtime != 0 && file_time(base_path) <= it->second.mtime) return &it->second;
        _merged.erase(it);
    }
    // The merged record starts as the base record: a copy of the cached file entry when the
    // base was read on its own before, else the base file parsed straight into the entry.
    qint64 base_time = 0;
    std::optional<Parsed> merged = [&]() -> std::optional<Parsed> {
        // cached_file is used instead of read_file so that merging does not also store the plain
        // base record, which nobody may ask for in this language.
        if (const Entry* base = cached_file(base_path)) {
            base_time = base->mtime;
            auto arena = arena_for(base->bytes);
            json::object copy(base->record(), json::storage_ptr(arena.get()));
            return Parsed{std::move(arena), std::move(copy)};
        }
        size_t size = 0;
        return parse_file(base_path, &base_time, &size);
    }();
    if (!merged) return nullptr;  // nothing is cached under the merged key

    // For "vn/intro.json" and "en" this cuts the 5 characters of the suffix and gives
    // "vn/intro_en.json". The cut is right because takes_variants has already required the suffix.
    const QString variant_rel = relative.left(relative.size() - JSON_SUFFIX.size()) + QChar(u'_') + lang + JSON_SUFFIX;
    // The variant goes through the full search by itself, so it may come from another layer or
    // root than the base. A missing translation is normal and gives no warning.
    const QString variant_path = resolve_path(variant_rel, protagonist, false);
    const Entry* variant = variant_path.isEmpty() ? nullptr : read_file(variant_path);
    // Without a usable variant the entry holds the base record itself.
    if (variant) merge_into(merged->record, variant->record());
    Entry entry(std::move(*merged), base_path, base_time);
    // The variant's path is remembered so that forget_file can drop this entry when either of its
    // two source files is written or deleted.
    if (variant) entry.variant = variant_path;
    auto inserted = _merged.emplace(key, std::move(entry));
    return &inserted.first->second;
}

ContentLoader::SharedRecord ContentLoader::shared_of(const Entry* entry) {
    // With no entry the pointer owns nothing and refers to the common empty object, so a
    // SharedRecord can be dereferenced without a null check.
    if (!entry) return SharedRecord(std::shared_ptr<const void>(), &rec::empty_object());
    // The pointer shares ownership of the entry's data, arena included, while pointing at the
    // record inside it. A record handed out thus stays valid after its cache entry is erased.
    return SharedRecord(entry->data, &entry->data->record);
}

ContentLoader::SharedRecord ContentLoader::load_json_shared(const QString& relative, const QString& protagonist,
                                                            bool warn_if_missing) {
    // The base file is resolved before the language is looked at, so a variant without a base file
    // is never loaded.
    const QString base_path = resolve_path(relative, protagonist, warn_if_missing);
    if (base_path.isEmpty()) return shared_of(nullptr);
    const QString r = clean_relative(relative);
    const QString lang = current_language();
    if (lang == source_language() || !takes_variants(r)) return shared_of(read_file(base_path));
    return shared_of(read_merged(base_path, r, protagonist.trimmed(), lang));
}

json::object ContentLoader::load_json(const QString& relative, const QString& protagonist, bool warn_if_missing) {
    // Each call makes a deep copy, which callers may change without touching the cache. Readers of
    // large records can avoid that cost through the shared form.
    return detached(*load_json_shared(relative, protagonist, warn_if_missing));
}

json::object ContentLoader::merge_variant(const json::object& base, const json::object& variant) {
    json::object out = detached(base);
    merge_into(out, variant);
    return out;
}

// ---------------------------------------------------------------- hot reload

void ContentLoader::process_frame(double delta_s) {
    _accumulator += delta_s;
    if (_accumulator < RELOAD_INTERVAL_S) return;
    // The counter is set to zero instead of being reduced by the interval, so one very long frame
    // leads to one check and not to several in a row.
    _accumulator = 0.0;
    check_for_changes();
}

bool ContentLoader::check_for_changes() {
    bool changed = false;
    auto sweep = [&](std::unordered_map<QString, Entry>& table) {
        for (auto it = table.begin(); it != table.end();) {
            if (it->second.mtime != 0) {
                // A deleted file reads as 0 and does not count as changed.
                const qint64 now = file_time(it->second.depends_on);
                if (now > it->second.mtime) {
                    // erase returns the next entry, so the loop continues without stepping;
                    // stepping as well would skip one.
                    it = table.erase(it);
                    changed = true;
                    continue;
                }
            }
            ++it;
        }
    };
    sweep(_files);
    sweep(_merged);
    if (!changed) return false;
    // One changed file makes every remaining record stale, to be read again at its next use.
    // Entries with time 0 are passed over by the sweep, so the same change is not reported twice.
    // This happens before the signal, because a listener may reload content at once.
    for (auto& e : _files) e.second.mtime = 0;
    for (auto& e : _merged) e.second.mtime = 0;
    emit content_changed();
    return true;
}

void ContentLoader::clear_cache() {
    // Shared records already handed out keep their data alive, so emptying the tables does not
    // disturb their holders.
    _files.clear();
    _merged.clear();
    emit content_changed();
}

void ContentLoader::forget_file(const QString& path) {
    _files.erase(path);
    for (auto it = _merged.begin(); it != _merged.end();) {
        // A merged record depends on two files and goes when either one is named. No signal is
        // sent from here; the callers emit it once they have finished.
        if (it->second.depends_on == path || it->second.variant == path) it = _merged.erase(it);
        else ++it;
    }
}

// ---------------------------------------------------------------- named loaders

json::object ContentLoader::load_character(const QString& character_id, const QString& protagonist) {
    const QString id = character_id.trimmed();
    if (!id_allowed(id)) return {};
    // An empty protagonist means the current one, here and in the other loaders with this line.
    // The test is made before trimming, so a blank but non-empty string counts as given and ends
    // up searching the shared folders alone.
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    const QString rel = QStringLiteral("characters/") + id + JSON_SUFFIX;
    json::object found = load_json(rel, p, false);
    // An empty protagonist copy falls back to the shared file behind it.
    if (found.empty() && !p.trimmed().isEmpty()) found = load_json(rel, QString(), false);
    return found;
}

json::object ContentLoader::load_dialogue(const QString& dialogue_id, const QString& protagonist) {
    return detached(*load_dialogue_shared(dialogue_id, protagonist));
}

ContentLoader::SharedRecord ContentLoader::load_dialogue_shared(const QString& dialogue_id, const QString& protagonist) {
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    // The id is not checked here; resolve_path refuses the finished path if it is unsafe. The
    // result is the cached record itself, read-only for the caller.
    return load_json_shared(dialogue_id.trimmed() + JSON_SUFFIX, p, true);
}

json::object ContentLoader::load_vn(const QString& scene_id, const QString& protagonist) {
    const QString id = scene_id.trimmed();
    if (!id_allowed(id)) return {};
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    json::object found = load_json(QStringLiteral("vn/") + id + JSON_SUFFIX, p, false);
    // An id with a slash may also be a path from the layer's root, so it is tried without the vn
    // folder when that folder gave nothing.
    if (found.empty() && id.contains(QChar(u'/'))) found = load_json(id + JSON_SUFFIX, p, false);
    if (!found.empty()) {
        const json::value* own = rec::find(found, "id");
        // An absent or empty id is filled in from the last part of the requested one, while an id
        // of another type, such as a number, is kept. The change is made to a detached copy and
        // does not reach the cache.
        if (!own || (own->is_string() && own->get_string().empty())) {
            QString last = id.section(QChar(u'/'), -1);
            const int dot = last.lastIndexOf(QChar(u'.'));
            // The text from the last dot on is cut: "ch1/intro.v2" gives "intro.v2" and then
            // "intro". A dot in first place is left alone, as cutting there would leave an empty
            // id.
            if (dot > 0) last.truncate(dot);
            found["id"] = rec::str(last);
        }
    }
    return found;
}

json::object ContentLoader::load_social_account(const QString& account_id, const QString& protagonist) {
    const QString id = account_id.trimmed();
    if (!id_allowed(id)) return {};
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    const QString rel = QStringLiteral("social/accounts/") + id + JSON_SUFFIX;
    json::object found = load_json(rel, p, true);
    // The first search already ends at the shared files, so this second one matters when a
    // protagonist's own file exists but gives an empty record.
    if (found.empty()) found = load_json(rel, QString(), true);
    return found;  // a value: callers may change it freely
}

json::object ContentLoader::load_global_content(const QString& content_id, const QString& protagonist) {
    const QString id = content_id.trimmed();
    if (!id_allowed(id)) return {};
    // Here an empty protagonist is not replaced by the current one: it goes straight to the global
    // file. With a protagonist, forums/forums.json is looked for first, and the global file serves
    // when that gives nothing.
    if (!protagonist.trimmed().isEmpty() && id == QLatin1String("forums")) {
        json::object own = load_json(QStringLiteral("forums/forums.json"), protagonist, true);
        if (!own.empty()) return own;
    }
    return load_json(QStringLiteral("global/") + id + JSON_SUFFIX, QString(), true);
}

json::object ContentLoader::load_spy_dialogue(const QString& character_id, const QString& file_id) {
    const QString character = character_id.trimmed();
    const QString file = file_id.trimmed();
    if (!id_allowed(character) || !id_allowed(file)) return {};
    // The povs folder is written into the path and no protagonist is passed, so the search is
    // simply upper layer, then base layer.
    return load_json(QStringLiteral("povs/spy/") + character + QStringLiteral("/chats/") + file + JSON_SUFFIX, QString(), true);
}

json::object ContentLoader::load_config(const QString& config_id) {
    const QString id = config_id.trimmed();
    if (!id_allowed(id)) return {};
    return load_json(QStringLiteral("config/") + id + JSON_SUFFIX, QString(), true);
}

json::object ContentLoader::load_protagonists() { return load_json(QStringLiteral("config/protagonists.json")); }
json::object ContentLoader::load_home_apps() { return load_json(QStringLiteral("config/home_apps.json")); }
json::object ContentLoader::load_ui_icons() { return load_json(QStringLiteral("config/ui_icons.json")); }
json::object ContentLoader::load_bar_layouts() { return load_json(QStringLiteral("config/bar_layouts.json")); }
json::object ContentLoader::load_gallery() { return load_json(QStringLiteral("gallery/gallery.json")); }
json::object ContentLoader::load_gallery_sources() { return load_json(QStringLiteral("config/gallery_sources.json")); }
json::object ContentLoader::load_tag_registry() { return load_json(QStringLiteral("config/tag_registry.json")); }

json::object ContentLoader::get_bar_layout(const QString& layout_id) {
    const json::object layouts = load_bar_layouts();
    const std::string wanted = rec::str(layout_id);
    for (const auto& e : rec::array(layouts, "layouts")) {
        if (!e.is_object()) continue;
        const json::value* id = rec::find(e.get_object(), "id");
        // The first layout with a matching id wins. The returned object is a copy, which it has to
        // be because the layouts record ends with this function.
        if (id && id->is_string() && std::string_view(id->get_string()) == wanted) return e.get_object();
    }
    return {};
}

json::object ContentLoader::load_routes(const QString& protagonist) {
    const QString p = (protagonist.isEmpty() ? current_protagonist() : protagonist).trimmed();
    if (!p.isEmpty() && !id_allowed(p)) return {};
    // The protagonist is part of the file name and not of the search: "ana" reads
    // config/routes_ana.json, and with no protagonist at all the name is config/routes_.json.
    const json::object file = load_json(QStringLiteral("config/routes_") + p + JSON_SUFFIX);
    return rec::object(file, "routes");
}

// ---------------------------------------------------------------- per-layer files

bool ContentLoader::layer_file_exists(const QString& relative, const QString& layer) const {
    return !try_path(DATA + layer + QChar(u'/') + relative).isEmpty();
}

// Reads from one layer, user root first, and applies no language variant. There are three results:
// the inbox-shaped record when the path is refused or the file absent, an empty object when the
// file cannot be used, and otherwise a detached copy.
json::object ContentLoader::layer_read(const QString& relative, const QString& layer) {
    const QString r = clean_relative(relative);
    if (!SafePath::is_safe_relative(r) || !SafePath::is_safe_id(layer)) {
        warn_refused(layer + QChar(u'/') + relative);
        return absent_layer_record();
    }
    const QString path = try_path(DATA + layer + QChar(u'/') + r);
    if (path.isEmpty()) return absent_layer_record();
    const Entry* entry = read_file(path);
    return entry ? detached(entry->record()) : json::object();
}

json::object ContentLoader::load_asset_manifest_tier(const QString& layer) {
    return layer_read(QStringLiteral("config/asset_manifest.json"), layer.trimmed());
}

json::object ContentLoader::load_asset_manifest() {
    // The copy is completed within this statement, while the temporary manifest it is taken from
    // still exists.
    json::object merged = detached(rec::object(load_asset_manifest_tier(QLatin1String(BASE_LAYER)), "assets"));
    const json::object upper = load_asset_manifest_tier(QLatin1String(UPPER_LAYER));
    // An asset named in both layers is replaced whole by the upper one; the fields of the two
    // entries are not mixed.
    for (const auto& kv : rec::object(upper, "assets")) merged[kv.key()] = kv.value();
    return merged;
}

json::object ContentLoader::load_email_for_pov(const QString& protagonist) {
    const QString p = protagonist.trimmed();
    if (!p.isEmpty() && !id_allowed(p)) return absent_layer_record();
    auto inbox_of = [&](const QString& layer) {
        if (p.isEmpty()) return absent_layer_record();
        const QString own = QStringLiteral("povs/") + p + QStringLiteral("/email/") + p + JSON_SUFFIX;
        // The choice is made for each layer separately: the base layer may supply
        // povs/ana/email/ana.json while the upper layer supplies email/ana.json.
        const QString rel = layer_file_exists(own, layer) ? own : QStringLiteral("email/") + p + JSON_SUFFIX;
        return layer_read(rel, layer);
    };
    const json::object b = inbox_of(QLatin1String(BASE_LAYER));
    const json::object u = inbox_of(QLatin1String(UPPER_LAYER));
    json::object result = b;
    // Empty means that the upper file exists but could not be used. An absent one has the inbox
    // shape and passes on to the merge with no messages to add.
    if (u.empty()) return result;

    // Messages by id: a new id is appended, a repeated one replaces the record in its first place.
    json::array messages;
    // Maps each message id to its index in messages. Base ids a, b, c followed by upper ids b, d
    // give the order a, b, c, d, with b taken from the upper layer. Entries that are not objects
    // or have no id are left out.
    QHash<QString, size_t> position;
    for (const json::object* layer : {&b, &u}) {
        for (const auto& m : rec::array(*layer, "messages")) {
            if (!m.is_object()) continue;
            const QString id = id_text(m.get_object(), "id");
            if (id.isEmpty()) continue;
            auto at = position.find(id);
            if (at == position.end()) {
                position.insert(id, messages.size());
                messages.push_back(m);
            } else {
                messages[*at] = m;
            }
        }
    }
    // Only the message list, and below an empty owner id, are changed; the other fields come from
    // the base inbox.
    result["messages"] = std::move(messages);
    if (id_text(b, "protagonist_id").isEmpty()) {
        const json::value* upper_id = rec::find(u, "protagonist_id");
        result["protagonist_id"] = upper_id ? *upper_id : json::value(json::string());
    }
    return result;
}

json::object ContentLoader::load_email_inbox() {
    QString p = current_protagonist();
    // Without a current protagonist the configured default is used, and the fixed id below applies
    // when the configuration names none.
    if (p.isEmpty()) p = rec::text(load_protagonists(), "default_protagonist");
    if (p.isEmpty()) p = QStringLiteral("deda");
    return load_email_for_pov(p);
}

json::object ContentLoader::load_email_senders() {
    const QString rel = QStringLiteral("email/senders.json");
    json::object merged = detached(rec::object(layer_read(rel, QLatin1String(BASE_LAYER)), "senders"));
    const json::object upper = layer_read(rel, QLatin1String(UPPER_LAYER));
    // A sender known to both layers is taken whole from the upper one, as with the asset manifest.
    for (const auto& kv : rec::object(upper, "senders")) merged[kv.key()] = kv.value();
    return merged;
}

json::object ContentLoader::load_spy_locations() {
    const QString rel = QStringLiteral("spy/locations.json");
    const json::object b = layer_read(rel, QLatin1String(BASE_LAYER));
    const json::object u = layer_read(rel, QLatin1String(UPPER_LAYER));
    if (u.empty()) return b;
    // The higher version counts, and a layer that has none counts as 1: base 2 with an upper layer
    // lacking the field gives 2.
    const qint64 version = std::max(rec::integer(b, "version", 1), rec::integer(u, "version", 1));
    // The first record of an id wins, so a base-layer location beats an upper-layer one.
    json::array locations;
    QSet<QString> seen;
    for (const json::object* layer : {&b, &u}) {
        for (const auto& loc : rec::array(*layer, "locations")) {
            if (!loc.is_object()) continue;
            const QString id = id_text(loc.get_object(), "id");
            if (id.isEmpty() || seen.contains(id)) continue;
            seen.insert(id);
            locations.push_back(loc);
        }
    }
    // A new record is built, so other top-level fields of the two files are not carried over when
    // the layers are combined.
    return json::object{{"version", version}, {"locations", std::move(locations)}};
}

// ---------------------------------------------------------------- scans

void ContentLoader::scan_folder(const QString& folder, QStringList& out, QSet<QString>& seen) const {
    QDir dir(folder);
    if (!dir.exists()) return;
    const auto entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const auto& info : entries) {
        const QString name = info.fileName();
        if (!name.endsWith(JSON_SUFFIX)) continue;
        const QString stem = name.left(name.size() - JSON_SUFFIX.size());
        // The set is shared by the caller's successive scans, so a name found in several folders
        // keeps the place of its first sighting. Within one folder the order is the file system's,
        // as no sorting is asked for.
        if (seen.contains(stem)) continue;
        seen.insert(stem);
        out << stem;
    }
}

// Variants go even when their base file is missing: intro, intro_en and end_en leave just intro
// when "en" is a variant language.
QStringList ContentLoader::without_variants(const QStringList& names) const {
    QStringList out;
    for (const auto& n : names) {
        if (!is_variant_name(n)) out << n;
    }
    return out;
}

QStringList ContentLoader::list_dialogue_ids(const QString& protagonist, const QString& sub_folder) {
    const QString p = protagonist.trimmed();
    if (p.isEmpty()) return {};
    if (!id_allowed(p) || !id_allowed(sub_folder)) return {};
    QStringList names;
    QSet<QString> seen;
    // Both layers and both roots are joined, unlike in a lookup, which stops at the first hit.
    // Since names alone are collected, the folder order affects the order of the list and not
    // which file is loaded later.
    for (const char* layer : {BASE_LAYER, UPPER_LAYER}) {
        const QString rel = layer_prefix(layer) + QStringLiteral("povs/") + p + QChar(u'/') + sub_folder;
        scan_folder(SafePath::join(_packaged_root, rel), names, seen);
        scan_folder(SafePath::join(_user_root, rel), names, seen);
    }
    return without_variants(names);
}

QStringList ContentLoader::list_vn_ids(const QString& protagonist) {
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    return list_dialogue_ids(p, QStringLiteral("vn"));
}

QStringList ContentLoader::list_characters() {
    const QString p = current_protagonist().trimmed();
    // An unsafe protagonist id leaves out just the protagonist's own folders here; the shared
    // characters are still listed.
    const bool with_pov = !p.isEmpty() && id_allowed(p);
    QStringList names;
    QSet<QString> seen;
    for (const char* layer : {BASE_LAYER, UPPER_LAYER}) {
        const QString shared = layer_prefix(layer) + QStringLiteral("characters");
        scan_folder(SafePath::join(_user_root, shared), names, seen);
        scan_folder(SafePath::join(_packaged_root, shared), names, seen);
        if (with_pov) {
            const QString own = layer_prefix(layer) + QStringLiteral("povs/") + p + QStringLiteral("/characters");
            scan_folder(SafePath::join(_user_root, own), names, seen);
            scan_folder(SafePath::join(_packaged_root, own), names, seen);
        }
    }
    return without_variants(names);
}

QStringList ContentLoader::list_social_accounts_for_pov(const QString& protagonist) {
    const QString p = (protagonist.isEmpty() ? current_protagonist() : protagonist).trimmed();
    if (!p.isEmpty() && !id_allowed(p)) return {};
    QStringList names;
    QSet<QString> seen;
    for (const char* layer : {BASE_LAYER, UPPER_LAYER}) {
        if (!p.isEmpty()) {
            const QString own = layer_prefix(layer) + QStringLiteral("povs/") + p + QStringLiteral("/social/accounts");
            scan_folder(SafePath::join(_user_root, own), names, seen);
            scan_folder(SafePath::join(_packaged_root, own), names, seen);
        }
        const QString shared = layer_prefix(layer) + QStringLiteral("social/accounts");
        scan_folder(SafePath::join(_user_root, shared), names, seen);
        scan_folder(SafePath::join(_packaged_root, shared), names, seen);
    }
    // Each base account once, in order of first sighting; a variant file names its base.
    QStringList bases;
    QSet<QString> seen_bases;
    for (const auto& n : names) {
        const QString lang = variant_language_of(n);
        // The language code and its underscore are cut off: "ana_en" keeps 6 - 2 - 1 = 3
        // characters, "ana".
        const QString base = lang.isEmpty() ? n : n.left(n.size() - lang.size() - 1);
        if (seen_bases.contains(base)) continue;
        seen_bases.insert(base);
        bases << base;
    }
    QStringList out;
    for (const auto& base : bases) {
        // Every candidate is loaded in full, because the filter judges its record. This also
        // removes names known from a variant alone, as they have no base file to load.
        const json::object account = load_social_account(base, p);
        if (account.empty()) continue;
        // With no filter set, every account that loads is listed.
        if (_account_filter && !_account_filter(account, p)) continue;
        out << base;
    }
    return out;
}

QStringList ContentLoader::list_social_accounts() { return list_social_accounts_for_pov(current_protagonist()); }

// ---------------------------------------------------------------- maintenance

bool ContentLoader::save_json(const QString& relative, const json::object& data, const QString& protagonist) {
    const QString r = clean_relative(relative);
    const QString p = protagonist.trimmed();
    if (!SafePath::is_safe_relative(r) || (!p.isEmpty() && !SafePath::is_safe_id(p))) {
        warn_refused(p.isEmpty() ? relative : p + QChar(u'/') + relative);
        return false;
    }
    // Saved files go to the upper layer of the user root, the first place resolve_path looks.
    // "vn/a.json" for "ana" is written under that layer as povs/ana/vn/a.json.
    QString layer_rel = layer_prefix(UPPER_LAYER);
    if (!p.isEmpty()) layer_rel += QStringLiteral("povs/") + p + QChar(u'/');
    layer_rel += r;
    const QString target = SafePath::join(_user_root, layer_rel);
    const std::string text = rec::write(data);
    if (target.isEmpty() || !AtomicFile::write(target, QByteArray(text.data(), qsizetype(text.size())))) {
        qWarning("ContentLoader: cannot write: %s", qUtf8Printable(target.isEmpty() ? _user_root + QChar(u'/') + layer_rel : target));
        // On a failed write the cache stays as it was and no signal is sent.
        return false;
    }
    // The file just written is first in the search order; its merged language records go too.
    forget_file(resolve_path(r, p, false));
    // A written language variant also makes the merged record of its base stale.
    if (r.endsWith(JSON_SUFFIX) && takes_variants(r)) {
        const QString stem = r.left(r.size() - JSON_SUFFIX.size());
        const QString lang = variant_language_of(stem);
        if (!lang.isEmpty()) {
            // For "vn/intro_en.json" the base is "vn/intro.json". The merged record may have been
            // built when no variant existed; its variant path is then empty and forget_file cannot
            // match it, so it is erased by its key.
            const QString base = resolve_path(stem.left(stem.size() - lang.size() - 1) + JSON_SUFFIX, p, false);
            if (!base.isEmpty()) _merged.erase(base + QChar(u'\n') + lang);
        }
    }
    emit content_changed();
    return true;
}

QStringList ContentLoader::list_user_overrides(const QString& sub_path) {
    QString sub = sub_path.trimmed();
    while (sub.endsWith(QChar(u'/'))) sub.chop(1);
    QString folder = _user_root;
    if (!sub.isEmpty()) {
        // An unsafe sub-folder makes the joined path empty and is refused, so that the walk does
        // not start from it.
        folder = SafePath::join(_user_root, sub);
        if (folder.isEmpty()) {
            warn_refused(sub_path);
            return {};
        }
    }
    QStringList out;
    if (!QFileInfo(folder).isDir()) return out;
    // Depth first, descending into each sub-folder where it is met (links are not followed).
    std::function<void(const QString&, const QString&)> walk = [&](const QString& abs, const QString& rel) {
        const auto entries =
            QDir(abs).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const auto& info : entries) {
            const QString child_rel = rel.isEmpty() ? info.fileName() : rel + QChar(u'/') + info.fileName();
            if (info.isDir()) {
                // Leaving out linked folders keeps the walk inside the starting folder and free of
                // loops.
                if (!info.isSymLink()) walk(info.absoluteFilePath(), child_rel);
            } else if (info.fileName().endsWith(JSON_SUFFIX)) {
                out << child_rel;
            }
        }
    };
    // The walk starts with the sub-folder as its prefix, so the results are relative to the user
    // root, the form that export_override_to_project and delete_override take.
    walk(folder, sub);
    return out;
}

bool ContentLoader::export_override_to_project(const QString& relative) {
    const QString r = relative.trimmed();
    if (!SafePath::is_safe_relative(r)) {
        warn_refused(relative);
        return false;
    }
    // The path is joined directly to the root, so it must contain the data and layer folders,
    // unlike the names given to save_json.
    const QString user = SafePath::join(_user_root, r);
    if (user.isEmpty() || !QFileInfo(user).isFile()) {
        qWarning("ContentLoader: no override to export: %s", qUtf8Printable(relative));
        return false;
    }
    const QString packaged = SafePath::join(_packaged_root, r);
    QFile source(user);
    if (packaged.isEmpty() || !source.open(QIODevice::ReadOnly)) {
        qWarning("ContentLoader: export failed: %s (error %d)", qUtf8Printable(relative), int(source.error()));
        return false;
    }
    // The bytes are copied unparsed, so formatting is kept. The user's copy stays in place and
    // still comes before the packaged file in lookups.
    const QByteArray bytes = source.readAll();
    source.close();
    // Replaces an existing packaged file (through a temporary file and a rename).
    QFileDevice::FileError code = QFileDevice::NoError;
    if (!AtomicFile::write(packaged, bytes, nullptr, &code)) {
        qWarning("ContentLoader: export failed: %s (error %d)", qUtf8Printable(relative), int(code));
        return false;
    }
    return true;
}

bool ContentLoader::delete_override(const QString& relative) {
    const QString r = relative.trimmed();
    if (!SafePath::is_safe_relative(r)) {
        warn_refused(relative);
        return false;
    }
    const QString user = SafePath::join(_user_root, r);
    // Having nothing to delete is reported by the return value alone, without a warning.
    if (user.isEmpty() || !QFileInfo(user).isFile()) return false;
    QFile file(user);
    if (!file.remove()) {
        qWarning("ContentLoader: delete failed: %s (error %d)", qUtf8Printable(relative), int(file.error()));
        return false;
    }
    // The sweep does not count a vanished file as a change, so the cached records built from it
    // have to be dropped here. Later lookups then find the next file in the search order.
    forget_file(user);
    emit content_changed();
    return true;
}
