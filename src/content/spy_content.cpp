/*
 * Finds the spy chat files under each content layer's povs/spy folder and turns them into the
 * intercept lists, dashboard figures and subject locations of the spy screens. scan_intercepts
 * walks the folders once and keeps the parsed files in a catalogue until content or language
 * changes. Unlock, archive and location state is not cached: it is read from story variables on
 * each call, so a flag change shows without a rescan. visible_intercepts, dashboard_stats and
 * has_any_visible_content therefore filter the same catalogue through is_intercept_unlocked each
 * time they run.
 */
#include "content/spy_content.h"

#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "core/story_context.h"
#include "platform/platform_context.h"
#include "platform/safe_path.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// The catalogue of the current engine; emptied on every content or language change, since
// it holds chat files merged with the language variant of the moment.
class SpyCatalogue : public QObject {
public:
    explicit SpyCatalogue(QObject* parent) : QObject(parent) {
        if (ContentLoader* loader = StoryContext::content_loader()) {
            // Passing this as the context object makes Qt drop the connection when the catalogue
            // is destroyed, so the lambda cannot run on a dead object.
            connect(loader, &ContentLoader::content_changed, this, [this] { invalidate(); });
        }
        if (I18n* i18n = StoryContext::i18n()) {
            connect(i18n, &I18n::language_changed, this, [this] { invalidate(); });
        }
    }
    // Destroys the entries, so a reference obtained from scan_intercepts must not be kept across a
    // content or language change.
    void invalidate() {
        entries.clear();
        valid = false;
    }
    std::vector<SpyCatalogueEntry> entries;
    // Separate from entries being empty, because a scan that finds no chat is also a finished
    // result and must not be repeated on each call.
    bool valid = false;
};

SpyCatalogue* catalogue() { return PlatformContext::attachment<SpyCatalogue>("SpyCatalogue"); }

// Accepts a JSON boolean true and nothing else: a variable holding the number 1 or the string
// "true" counts as false, as does a missing GameState.
bool exactly_true(const QString& key) {
    GameState* gs = StoryContext::game_state();
    if (!gs) return false;
    const json::value v = gs->get_variable(key);
    return v.is_bool() && v.get_bool();
}

QString value_text(const json::object& obj, std::string_view key) {
    const json::value* v = rec::find(obj, key);
    return v ? rec::text_of(*v) : QString();
}

// The node's references for the entry rule: next (any type), true_next / false_next of
// condition nodes, next of each option of choice nodes.
void collect_references(const json::object& node, QStringList& out) {
    // A null or empty link marks the end of a conversation, not a reference, so it is left out.
    auto add = [&out](const json::value* v) {
        if (!v || v->is_null()) return;
        const QString id = rec::text_of(*v);
        if (!id.isEmpty()) out << id;
    };
    add(rec::find(node, "next"));
    const QString type = rec::text(node, "type");
    if (type == QLatin1String("condition")) {
        add(rec::find(node, "true_next"));
        add(rec::find(node, "false_next"));
    } else if (type == QLatin1String("choice")) {
        for (const auto& option : rec::array(node, "options")) {
            if (option.is_object()) add(rec::find(option.get_object(), "next"));
        }
    }
}

// The entry node's record of a chat file, or null.
const json::object* entry_node(const json::object& data) {
    const json::object& nodes = rec::object(data, "nodes");
    const QString id = SpyContent::find_entry_node(nodes);
    if (id.isEmpty()) return nullptr;
    const json::value* node = rec::find(nodes, rec::str(id));
    // The entry rule looks at keys, so the id it picks can belong to a value that is not an
    // object; that gives null here.
    return node && node->is_object() ? &node->get_object() : nullptr;
}

// The first message of the entry node: the node itself for a message, the first message
// record of a group; null otherwise.
const json::object* first_message(const json::object& data) {
    const json::object* node = entry_node(data);
    if (!node) return nullptr;
    const json::value* type = rec::find(*node, "type");
    if (!type || !type->is_string()) return nullptr;
    if (type->get_string() == "message") return node;
    if (type->get_string() == "group") {
        // Looks at the front element alone: if that is not an object the result is null, even when
        // a later element is a proper message.
        const json::array& messages = rec::array(*node, "messages");
        if (!messages.empty() && messages.front().is_object()) return &messages.front().get_object();
    }
    return nullptr;
}

