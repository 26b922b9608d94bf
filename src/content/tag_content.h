#pragma once

#include "platform/json_record.h"

#include <QString>

// The tag registry (config/tag_registry.json: {"tags": {key: entry}}): each tag's label per
// language and its flags. A key is "content:" or "asset:" followed by the tag id (a tag of
// that context) or the bare tag id (an entry for every context).
class TagContent {
public:
    static constexpr const char* CONTENT = "content";
    static constexpr const char* ASSET = "asset";
    static constexpr const char* REGISTRY_FILE = "config/tag_registry.json";

    // The registry's tags object; {} without the file or the key. Entries that are not
    // records are left out (with one warning per load of the file).
    static json::object registry_tags();
    // context + ":" + tag id.
    static QString key(const QString& context, const QString& tag_id);
    // The context key when registered, else the bare id when registered, else "".
    static QString resolve_key(const QString& context, const QString& tag_id);
    // The entry of the resolved key, {} when there is none.
    static json::object tag_meta(const QString& context, const QString& tag_id);
    static bool is_registered(const QString& context, const QString& tag_id);
    // labels[current language], else labels[source language] when the two differ (each
    // trimmed and non-empty), else the entry's label, else the tag id; "" for an empty id.
    static QString tag_label(const QString& context, const QString& tag_id);
};
