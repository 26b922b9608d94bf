#include "core/content_loader.h"

#include "content/file_text_util.h"
#include "core/engine.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "platform/atomic_file.h"
#include "platform/safe_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtDebug>

namespace {

const QString kData = QStringLiteral("data/");
const QString kResScheme = QStringLiteral("res://");

}  // namespace

ContentLoader::ContentLoader(const QString& packaged_root, const QString& user_root, QObject* parent)
    : QObject(parent), _packaged_root(QDir::cleanPath(packaged_root)), _user_root(QDir::cleanPath(user_root)) {}

void ContentLoader::start() {
    if (Clock* clock = Engine::clock()) {
        connect(clock, &Clock::frame, this, &ContentLoader::process_frame, Qt::UniqueConnection);
    }
}

// ---------------------------------------------------------------- environment

QString ContentLoader::current_protagonist() const {
    GameState* gs = Engine::game_state();
    return gs ? gs->current_protagonist_id : QString();
}

QString ContentLoader::current_language() const {
    I18n* i18n = Engine::i18n();
    return i18n ? i18n->current_language() : QString::fromLatin1(I18n::SOURCE_LANGUAGE);
}

QString ContentLoader::source_language() const {
    I18n* i18n = Engine::i18n();
    return i18n ? i18n->source_language() : QString::fromLatin1(I18n::SOURCE_LANGUAGE);
}

QStringList ContentLoader::variant_languages() const {
    QStringList out;
    I18n* i18n = Engine::i18n();
    const QStringList codes = i18n ? i18n->supported_codes() : QStringList{QStringLiteral("en")};
    const QString source = source_language();
    for (const auto& code : codes) {
        if (code != source) out << code;
    }
    return out;
}

bool ContentLoader::is_variant_name(const QString& name) const {
    for (const auto& code : variant_languages()) {
        if (name.endsWith(QChar(u'_') + code)) return true;
    }
    return false;
}

qint64 ContentLoader::file_time(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return 0;
    return info.lastModified().toSecsSinceEpoch();
}

// ---------------------------------------------------------------- resolution

QString ContentLoader::clean_relative(const QString& relative) const {
    QString r = relative.trimmed();
    if (r.startsWith(kResScheme)) r = r.mid(kResScheme.size());
    return r;
}

QString ContentLoader::try_path(const QString& layer_relative) const {
    const QString user = SafePath::join(_user_root, layer_relative);
    if (!user.isEmpty() && QFileInfo(user).isFile()) return user;
    const QString packaged = SafePath::join(_packaged_root, layer_relative);
    if (!packaged.isEmpty() && QFileInfo(packaged).isFile()) return packaged;
    return {};
}

QString ContentLoader::resolve_path(const QString& relative, const QString& protagonist, bool warn_if_missing) {
    const QString r = clean_relative(relative);
    const QString p = protagonist.trimmed();
    const bool safe = SafePath::is_safe_relative(r) && (p.isEmpty() || SafePath::is_safe_id(p));
    if (!safe) {
        if (!r.isEmpty() || warn_if_missing) qWarning("ContentLoader: unsafe content path refused: %s", qUtf8Printable(relative));
        return {};
    }
    const QString upper = kData + QLatin1String(UPPER_LAYER) + QChar(u'/');
    const QString base = kData + QLatin1String(BASE_LAYER) + QChar(u'/');
    QStringList candidates;
    if (!p.isEmpty()) candidates << upper + QStringLiteral("povs/") + p + QChar(u'/') + r;
    candidates << upper + r;
    if (!p.isEmpty()) candidates << base + QStringLiteral("povs/") + p + QChar(u'/') + r;
    candidates << base + r;
    for (const auto& c : candidates) {
        const QString found = try_path(c);
        if (!found.isEmpty()) return found;
    }
    if (warn_if_missing) qWarning("ContentLoader: resource not found: %s", qUtf8Printable(relative));
    return {};
}

