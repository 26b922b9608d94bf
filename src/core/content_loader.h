#pragma once

#include "platform/json_record.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

// Reads the story content: JSON files in two layers (data/premium above data/free), each with
// shared files and per-protagonist folders under povs/, every path first looked up in the
// per-user override folder. Records are cached per file (and per language for merged
// language variants) and handed out as values (copies) or as read-only shared handles. Ids and
// paths that would leave the content folders are refused with a warning and count as not
// found. Every 2.0 s the cached files' modification times are compared and content_changed
// is emitted when one changed.
class ContentLoader : public QObject {
    Q_OBJECT
public:
    static constexpr double RELOAD_INTERVAL_S = 2.0;
    static constexpr const char* UPPER_LAYER = "premium";
    static constexpr const char* BASE_LAYER = "free";

    // packaged_root and user_root each hold a data/ folder.
    ContentLoader(const QString& packaged_root, const QString& user_root, QObject* parent = nullptr);

    // Subscribes the hot reload to the clock's frames.
    void start();

    const QString& packaged_root() const { return _packaged_root; }
    const QString& user_root() const { return _user_root; }

    // ---- resolution and reading ----
    QString resolve_path(const QString& relative, const QString& protagonist = {}, bool warn_if_missing = true);
    json::object load_json(const QString& relative, const QString& protagonist = {}, bool warn_if_missing = true);

    // The same records without a copy, for callers that only read them: a read-only handle
    // (never null; an empty record when nothing loads) that stays valid after the cache drops
    // or reloads the entry. load_json and load_dialogue return copies of these.
    using SharedRecord = std::shared_ptr<const json::object>;
    SharedRecord load_json_shared(const QString& relative, const QString& protagonist = {}, bool warn_if_missing = true);
    SharedRecord load_dialogue_shared(const QString& dialogue_id, const QString& protagonist = {});

    // ---- loaders of named files (protagonist "" means the current protagonist) ----
    json::object load_character(const QString& character_id, const QString& protagonist = {});
    json::object load_dialogue(const QString& dialogue_id, const QString& protagonist = {});
    json::object load_vn(const QString& scene_id, const QString& protagonist = {});
    json::object load_social_account(const QString& account_id, const QString& protagonist = {});
    // With a protagonist and the id "forums", that protagonist's forums/forums.json when not
    // empty; otherwise global/<id>.json. No protagonist default here: "" means none.
    json::object load_global_content(const QString& content_id, const QString& protagonist = {});
    json::object load_spy_dialogue(const QString& character_id, const QString& file_id);
    json::object load_config(const QString& config_id);
    json::object load_protagonists();
    json::object load_home_apps();
    json::object load_ui_icons();
    json::object load_bar_layouts();
    json::object load_gallery();
    json::object load_gallery_sources();
    json::object load_tag_registry();
    json::object get_bar_layout(const QString& layout_id);
    json::object load_routes(const QString& protagonist = {});

    // ---- per-layer files, merged ----
    json::object load_asset_manifest_tier(const QString& layer);
    // Asset id to manifest entry: base layer first, upper-layer entries replace whole.
    json::object load_asset_manifest();
    json::object load_email_for_pov(const QString& protagonist);
    json::object load_email_inbox();
    json::object load_email_senders();
    json::object load_spy_locations();

    // ---- scans ----
    QStringList list_dialogue_ids(const QString& protagonist, const QString& sub_folder = QStringLiteral("chats"));
    QStringList list_vn_ids(const QString& protagonist = {});
    QStringList list_characters();
    QStringList list_social_accounts_for_pov(const QString& protagonist = {});
    QStringList list_social_accounts();

    // ---- maintenance for content tools ----
    void clear_cache();
    bool save_json(const QString& relative, const json::object& data, const QString& protagonist = {});
    QStringList list_user_overrides(const QString& sub_path = QStringLiteral("data/"));
    bool export_override_to_project(const QString& relative);
    bool delete_override(const QString& relative);

    // The hot-reload step, called once per frame; check_for_changes() runs the 2.0 s check now.
    void process_frame(double delta_s);
    bool check_for_changes();

    // Whether a relative path takes language variants (".json", not config/ or characters/).
    static bool takes_variants(const QString& relative);
    // The variant merge of v over a copy of base.
    static json::object merge_variant(const json::object& base, const json::object& variant);

    // The social content rules decide whether an account is visible for a protagonist; until
    // they register their test every loaded account is listed.
    using AccountFilter = std::function<bool(const json::object& account, const QString& protagonist)>;
    void set_account_filter(AccountFilter filter) { _account_filter = std::move(filter); }

signals:
    void content_changed();

private:
    // A parsed record in an arena of its own: parsing, merging and dropping it cost a few
    // block allocations instead of one per value. The record is destroyed before its arena.
    struct Parsed {
        std::unique_ptr<json::monotonic_resource> arena;
        json::object record;
    };
    // A parsed file, or a base record with its language variant merged over it.
    // Handles given out by the shared loaders keep the parsed record alive after the entry goes.
    struct Entry {
        Entry(Parsed&& parsed, QString file, qint64 time)
            : data(std::make_shared<const Parsed>(std::move(parsed))), depends_on(std::move(file)), mtime(time) {}
        const json::object& record() const { return data->record; }
        std::shared_ptr<const Parsed> data;
        QString depends_on;  // the file whose time is remembered
        QString variant;     // merged entries: the variant file merged in, if any
        size_t bytes = 0;    // file entries: the size of the text parsed
        qint64 mtime = 0;    // whole seconds; 0 once forgotten
    };

    QString current_protagonist() const;
    QString current_language() const;
    QString source_language() const;
    QStringList variant_languages() const;
    bool is_variant_name(const QString& name) const;
    // The language code whose variant suffix ("_" + code) the name carries, or "".
    QString variant_language_of(const QString& name) const;

    QString clean_relative(const QString& relative) const;
    QString try_path(const QString& layer_relative) const;
    // Reads and parses one file (with its warnings) without touching the cache.
    std::optional<Parsed> parse_file(const QString& path, qint64* mtime, size_t* size);
    // The file entry of a path while its file is unchanged, else null (a stale entry is dropped).
    const Entry* cached_file(const QString& path);
    const Entry* read_file(const QString& path);
    const Entry* read_merged(const QString& base_path, const QString& relative, const QString& protagonist,
                             const QString& lang);
    static SharedRecord shared_of(const Entry* entry);
    json::object layer_read(const QString& relative, const QString& layer);
    bool layer_file_exists(const QString& relative, const QString& layer) const;
    void scan_folder(const QString& folder, QStringList& out, QSet<QString>& seen) const;
    QStringList without_variants(const QStringList& names) const;
    void forget_file(const QString& path);
    static qint64 file_time(const QString& path);

    QString _packaged_root;
    QString _user_root;
    // The roots with their links followed, found on first use (a root may be made later).
    mutable QString _canonical_packaged_root;
    mutable QString _canonical_user_root;
    std::unordered_map<QString, Entry> _files;   // key: resolved path
    std::unordered_map<QString, Entry> _merged;  // key: resolved base path + "\n" + language
    double _accumulator = 0.0;
    AccountFilter _account_filter;
};
