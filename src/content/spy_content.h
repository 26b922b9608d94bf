#pragma once

#include "core/spy_storage_id.h"
#include "platform/json_record.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One intercept file of the catalogue.
struct SpyCatalogueEntry {
    QString target;      // the watched character (subject) id
    QString file_id;
    QString storage_id;  // "spy:" + target + ":" + file id
    json::object data;   // the loaded chat file
};

// One row of the spy lists.
struct SpyIntercept {
    QString target;
    QString file_id;
    QString storage_id;
    QString title;
    QString preview;
    QString sender_id;
    QString sender_name;
    QString avatar_path;
    QStringList characters;
    json::object data;
};

struct SpySubject {
    QString id;
    QString name;
    QString avatar_path;
    QString location;
};

struct SpyDashboardStats {
    int intercept_count = 0;  // available intercepts, archived or not
    int active_count = 0;     // available, not archived
    int archived_count = 0;   // available and archived
    QList<SpySubject> subjects;
};

// The spy app's content: the catalogue of intercepted chats (files under
// povs/spy/<subject>/chats/ of each layer), their availability, archive and location state
// (story variables of the current protagonist) and the dashboard. The catalogue is cached in
// the current engine until the content or the language changes. The storage ids are the
// story state's own (SpyStorageId).
class SpyContent : public SpyStorageId {
public:

    static bool is_app_unlocked();
    static bool is_subject_unlocked(const QString& target);
    static bool is_intercept_unlocked(const QString& target, const json::object& data);
    static bool is_archived(const QString& storage_id);
    static void mark_archived(const QString& storage_id);

    static void set_subject_location(const QString& target, const QString& location_id);
    static QString get_subject_location_id(const QString& target);
    static void apply_location_from_node(const QString& target, const json::object& node);
    static json::object load_locations_catalog();
    static QString get_location_label(const QString& location_id);
    static QString get_subject_location_display(const QString& target);

    static QString find_entry_node(const json::object& nodes);
    static QString first_sender(const json::object& data);
    static QString preview_text(const json::object& data);

    // The cached catalogue, sorted by subject id then file id. The reference stays valid
    // until the next content or language change.
    static const std::vector<SpyCatalogueEntry>& scan_intercepts();
    static QList<SpyIntercept> visible_intercepts(bool archived_only);
    static SpyDashboardStats dashboard_stats();
    static bool has_any_visible_content();

    // "vivav_rerera" -> "Vivav Rerera", "deda" -> "Deda", "camelCase" -> "Camel Case".
    static QString readable_id(const QString& id);
    // Whether a file stem is a language variant (stem + "_" + a supported code other than
    // the source language).
    static bool is_variant_stem(const QString& stem);
};