const json::object* ContentLoader::read_file(const QString& path) {
    auto it = _files.find(path);
    if (it != _files.end()) {
        if (it->mtime != 0 && file_time(path) <= it->mtime) return &it->record;
        _files.erase(it);
    }
    if (!QFileInfo::exists(path)) {
        qWarning("ContentLoader: cannot open: %s", qUtf8Printable(path));
        return nullptr;
    }
    const QByteArray bytes = FileTextUtil::read_bytes(path, true);
    std::string error;
    json::value v = rec::parse(std::string_view(bytes.constData(), size_t(bytes.size())), &error);
    if (!error.empty()) {
        qWarning("ContentLoader: parse error in %s: %s", qUtf8Printable(path), error.c_str());
        return nullptr;
    }
    if (!v.is_object() || v.get_object().empty()) return nullptr;
    Entry entry;
    entry.record = std::move(v.get_object());
    entry.depends_on = path;
    entry.mtime = file_time(path);
    auto inserted = _files.insert(path, std::move(entry));
    return &inserted->record;
}

bool ContentLoader::takes_variants(const QString& relative) {
    return relative.endsWith(QLatin1String(".json")) && !relative.startsWith(QLatin1String("config/")) &&
           !relative.startsWith(QLatin1String("characters/"));
}

json::object ContentLoader::load_json(const QString& relative, const QString& protagonist, bool warn_if_missing) {
    const QString base_path = resolve_path(relative, protagonist, warn_if_missing);
    if (base_path.isEmpty()) return {};
    const QString r = clean_relative(relative);
    const QString lang = current_language();
    if (lang == source_language() || !takes_variants(r)) {
        const json::object* rec = read_file(base_path);
        return rec ? *rec : json::object();
    }
    const QString merged_key = base_path + QChar(u'\n') + lang;
    auto it = _merged.find(merged_key);
    if (it != _merged.end()) {
        if (it->mtime != 0 && file_time(base_path) <= it->mtime) return it->record;
        _merged.erase(it);
    }
    const json::object* base = read_file(base_path);
    if (!base) return {};
    Entry entry;
    entry.depends_on = base_path;
    entry.mtime = file_time(base_path);
    const QString variant_rel = r.left(r.size() - 5) + QChar(u'_') + lang + QStringLiteral(".json");
    const QString variant_path = resolve_path(variant_rel, protagonist, false);
    const json::object* variant = variant_path.isEmpty() ? nullptr : read_file(variant_path);
    // read_file may rehash the table: take the base again.
    base = read_file(base_path);
    if (!base) return {};
    entry.record = variant ? merge_variant(*base, *variant) : *base;
    auto inserted = _merged.insert(merged_key, std::move(entry));
    return inserted->record;
}

// ---------------------------------------------------------------- variant merge

namespace {

json::value merge_value(const json::value& b, const json::value& v);

json::array merge_list(const json::array& b, const json::array& v) {
    json::array out;
    const size_t n = std::max(b.size(), v.size());
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (i >= v.size()) {
            out.push_back(b[i]);
        } else if (i >= b.size()) {
            out.push_back(v[i]);
        } else {
            out.push_back(merge_value(b[i], v[i]));
        }
    }
    return out;
}

json::value merge_value(const json::value& b, const json::value& v) {
    if (b.is_object() && v.is_object()) return ContentLoader::merge_variant(b.get_object(), v.get_object());
    if (b.is_array() && v.is_array()) return merge_list(b.get_array(), v.get_array());
    if (v.is_string() && v.get_string().empty()) return b;
    return v;
}

}  // namespace

json::object ContentLoader::merge_variant(const json::object& base, const json::object& variant) {
    json::object out = base;
    for (const auto& kv : variant) {
        auto* existing = out.if_contains(kv.key());
        if (!existing) {
            out[kv.key()] = kv.value();
        } else {
            *existing = merge_value(*existing, kv.value());
        }
    }
    return out;
}