// Compares the encoded strings, so the order is case-sensitive and independent of the locale:
// "Zed" comes before "adam".
bool code_order(const QString& a, const QString& b) { return rec::str(a) < rec::str(b); }

SpyIntercept to_intercept(const SpyCatalogueEntry& entry) {
    SpyIntercept row;
    row.target = entry.target;
    row.file_id = entry.file_id;
    row.storage_id = entry.storage_id;
    const json::object& meta = rec::object(entry.data, "meta");
    const json::value* title = rec::find(meta, "title");
    // The file id stands in when the title key is absent; a title that is present but empty stays
    // empty.
    row.title = title ? rec::text_of(*title) : entry.file_id;
    row.preview = SpyContent::preview_text(entry.data);
    row.sender_id = SpyContent::first_sender(entry.data);
    if (!row.sender_id.isEmpty()) {
        ContentLoader* loader = StoryContext::content_loader();
        const json::object character = loader ? loader->load_character(row.sender_id) : json::object();
        row.sender_name = rec::text(character, "display_name");
        row.avatar_path = rec::text(character, "avatar");
    }
    // Covers a sender without a character record or display name. With no sender at all,
    // readable_id of "" gives "", so the name stays empty.
    if (row.sender_name.isEmpty()) row.sender_name = SpyContent::readable_id(row.sender_id);
    const json::value* characters = rec::find(meta, "characters");
    if (characters && characters->is_array() && !characters->get_array().empty()) {
        row.characters = rec::text_list(*characters);
    } else {
        row.characters = QStringList{entry.target};
    }
    // The row takes its own copy, since the catalogue entry disappears at the next invalidation.
    row.data = entry.data;
    return row;
}

}  // namespace

// ---------------------------------------------------------------- ids

bool SpyContent::is_variant_stem(const QString& stem) {
    I18n* i18n = StoryContext::i18n();
    const QStringList codes = i18n ? i18n->supported_codes() : QStringList{QStringLiteral("en")};
    const QString source = i18n ? i18n->source_language() : QString::fromLatin1(I18n::SOURCE_LANGUAGE);
    for (const auto& code : codes) {
        if (code != source && !code.isEmpty() && stem.endsWith(QChar(u'_') + code)) return true;
    }
    return false;
}

// Breaks the id at underscores and where a capital follows a lower-case letter or digit, then
// capitalises each word: "agentSmith_07b" becomes "Agent Smith 07b". A run of capitals is not
// split, so "FBIAgent" becomes "Fbiagent".
QString SpyContent::readable_id(const QString& id) {
    QString spaced;
    for (int i = 0; i < id.size(); ++i) {
        const QChar c = id[i];
        if (c == QChar(u'_')) {
            spaced += QChar(u' ');
            continue;
        }
        if (c.isUpper() && i > 0 && (id[i - 1].isLower() || id[i - 1].isDigit())) spaced += QChar(u' ');
        spaced += c;
    }
    QStringList words = spaced.split(QChar(u' '), Qt::SkipEmptyParts);
    for (auto& w : words) w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QChar(u' '));
}

// ---------------------------------------------------------------- state

bool SpyContent::is_app_unlocked() { return exactly_true(QStringLiteral("app_unlocked:spy")); }

bool SpyContent::is_subject_unlocked(const QString& target) {
    if (target.isEmpty()) return false;
    return exactly_true(QStringLiteral("spy_unlocked:") + target);
}

// Needs the subject's flag first, then the chat's own trigger. No trigger means visible; a trigger
// that cannot be evaluated because there is no DialogueManager keeps the chat hidden.
bool SpyContent::is_intercept_unlocked(const QString& target, const json::object& data) {
    if (!is_subject_unlocked(target)) return false;
    const QString trigger = rec::text(rec::object(data, "meta"), "trigger");
    if (trigger.isEmpty()) return true;
    DialogueManager* dm = StoryContext::dialogue_manager();
    return dm && dm->evaluate_condition(trigger);
}

bool SpyContent::is_archived(const QString& storage_id) {
    return exactly_true(QStringLiteral("spy_archived:") + storage_id);
}

void SpyContent::mark_archived(const QString& storage_id) {
    // Stored as a boolean because is_archived accepts no other type.
    if (GameState* gs = StoryContext::game_state()) gs->set_variable(QStringLiteral("spy_archived:") + storage_id, true);
}

