/*
 * Builds, repairs and synchronises the JSON record of one protagonist's story state. Fresh records
 * are written whole, while existing ones have their gaps filled field by field and are then
 * mirrored. Mirroring copies gallery marks between flat variables with prefixed keys and the maps
 * of the persistent part; it adds or overwrites entries but never erases one. The repairs run
 * before the mirroring takes references, because adding a field to a record can move the others.
 */
#include "core/protagonist_data.h"

namespace {

// The size is compared first, so the view built over the prefix length never reaches past the end
// of a short key.
bool starts_with(json::string_view key, std::string_view prefix) {
    return key.size() >= prefix.size() && std::string_view(key.data(), prefix.size()) == prefix;
}

// Only a JSON true counts; a number 1 or the text "true" does not.
bool is_true(const json::value& v) { return v.is_bool() && v.get_bool(); }

std::string trimmed_text(const json::value& v) { return rec::str(rec::text_of(v)); }

}  // namespace

// Indexing inserts a null under a missing key, so missing and wrong-kind values take the same
// path. The returned reference holds only until obj itself gains another key.
json::object& ProtagonistData::ensure_object(json::object& obj, std::string_view key) {
    json::value& v = obj[json::string_view(key.data(), key.size())];
    if (!v.is_object()) v = json::object();
    return v.get_object();
}

json::array& ProtagonistData::ensure_array(json::object& obj, std::string_view key) {
    json::value& v = obj[json::string_view(key.data(), key.size())];
    if (!v.is_array()) v = json::array();
    return v.get_array();
}

// The order of these insertions is the order of the fields in the save file; keep it the same as
// in migrate().
json::object ProtagonistData::make_default() {
    json::object variables;
    variables["social_following"] = json::array{"vivav_rerera", "zozeda_dev"};
    variables["social_saved_posts"] = json::array();
    variables["social_viewed_stories"] = json::array();
    variables["social_post_liked"] = json::object();
    variables["social_post_saved"] = json::object();

    json::object persistent;
    persistent[GALLERY_UNLOCKED] = json::object();
    persistent[GALLERY_COLLECTED] = json::object();
    persistent[GALLERY_SOURCES] = json::object();
    persistent[TIMELINE_DISCOVERED] = json::object();

    json::object r;
    r[CURRENT_DIALOGUE_ID] = "";
    r[COMPLETED_NODES] = json::object();
    r[DIALOGUE_SESSIONS] = json::object();
    r[VARIABLES] = std::move(variables);
    r[CHECKPOINTS] = json::array();
    r[GLOBAL_OFFSETS] = json::object();
    r[NARRATIVE_DAY] = 0;
    r[GAME_TIME] = "08:00";
    r[CHOICES_TAKEN] = json::object();
    r[HISTORY] = json::array();
    r[HISTORY_SEQ] = 0;
    r[PERSISTENT] = std::move(persistent);
    return r;
}

// A value that is not a map is lost and replaced, while a map keeps its entries and only gains the
// inner maps it lacks.
json::object& ProtagonistData::persistent(json::object& record) {
    json::value& p = record[PERSISTENT];
    if (!p.is_object()) {
        json::object fresh;
        fresh[GALLERY_UNLOCKED] = json::object();
        p = std::move(fresh);
    }
    json::object& obj = p.get_object();
    ensure_object(obj, GALLERY_UNLOCKED);
    ensure_object(obj, GALLERY_COLLECTED);
    ensure_object(obj, GALLERY_SOURCES);
    ensure_object(obj, TIMELINE_DISCOVERED);
    return obj;
}

// Maps and lists are checked by kind, but the plain fields only by presence: a narrative_day that
// exists is left as it is, whatever its type.
void ProtagonistData::migrate(json::object& record) {
    // Fields in record order, so that fields added to a damaged record follow that order.
    if (!record.if_contains(CURRENT_DIALOGUE_ID)) record[CURRENT_DIALOGUE_ID] = "";
    ensure_object(record, COMPLETED_NODES);
    ensure_object(record, DIALOGUE_SESSIONS);
    ensure_object(record, VARIABLES);
    ensure_array(record, CHECKPOINTS);
    ensure_object(record, GLOBAL_OFFSETS);
    if (!record.if_contains(NARRATIVE_DAY)) record[NARRATIVE_DAY] = 0;
    if (!record.if_contains(GAME_TIME)) record[GAME_TIME] = "08:00";
    ensure_object(record, CHOICES_TAKEN);
    ensure_array(record, HISTORY);
    if (!record.if_contains(HISTORY_SEQ)) record[HISTORY_SEQ] = 0;
    persistent(record);

    // The order decides conflicts. If the variable gallery_source:img1 says "a" and the persistent
    // map says "b" for img1, the first call stores "a" and the second writes "a" back, so the
    // variable wins.
    mirror_variables_to_persistent(record);
    mirror_persistent_to_variables(record);
}

void ProtagonistData::mirror_variables_to_persistent(json::object& record) {
    ensure_object(record, VARIABLES);
    persistent(record);
    // Both fields exist now: the references below stay valid.
    json::object& p = record[PERSISTENT].get_object();
    const json::object& vars = record[VARIABLES].get_object();
    json::object& unlocked = p[GALLERY_UNLOCKED].get_object();
    json::object& collected = p[GALLERY_COLLECTED].get_object();
    json::object& sources = p[GALLERY_SOURCES].get_object();
    const std::string_view pu = KEY_GALLERY_UNLOCKED;
    const std::string_view pc = KEY_GALLERY_COLLECTED;
    const std::string_view ps = KEY_GALLERY_SOURCE;
    // The rest of the key after the prefix names the asset: "gallery_unlocked:beach" set to true
    // marks "beach". A false variable does not clear an existing mark, and within migrate() the
    // second mirror then turns that variable true again.
    for (const auto& kv : vars) {
        const json::string_view key = kv.key();
        if (starts_with(key, pu)) {
            if (is_true(kv.value())) unlocked[key.substr(pu.size())] = true;
        } else if (starts_with(key, pc)) {
            if (is_true(kv.value())) collected[key.substr(pc.size())] = true;
        } else if (starts_with(key, ps)) {
            const json::string_view asset = key.substr(ps.size());
            const std::string text = trimmed_text(kv.value());
            // A source needs both an asset name and a text, so an empty variable cannot wipe a
            // stored source.
            if (!asset.empty() && !text.empty()) sources[asset] = text;
        }
    }
}

void ProtagonistData::mirror_persistent_to_variables(json::object& record) {
    ensure_object(record, VARIABLES);
    persistent(record);
    json::object& p = record[PERSISTENT].get_object();
    json::object& vars = record[VARIABLES].get_object();
    const std::string pu = KEY_GALLERY_UNLOCKED;
    const std::string pc = KEY_GALLERY_COLLECTED;
    const std::string ps = KEY_GALLERY_SOURCE;
    // Adding to vars while looping is fine here, because the loops walk the persistent maps, which
    // are separate objects that do not change.
    for (const auto& kv : p[GALLERY_UNLOCKED].get_object()) {
        if (is_true(kv.value())) vars[pu + std::string(kv.key())] = true;
    }
    for (const auto& kv : p[GALLERY_COLLECTED].get_object()) {
        if (is_true(kv.value())) vars[pc + std::string(kv.key())] = true;
    }
    for (const auto& kv : p[GALLERY_SOURCES].get_object()) {
        const std::string text = trimmed_text(kv.value());
        if (!text.empty()) vars[ps + std::string(kv.key())] = text;
    }
}