// ---------------------------------------------------------------- hot reload

void ContentLoader::process_frame(double delta_s) {
    _accumulator += delta_s;
    if (_accumulator < RELOAD_INTERVAL_S) return;
    _accumulator = 0.0;
    check_for_changes();
}

bool ContentLoader::check_for_changes() {
    bool changed = false;
    auto sweep = [&](QHash<QString, Entry>& table) {
        for (auto it = table.begin(); it != table.end();) {
            if (it->mtime != 0) {
                const qint64 now = file_time(it->depends_on);
                if (now != 0 && now > it->mtime) {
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
    for (auto& e : _files) e.mtime = 0;
    for (auto& e : _merged) e.mtime = 0;
    emit content_changed();
    return true;
}

void ContentLoader::clear_cache() {
    _files.clear();
    _merged.clear();
    emit content_changed();
}

// ---------------------------------------------------------------- named loaders

json::object ContentLoader::load_character(const QString& character_id, const QString& protagonist) {
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    const QString rel = QStringLiteral("characters/") + character_id.trimmed() + QStringLiteral(".json");
    json::object found = load_json(rel, p, false);
    if (found.empty() && !p.isEmpty()) found = load_json(rel, QString(), false);
    return found;
}

json::object ContentLoader::load_dialogue(const QString& dialogue_id, const QString& protagonist) {
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    return load_json(dialogue_id.trimmed() + QStringLiteral(".json"), p, true);
}

json::object ContentLoader::load_vn(const QString& scene_id, const QString& protagonist) {
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    const QString id = scene_id.trimmed();
    json::object found = load_json(QStringLiteral("vn/") + id + QStringLiteral(".json"), p, false);
    if (found.empty() && id.contains(QChar(u'/'))) found = load_json(id + QStringLiteral(".json"), p, false);
    if (!found.empty() && rec::text(found, "id").isEmpty()) {
        QString last = id.section(QChar(u'/'), -1);
        if (last.endsWith(QLatin1String(".json"))) last.chop(5);
        found["id"] = rec::str(last);
    }
    return found;
}

json::object ContentLoader::load_social_account(const QString& account_id, const QString& protagonist) {
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    const QString rel = QStringLiteral("social/accounts/") + account_id.trimmed() + QStringLiteral(".json");
    json::object found = load_json(rel, p, true);
    if (found.empty()) found = load_json(rel, QString(), true);
    return found;  // a value: callers may change it freely
}

json::object ContentLoader::load_global_content(const QString& content_id, const QString& protagonist) {
    const QString id = content_id.trimmed();
    if (!protagonist.isEmpty() && id == QLatin1String("forums")) {
        json::object own = load_json(QStringLiteral("forums/forums.json"), protagonist, true);
        if (!own.empty()) return own;
    }
    return load_json(QStringLiteral("global/") + id + QStringLiteral(".json"), QString(), true);
}

json::object ContentLoader::load_spy_dialogue(const QString& character_id, const QString& file_id) {
    return load_json(QStringLiteral("povs/spy/") + character_id.trimmed() + QStringLiteral("/chats/") + file_id.trimmed() +
                         QStringLiteral(".json"),
                     QString(), true);
}

json::object ContentLoader::load_config(const QString& config_id) {
    return load_json(QStringLiteral("config/") + config_id.trimmed() + QStringLiteral(".json"), QString(), true);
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
    for (const auto& e : rec::array(layouts, "layouts")) {
        if (!e.is_object()) continue;
        const json::value* id = rec::find(e.get_object(), "id");
        if (id && rec::text_of(*id) == layout_id) return e.get_object();
    }
    return {};
}

json::object ContentLoader::load_routes(const QString& protagonist) {
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    const json::object file = load_json(QStringLiteral("config/routes_") + p + QStringLiteral(".json"));
    return rec::object(file, "routes");
}

// ---------------------------------------------------------------- per-layer files

bool ContentLoader::layer_file_exists(const QString& relative, const QString& layer) const {
    return !try_path(kData + layer + QChar(u'/') + relative).isEmpty();
}

json::object ContentLoader::layer_read(const QString& relative, const QString& layer) {
    const QString r = clean_relative(relative);
    if (!SafePath::is_safe_relative(r)) {
        qWarning("ContentLoader: unsafe content path refused: %s", qUtf8Printable(relative));
        return json::object{{"protagonist_id", ""}, {"messages", json::array()}};
    }
    const QString path = try_path(kData + layer + QChar(u'/') + r);
    if (path.isEmpty()) return json::object{{"protagonist_id", ""}, {"messages", json::array()}};
    const json::object* rec = read_file(path);
    return rec ? *rec : json::object();
}

json::object ContentLoader::load_asset_manifest_tier(const QString& layer) {
    return layer_read(QStringLiteral("config/asset_manifest.json"), layer);
}

json::object ContentLoader::load_asset_manifest() {
    json::object merged = rec::object(load_asset_manifest_tier(QLatin1String(BASE_LAYER)), "assets");
    const json::object upper = load_asset_manifest_tier(QLatin1String(UPPER_LAYER));
    for (const auto& kv : rec::object(upper, "assets")) merged[kv.key()] = kv.value();
    return merged;
}

json::object ContentLoader::load_email_for_pov(const QString& protagonist) {
    const QString p = protagonist.trimmed();
    if (!p.isEmpty() && !SafePath::is_safe_id(p)) {
        qWarning("ContentLoader: unsafe content path refused: %s", qUtf8Printable(p));
        return json::object{{"protagonist_id", ""}, {"messages", json::array()}};
    }
    auto inbox_of = [&](const QString& layer) {
        const QString own = QStringLiteral("povs/") + p + QStringLiteral("/email/") + p + QStringLiteral(".json");
        const QString rel = layer_file_exists(own, layer) ? own : QStringLiteral("email/") + p + QStringLiteral(".json");
        return layer_read(rel, layer);
    };
    const json::object b = inbox_of(QLatin1String(BASE_LAYER));
    const json::object u = inbox_of(QLatin1String(UPPER_LAYER));
    json::object result = b;
    if (u.empty()) return result;

    json::array messages;
    QHash<QString, size_t> position;
    for (const json::object* layer : {&b, &u}) {
        for (const auto& m : rec::array(*layer, "messages")) {
            if (!m.is_object()) continue;
            const json::value* idv = rec::find(m.get_object(), "id");
            const QString id = idv ? rec::text_of(*idv) : QString();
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
    result["messages"] = std::move(messages);
    QString pid = rec::text(b, "protagonist_id");
    if (pid.isEmpty()) pid = rec::text(u, "protagonist_id");
    result["protagonist_id"] = rec::str(pid);
    return result;
}

json::object ContentLoader::load_email_inbox() {
    QString p = current_protagonist();
    if (p.isEmpty()) p = rec::text(load_protagonists(), "default_protagonist", QStringLiteral("deda"));
    return load_email_for_pov(p);
}

json::object ContentLoader::load_email_senders() {
    json::object merged = rec::object(layer_read(QStringLiteral("email/senders.json"), QLatin1String(BASE_LAYER)), "senders");
    const json::object upper = layer_read(QStringLiteral("email/senders.json"), QLatin1String(UPPER_LAYER));
    for (const auto& kv : rec::object(upper, "senders")) merged[kv.key()] = kv.value();
    return merged;
}

json::object ContentLoader::load_spy_locations() {
    const json::object b = layer_read(QStringLiteral("spy/locations.json"), QLatin1String(BASE_LAYER));
    const json::object u = layer_read(QStringLiteral("spy/locations.json"), QLatin1String(UPPER_LAYER));
    if (u.empty()) return b;
    const qint64 version = std::max(rec::integer(b, "version", 1), rec::integer(u, "version", 1));
    json::array locations;
    QSet<QString> seen;
    for (const json::object* layer : {&b, &u}) {
        for (const auto& loc : rec::array(*layer, "locations")) {
            if (!loc.is_object()) continue;
            const json::value* idv = rec::find(loc.get_object(), "id");
            const QString id = idv ? rec::text_of(*idv) : QString();
            if (id.isEmpty() || seen.contains(id)) continue;
            seen.insert(id);
            locations.push_back(loc);
        }
    }
    return json::object{{"version", version}, {"locations", std::move(locations)}};
}

// ---------------------------------------------------------------- scans

void ContentLoader::scan_folder(const QString& folder, QStringList& out) const {
    QDir dir(folder);
    if (!dir.exists()) return;
    const auto entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const auto& info : entries) {
        const QString name = info.fileName();
        if (!name.endsWith(QLatin1String(".json"))) continue;
        const QString stem = name.left(name.size() - 5);
        if (!out.contains(stem)) out << stem;
    }
}

QStringList ContentLoader::list_dialogue_ids(const QString& protagonist, const QString& sub_folder) {
    const QString p = protagonist.trimmed();
    if (p.isEmpty() || !SafePath::is_safe_id(p) || !SafePath::is_safe_relative(sub_folder)) return {};
    QStringList names;
    for (const char* layer : {BASE_LAYER, UPPER_LAYER}) {
        const QString rel = kData + QLatin1String(layer) + QStringLiteral("/povs/") + p + QChar(u'/') + sub_folder;
        scan_folder(_packaged_root + QChar(u'/') + rel, names);
        scan_folder(_user_root + QChar(u'/') + rel, names);
    }
    QStringList out;
    for (const auto& n : names) {
        if (!is_variant_name(n)) out << n;
    }
    return out;
}

QStringList ContentLoader::list_vn_ids(const QString& protagonist) {
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    return list_dialogue_ids(p, QStringLiteral("vn"));
}

QStringList ContentLoader::list_characters() {
    const QString p = current_protagonist();
    const bool with_pov = !p.isEmpty() && SafePath::is_safe_id(p);
    QStringList names;
    for (const char* layer : {BASE_LAYER, UPPER_LAYER}) {
        const QString shared = kData + QLatin1String(layer) + QStringLiteral("/characters");
        scan_folder(_user_root + QChar(u'/') + shared, names);
        scan_folder(_packaged_root + QChar(u'/') + shared, names);
        if (with_pov) {
            const QString own = kData + QLatin1String(layer) + QStringLiteral("/povs/") + p + QStringLiteral("/characters");
            scan_folder(_user_root + QChar(u'/') + own, names);
            scan_folder(_packaged_root + QChar(u'/') + own, names);
        }
    }
    QStringList out;
    for (const auto& n : names) {
        if (!is_variant_name(n)) out << n;
    }
    return out;
}

QStringList ContentLoader::list_social_accounts_for_pov(const QString& protagonist) {
    const QString p = protagonist.isEmpty() ? current_protagonist() : protagonist;
    const bool with_pov = !p.isEmpty() && SafePath::is_safe_id(p);
    QStringList names;
    for (const char* layer : {BASE_LAYER, UPPER_LAYER}) {
        const QString root = kData + QLatin1String(layer) + QChar(u'/');
        if (with_pov) {
            const QString own = root + QStringLiteral("povs/") + p + QStringLiteral("/social/accounts");
            scan_folder(_user_root + QChar(u'/') + own, names);
            scan_folder(_packaged_root + QChar(u'/') + own, names);
        }
        scan_folder(_user_root + QChar(u'/') + root + QStringLiteral("social/accounts"), names);
        scan_folder(_packaged_root + QChar(u'/') + root + QStringLiteral("social/accounts"), names);
    }
    // Each base account once, in order of first sighting (a variant file names its base).
    const QStringList variants = variant_languages();
    QStringList bases;
    for (const auto& n : names) {
        QString base = n;
        for (const auto& code : variants) {
            if (n.endsWith(QChar(u'_') + code)) {
                base = n.left(n.size() - code.size() - 1);
                break;
            }
        }
        if (!bases.contains(base)) bases << base;
    }
    QStringList out;
    for (const auto& base : bases) {
        const json::object account = load_social_account(base, p);
        if (account.empty()) continue;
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
    QString layer_rel = kData + QLatin1String(UPPER_LAYER) + QChar(u'/');
    if (!p.isEmpty()) layer_rel += QStringLiteral("povs/") + p + QChar(u'/');
    layer_rel += r;
    const QString target = (SafePath::is_safe_relative(r) && (p.isEmpty() || SafePath::is_safe_id(p)))
                               ? SafePath::join(_user_root, layer_rel)
                               : QString();
    const std::string text = rec::write(data);
    if (target.isEmpty() || !AtomicFile::write(target, QByteArray(text.data(), qsizetype(text.size())))) {
        qWarning("ContentLoader: cannot write: %s", qUtf8Printable(_user_root + QChar(u'/') + layer_rel));
        return false;
    }
    const QString resolved = resolve_path(r, p, false);
    _files.remove(resolved);
    for (auto it = _merged.begin(); it != _merged.end();) {
        if (it->depends_on == resolved) it = _merged.erase(it);
        else ++it;
    }
    emit content_changed();
    return true;
}

QStringList ContentLoader::list_user_overrides(const QString& sub_path) {
    QString sub = sub_path;
    while (sub.endsWith(QChar(u'/'))) sub.chop(1);
    const QString folder = sub.isEmpty() ? _user_root : SafePath::join(_user_root, sub);
    QStringList out;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return out;
    // Depth first, descending into each sub-folder where it is met.
    std::function<void(const QString&, const QString&)> walk = [&](const QString& abs, const QString& rel) {
        QDir dir(abs);
        const auto entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const auto& info : entries) {
            const QString child_rel = rel + QChar(u'/') + info.fileName();
            if (info.isDir()) walk(info.absoluteFilePath(), child_rel);
            else if (info.fileName().endsWith(QLatin1String(".json"))) out << child_rel;
        }
    };
    walk(folder, sub);
    return out;
}

bool ContentLoader::export_override_to_project(const QString& relative) {
    const QString r = relative.trimmed();
    const QString user = SafePath::join(_user_root, r);
    if (user.isEmpty() || !QFileInfo(user).isFile()) {
        qWarning("ContentLoader: no override to export: %s", qUtf8Printable(relative));
        return false;
    }
    const QString packaged = SafePath::join(_packaged_root, r);
    QFile source(user);
    if (!source.open(QIODevice::ReadOnly)) {
        qWarning("ContentLoader: export failed: %s (error %d)", qUtf8Printable(relative), int(source.error()));
        return false;
    }
    const QByteArray bytes = source.readAll();
    QString error;
    if (!AtomicFile::write(packaged, bytes, &error)) {
        qWarning("ContentLoader: export failed: %s (error %d)", qUtf8Printable(relative), int(QFileDevice::WriteError));
        return false;
    }
    return true;
}

bool ContentLoader::delete_override(const QString& relative) {
    const QString user = SafePath::join(_user_root, relative.trimmed());
    if (user.isEmpty() || !QFileInfo(user).isFile()) return false;
    QFile file(user);
    if (!file.remove()) {
        qWarning("ContentLoader: delete failed: %s (error %d)", qUtf8Printable(relative), int(file.error()));
        return false;
    }
    _files.remove(user);
    for (auto it = _merged.begin(); it != _merged.end();) {
        if (it->depends_on == user) it = _merged.erase(it);
        else ++it;
    }
    emit content_changed();
    return true;
}