void SpyContent::set_subject_location(const QString& target, const QString& location_id) {
    if (target.trimmed().isEmpty()) return;
    GameState* gs = StoryContext::game_state();
    if (!gs) return;
    // A blank location is stored as an empty string, which get_subject_location_display shows as
    // unknown. The target is trimmed for the emptiness test only; the key uses it unchanged, so
    // readers must pass the same spelling.
    const QString stored = location_id.trimmed().isEmpty() ? QString() : location_id;
    gs->set_variable(QStringLiteral("spy_location:") + target, json::string(rec::str(stored)));
}

QString SpyContent::get_subject_location_id(const QString& target) {
    GameState* gs = StoryContext::game_state();
    if (!gs) return {};
    return rec::text_of(gs->get_variable(QStringLiteral("spy_location:") + target, json::string()));
}

// A node without location_id leaves the stored location as it was. location_subject lets a chat of
// one target move another subject.
void SpyContent::apply_location_from_node(const QString& target, const json::object& node) {
    const QString location = value_text(node, "location_id");
    if (location.isEmpty()) return;
    QString subject = value_text(node, "location_subject");
    if (subject.isEmpty()) subject = target;
    set_subject_location(subject, location);
}

json::object SpyContent::load_locations_catalog() {
    ContentLoader* loader = StoryContext::content_loader();
    return loader ? loader->load_spy_locations() : json::object();
}

QString SpyContent::get_location_label(const QString& location_id) {
    const QString id = location_id.trimmed();
    if (id.isEmpty()) return {};
    const json::object catalog = load_locations_catalog();
    for (const auto& loc : rec::array(catalog, "locations")) {
        if (!loc.is_object()) continue;
        if (value_text(loc.get_object(), "id") != id) continue;
        const QString label = rec::raw_text(loc.get_object(), "label");
        // The first entry with a matching id decides; without a label the id itself is shown, as
        // it is for an id the catalogue does not list.
        return label.isEmpty() ? id : label;
    }
    return id;
}

QString SpyContent::get_subject_location_display(const QString& target) {
    const QString id = get_subject_location_id(target);
    if (id.isEmpty()) {
        I18n* i18n = StoryContext::i18n();
        return i18n ? i18n->t(QStringLiteral("spy.location_unknown")) : QStringLiteral("spy.location_unknown");
    }
    return get_location_label(id);
}

// ---------------------------------------------------------------- chat files

QString SpyContent::find_entry_node(const json::object& nodes) {
    // Also protects the last line, which dereferences begin().
    if (nodes.empty()) return {};
    if (nodes.contains("start")) return QStringLiteral("start");
    QSet<QString> referenced;
    for (const auto& kv : nodes) {
        if (!kv.value().is_object()) continue;
        const QString self = rec::qs(kv.key());
        QStringList refs;
        collect_references(kv.value().get_object(), refs);
        for (const auto& r : refs) {
            // A node that loops to itself can still be the opening, so self-references do not
            // count.
            if (r != self) referenced.insert(r);
        }
    }
    for (const auto& kv : nodes) {
        const QString id = rec::qs(kv.key());
        if (!referenced.contains(id)) return id;
    }
    return rec::qs(nodes.begin()->key());
}

QString SpyContent::first_sender(const json::object& data) {
    const json::object* message = first_message(data);
    return message ? value_text(*message, "sender") : QString();
}

QString SpyContent::preview_text(const json::object& data) {
    const json::object* message = first_message(data);
    return message ? value_text(*message, "text") : QString();
}

// ---------------------------------------------------------------- catalogue

