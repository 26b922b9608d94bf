/*
 * Answers what a chat list needs to know about a dialogue: whether a protagonist sees it, and
 * which contact, name, avatar and preview line it shows. Visibility combines the protagonist's
 * config record, the dialogue files and the unlock variables in the game state. The display
 * functions work on dialogue data passed in by the caller and try explicit meta fields first, then
 * what the nodes reveal. Name and avatar both build on dialogue_contact_id, so a change to its
 * order affects both.
 */
#include "content/dialogue_content.h"

#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/story_context.h"

namespace {

// The protagonist's record in config/protagonists.json, or {}.
json::object protagonist_entry(const QString& pov) {
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader || pov.trimmed().isEmpty()) return {};
    const json::object file = loader->load_protagonists();
    const json::value* entry = rec::find(rec::object(file, "protagonists"), rec::str(pov.trimmed()));
    // Copies the entry out, because it points into the local file object.
    return entry && entry->is_object() ? entry->get_object() : json::object();
}

QString current_pov() {
    GameState* gs = StoryContext::game_state();
    return gs ? gs->current_protagonist_id : QString();
}

}  // namespace

// ---------------------------------------------------------------- visibility

QStringList DialogueContent::starter_ids_for_pov(const QString& pov) {
    const json::object entry = protagonist_entry(pov);
    QStringList out;
    auto add = [&out](const QString& raw) {
        // Ids are normalized before the duplicate test, so two spellings of one id count as one.
        // The order of first appearance is kept: starters "a" and "b" with a story start at "a"
        // give "a", "b".
        const QString id = normalize_dialogue_id(raw);
        if (!id.isEmpty() && !out.contains(id)) out << id;
    };
    for (const auto& v : rec::array(entry, "starter_dialogues")) add(rec::text_of(v));
    const json::object& start = rec::object(entry, "story_start");
    if (rec::text(start, "kind") == QLatin1String("dialogue")) add(ref_text(start, "target"));
    return out;
}

QStringList DialogueContent::initial_unlocked_dialogue_ids(const QString& pov) { return starter_ids_for_pov(pov); }

bool DialogueContent::is_sandbox_pov(const QString& pov) { return rec::flag(protagonist_entry(pov), "sandbox_chats"); }

bool DialogueContent::is_chat_visible(const QString& dialogue_id, const QString& pov) {
    const QString id = normalize_dialogue_id(dialogue_id);
    if (id.isEmpty()) return false;
    const QString p = pov.trimmed().isEmpty() ? current_pov() : pov.trimmed();
    if (p.isEmpty()) return false;
    if (is_sandbox_pov(p)) {
        ContentLoader* loader = StoryContext::content_loader();
        // In sandbox mode a dialogue that loads with content is visible without any unlock. One
        // that does not load still goes through the starter and unlock checks below.
        if (loader && !loader->load_dialogue(id, p).empty()) return true;
    }
    if (starter_ids_for_pov(p).contains(id)) return true;
    GameState* gs = StoryContext::game_state();
    if (!gs) return false;
    // The unlock stamp of the protagonist asked about, which need not be the current one.
    const json::value v = gs->get_variable_of(p, QStringLiteral("dialogue_unlocked:") + id);
    if (v.is_null()) return false;
    // A string counts by being non-empty, not by its meaning, so even "false" unlocks the chat.
    // Values of other types go through truthy.
    if (v.is_string()) return !v.get_string().empty();
    return rec::truthy(v);
}

// ---------------------------------------------------------------- contact, title, avatar, preview

QString DialogueContent::infer_npc_sender_from_node(const json::object& node) {
    auto npc = [](const json::object& message) {
        const QString sender = rec::text(message, "sender");
        // The player's own messages give "", which callers treat as no sender and search on.
        return sender == QLatin1String("player") ? QString() : sender;
    };
    const QString type = node_type(node);
    if (type == QLatin1String("message")) return npc(node);
    if (type == QLatin1String("group")) {
        // The first message not sent by the player decides: senders "player", "guard", "cook" give
        // "guard".
        for (const auto& m : rec::array(node, "messages")) {
            if (!m.is_object()) continue;
            const QString sender = npc(m.get_object());
            if (!sender.isEmpty()) return sender;
        }
    }
    return {};
}

