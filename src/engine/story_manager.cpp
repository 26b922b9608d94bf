/*
 * Runs the order in which unlocked dialogues get their turn. An unlock loads the dialogue, may
 * push the running flow onto a stack, sorts the new entry into a priority queue, records the
 * unlock in the story variables and then notifies or starts the chat. The queue moves on through
 * pop_next and the stack through resume, two separate paths that do not touch each other. Changes
 * to the queue are announced with queue_changed after they are made.
 */
#include "engine/story_manager.h"

#include "content/asset_content.h"
#include "content/dialogue_content.h"
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/game_time.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "engine/notification_manager.h"

#include <algorithm>
#include <limits>

namespace {

QString current_clock() {
    GameState* gs = Engine::game_state();
    return gs ? gs->current_game_time : QString();
}

// The hour of a clock text: the integer before its first colon.
qint64 hour_of(const QString& clock) { return GameTime::read_int(QStringView(clock).left(clock.indexOf(QChar(u':')))); }

}  // namespace

StoryManager::StoryManager(QObject* parent) : QObject(parent) {}

void StoryManager::start() {}

void StoryManager::unlock_dialogue(const QString& dialogue_id, bool interrupt, bool auto_start, const QString& preview) {
    ContentLoader* loader = Engine::content_loader();
    GameState* gs = Engine::game_state();
    if (!loader) return;
    const QString pov = gs ? gs->current_protagonist_id : QString();
    const json::object data = loader->load_dialogue(dialogue_id, pov);
    if (data.empty()) return;  // the loader has said why

    UnlockQueueEntry entry;
    entry.dialogue_id = dialogue_id;
    entry.character = DialogueContent::dialogue_contact_id(dialogue_id, data);
    // The priority is read as a 64-bit integer, so it is clamped to the int range before the cast;
    // an oversized number then keeps its place at the end of the order instead of wrapping round.
    entry.priority = int(std::clamp<qint64>(rec::integer(rec::object(data, "meta"), "priority", DEFAULT_PRIORITY),
                                            std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    entry.unlocked_at = current_clock();

    DialogueManager* dm = Engine::dialogue_manager();
    // Decided once, before end_dialogue below, because the last line of this method still needs to
    // know that a running flow was interrupted.
    const bool interrupts = interrupt && dm && dm->has_active();
    if (interrupts) {
        const QString running = dm->get_active_id();
        // The id, node and record are taken while the flow is still active; resume later hands
        // exactly these three back to the runner.
        _stack << InterruptStackEntry{running, dm->get_active_node(), dm->get_active_dialogue_data()};
        emit dialogue_interrupted(running, dialogue_id);
        // The focus follows from the chat on screen to the one that takes its place.
        if (MessagingFocus::is_viewing_dialogue(running)) MessagingFocus::register_viewing(dialogue_id);
        dm->end_dialogue();
    }

    _queue << entry;
    // Lower numbers come first, and the stable sort keeps equal ones in unlock order: adding a 4
    // to 3, 5, 5 gives 3, 4, 5, 5, while another 5 goes last. Repeated unlocks of one id are not
    // merged.
    std::stable_sort(_queue.begin(), _queue.end(),
                     [](const UnlockQueueEntry& a, const UnlockQueueEntry& b) { return a.priority < b.priority; });

    if (gs) gs->set_variable(QLatin1String(UNLOCK_PREFIX) + dialogue_id, json::string(rec::str(entry.unlocked_at)));
    if (!entry.character.isEmpty()) _collect_contact_avatar(entry.character);

    emit dialogue_queued(dialogue_id, entry.character, entry.priority);
    emit queue_changed();

    // Asked after the focus may have moved to this dialogue above, so a chat that takes over the
    // screen from the interrupted one is judged by its new focus.
    if (!MessagingFocus::is_viewing_dialogue(dialogue_id)) {
        if (NotificationManager* nm = Engine::notification_manager()) {
            QString body = preview.trimmed();
            if (body.isEmpty()) body = DialogueContent::dialogue_entry_preview(data);
            nm->add_notification(QStringLiteral("messaging"), dialogue_id, entry.character,
                                 DialogueContent::dialogue_contact_display_name(dialogue_id, data), body);
        }
    }

    // An auto-start while another dialogue runs only queues.
    if (dm && (interrupt || auto_start) && (interrupts || !dm->has_active())) dm->start_dialogue(dialogue_id);
}

// ---- stand-in until the gallery's collect rules land: GalleryContent::mark_collected
// (asset id, "messaging", contact) replaces this. It applies the rules that need only the
// asset manifest: an asset with a manifest entry of a picture, audio or video kind, not
// tagged "hidden" or "spy", meant for the current protagonist; the first source stays. ----
void StoryManager::_collect_contact_avatar(const QString& contact) {
    ContentLoader* loader = Engine::content_loader();
    GameState* gs = Engine::game_state();
    if (!loader || !gs) return;
    const QString avatar = rec::text(loader->load_character(contact, gs->current_protagonist_id), "avatar");
    // Avatars that are not asset refs have no id to collect under, so they end here.
    if (!avatar.startsWith(QLatin1String(AssetContent::ASSET_PREFIX))) return;
    const QString asset_id = AssetContent::asset_id_from_ref(avatar).trimmed();
    if (asset_id.isEmpty()) return;
    const json::object entry = AssetContent::get_entry(asset_id);
    if (entry.empty() || !AssetContent::visible_for_pov(entry, gs->current_protagonist_id)) return;
    for (const auto& tag : rec::array(entry, "tags")) {
        const QString t = rec::text_of(tag);
        if (t == QLatin1String("hidden") || t == QLatin1String("spy")) return;
    }
    const QString ref = AssetContent::ref_from_id(asset_id);
    if (!AssetContent::is_image(ref) && !AssetContent::is_audio(ref) && !AssetContent::is_video(ref)) return;
    gs->set_variable(QStringLiteral("gallery_collected:") + asset_id, true);
    const QString source_key = QStringLiteral("gallery_source:") + asset_id;
    if (rec::text_of(gs->get_variable(source_key)).isEmpty()) gs->set_variable(source_key, json::string("messaging"));
}
// ---- end of stand-in ----

void StoryManager::pop_next() {
    // The first entry stands for the dialogue whose turn is over. The one started below stays at
    // the front of the queue until the next call drops it, so has_pending also counts a dialogue
    // that has been started.
    if (_queue.isEmpty()) return;
    _queue.removeFirst();
    emit queue_changed();
    if (_queue.isEmpty()) return;
    if (DialogueManager* dm = Engine::dialogue_manager()) dm->start_dialogue(_queue.first().dialogue_id);
}

bool StoryManager::resume() {
    if (_stack.isEmpty()) return false;
    // Last in, first out: if B interrupted A and C interrupted B, the first call resumes B and the
    // second A. The entry leaves the stack before the signal, so handlers see the stack without
    // it.
    const InterruptStackEntry top = _stack.takeLast();
    emit dialogue_resumed(top.dialogue_id);
    if (DialogueManager* dm = Engine::dialogue_manager()) dm->resume_at(top.data, top.node_id, top.dialogue_id);
    return true;
}

void StoryManager::clear_runtime() {
    // Interrupted flows are dropped without being resumed, and the unlock and expiry variables
    // already written stay as they are.
    _queue.clear();
    _stack.clear();
    emit queue_changed();
}

void StoryManager::mark_read(const QString& dialogue_id) {
    for (auto& e : _queue) {
        // The first entry with this id is marked and the search stops, so a second entry for the
        // same dialogue stays unread. Read entries are passed over by clear_expired.
        if (e.dialogue_id == dialogue_id) {
            e.read = true;
            emit queue_changed();
            return;
        }
    }
}

void StoryManager::clear_expired(int max_hours) {
    const QString now = current_clock();
    GameState* gs = Engine::game_state();
    bool removed = false;
    // Runs from the back so that removeAt does not shift the entries still to be visited.
    for (qsizetype i = _queue.size() - 1; i >= 0; --i) {
        const UnlockQueueEntry e = _queue[i];
        if (e.read) continue;
        qint64 hours = 0;
        if (!now.isEmpty() && !e.unlocked_at.isEmpty()) {
            const qint64 unlock_hour = hour_of(e.unlocked_at);
            qint64 current_hour = hour_of(now);
            // A smaller hour now than at the unlock means midnight has passed: unlocked at 23:50
            // and now 01:10 gives 1 + 24 - 23 = 2. Minutes do not count, so 09:59 to 10:00 is a
            // full hour.
            if (current_hour < unlock_hour) current_hour += 24;
            hours = current_hour - unlock_hour;
        }
        if (hours >= max_hours) {
            if (gs) gs->set_variable(QLatin1String(EXPIRED_PREFIX) + e.dialogue_id, true);
            _queue.removeAt(i);
            removed = true;
        }
    }
    if (removed) emit queue_changed();
}