const std::vector<SpyCatalogueEntry>& SpyContent::scan_intercepts() {
    // Static, so the reference returned without a catalogue or loader stays valid.
    static const std::vector<SpyCatalogueEntry> NONE;
    SpyCatalogue* cat = catalogue();
    ContentLoader* loader = StoryContext::content_loader();
    if (!cat || !loader) return NONE;
    if (cat->valid) return cat->entries;

    std::vector<SpyCatalogueEntry> entries;
    QSet<QString> seen;
    for (const char* layer : {ContentLoader::BASE_LAYER, ContentLoader::UPPER_LAYER}) {
        const QString spy_root =
            loader->packaged_root() + QStringLiteral("/data/") + QLatin1String(layer) + QStringLiteral("/povs/spy");
        const QDir subjects_dir(spy_root);
        if (!subjects_dir.exists()) continue;
        const auto subjects = subjects_dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const auto& subject : subjects) {
            const QString target = subject.fileName();
            // The folder name becomes part of variable keys and loader calls, so names that fail
            // the id check are skipped here.
            if (!SafePath::is_safe_id(target)) continue;
            const QDir chats_dir(subject.absoluteFilePath() + QStringLiteral("/chats"));
            if (!chats_dir.exists()) continue;
            const auto files = chats_dir.entryInfoList(QDir::Files, QDir::Name);
            for (const auto& file : files) {
                const QString name = file.fileName();
                if (!name.endsWith(QLatin1String(".json"))) continue;
                const QString file_id = name.left(name.lastIndexOf(QChar(u'.')));
                if (file_id.isEmpty() || is_variant_stem(file_id) || !SafePath::is_safe_id(file_id)) continue;
                // The newline keeps pairs apart that would join to the same text, such as "ab"
                // with "c" and "a" with "bc".
                const QString pair = target + QChar(u'\n') + file_id;
                // A chat present in both layers is listed once. The loader call takes no layer, so
                // a second load would ask for the same thing.
                if (seen.contains(pair)) continue;
                seen.insert(pair);
                json::object data = loader->load_spy_dialogue(target, file_id);
                if (data.empty()) continue;
                entries.push_back(SpyCatalogueEntry{target, file_id, storage_id(target, file_id), std::move(data)});
            }
        }
    }
    // The directory listings are sorted within one layer only; this gives one order across both.
    std::sort(entries.begin(), entries.end(), [](const SpyCatalogueEntry& a, const SpyCatalogueEntry& b) {
        if (a.target != b.target) return code_order(a.target, b.target);
        return code_order(a.file_id, b.file_id);
    });
    cat->entries = std::move(entries);
    cat->valid = true;
    return cat->entries;
}

// The flag selects one side, not a superset: false returns the unarchived chats alone, true the
// archived ones alone.
QList<SpyIntercept> SpyContent::visible_intercepts(bool archived_only) {
    QList<SpyIntercept> out;
    for (const auto& entry : scan_intercepts()) {
        if (!is_intercept_unlocked(entry.target, entry.data)) continue;
        if (is_archived(entry.storage_id) != archived_only) continue;
        out << to_intercept(entry);
    }
    return out;
}

// Archived chats count towards the total and towards the subject list: three unlocked chats with
// one archived give 3 intercepts, 1 archived and 2 active. A subject with several chats appears
// once.
SpyDashboardStats SpyContent::dashboard_stats() {
    SpyDashboardStats stats;
    QStringList subject_ids;
    for (const auto& entry : scan_intercepts()) {
        if (!is_intercept_unlocked(entry.target, entry.data)) continue;
        ++stats.intercept_count;
        if (is_archived(entry.storage_id)) ++stats.archived_count;
        else ++stats.active_count;
        if (!subject_ids.contains(entry.target)) subject_ids << entry.target;
    }
    ContentLoader* loader = StoryContext::content_loader();
    for (const auto& id : subject_ids) {
        const json::object character = loader ? loader->load_character(id) : json::object();
        SpySubject subject;
        subject.id = id;
        subject.name = rec::text(character, "display_name");
        if (subject.name.isEmpty()) subject.name = readable_id(id);
        subject.avatar_path = rec::text(character, "avatar");
        subject.location = get_subject_location_display(id);
        stats.subjects << subject;
    }
    // Stable, so subjects with equal names keep the catalogue's order by target id.
    std::stable_sort(stats.subjects.begin(), stats.subjects.end(),
                     [](const SpySubject& a, const SpySubject& b) { return code_order(a.name, b.name); });
    return stats;
}

bool SpyContent::has_any_visible_content() {
    if (!is_app_unlocked()) return false;
    for (const auto& entry : scan_intercepts()) {
        if (is_intercept_unlocked(entry.target, entry.data)) return true;
    }
    // No chat is visible, but an unlocked subject is enough: its flag may be set while its chats
    // still wait for their triggers.
    GameState* gs = StoryContext::game_state();
    if (!gs || gs->current_protagonist_id.isEmpty()) return false;
    bool any = false;
    gs->for_each_variable([&any](std::string_view key, const json::value& v) {
        if (key.starts_with("spy_unlocked:") && v.is_bool() && v.get_bool()) any = true;
    });
    return any;
}