// Tries four sources in turn: the character in meta, the sender in the entry node, the first
// sender found in the other nodes, and finally the file stem of the id.
QString DialogueContent::dialogue_contact_id(const QString& dialogue_id, const json::object& data) {
    const QString character = rec::text(rec::object(data, "meta"), "character");
    if (!character.isEmpty()) return character;
    const json::object& nodes = rec::object(data, "nodes");
    if (const json::object* entry = node_of(nodes, find_entry_node_id(nodes))) {
        const QString sender = infer_npc_sender_from_node(*entry);
        if (!sender.isEmpty()) return sender;
    }
    // Reached when the entry node names no one, for example when it is a choice. The result then
    // depends on the order in which the object yields its nodes.
    for (const auto& kv : nodes) {
        if (!kv.value().is_object()) continue;
        const QString sender = infer_npc_sender_from_node(kv.value().get_object());
        if (!sender.isEmpty()) return sender;
    }
    return dialogue_file_stem(dialogue_id);
}

QString DialogueContent::dialogue_contact_display_name(const QString& dialogue_id, const json::object& data,
                                                       const QString& pov) {
    const QString title = rec::text(rec::object(data, "meta"), "title");
    if (!title.isEmpty()) return title;
    const QString contact = dialogue_contact_id(dialogue_id, data);
    if (contact.isEmpty()) return dialogue_file_stem(dialogue_id);
    ContentLoader* loader = StoryContext::content_loader();
    const json::object character = loader ? loader->load_character(contact, pov) : json::object();
    // A character record without a display_name shows the contact id unchanged.
    if (!character.empty()) return rec::text(character, "display_name", contact);
    // With no character record the id itself becomes the name, with its first letter raised:
    // "guard" is shown as "Guard".
    return contact.left(1).toUpper() + contact.mid(1);
}

QString DialogueContent::dialogue_chat_avatar(const json::object& data, const QString& pov) {
    const QString own = rec::text(rec::object(data, "meta"), "chat_avatar");
    if (!own.isEmpty()) return own;
    // No dialogue id is at hand here, so the contact has to come from the data, and the file stem
    // fallback is given an empty id.
    const QString contact = dialogue_contact_id(QString(), data);
    if (contact.isEmpty()) return {};
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader) return {};
    return rec::text(loader->load_character(contact, pov), "avatar");
}

QString DialogueContent::dialogue_entry_preview(const json::object& data) {
    static const QString NONE = QStringLiteral("...");
    const json::object& nodes = rec::object(data, "nodes");
    const json::object* entry = node_of(nodes, find_entry_node_id(nodes));
    if (!entry) return NONE;
    const QString type = node_type(*entry);
    if (type == QLatin1String("message")) {
        const QString text = rec::text(*entry, "text");
        return text.isEmpty() ? NONE : text;
    }
    if (type == QLatin1String("group")) {
        QString any;
        for (const auto& m : rec::array(*entry, "messages")) {
            if (!m.is_object()) continue;
            const QString text = rec::text(m.get_object(), "text");
            if (text.isEmpty()) continue;
            // A line from someone other than the player wins at once, even after a player line:
            // player "Hi", then guard "Halt" previews as "Halt". The first player line is kept in
            // case no other text turns up.
            if (rec::text(m.get_object(), "sender") != QLatin1String("player")) return text;
            if (any.isEmpty()) any = text;
        }
        return any.isEmpty() ? NONE : any;
    }
    // A choice has no single line to quote, so it gets a fixed label; other node types end as
    // "...".
    if (type == QLatin1String("choice")) return QStringLiteral("[Elige...]");
    return NONE;
}
