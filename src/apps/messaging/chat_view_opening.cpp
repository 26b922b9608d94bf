// ChatView: preparing and opening a chat, rebuilding its history from the saved progress,
// following the dialogue the runner starts, the end of a dialogue and clearing the chat.

#include "apps/messaging/chat_view.h"
#include "apps/messaging/chat_history.h"
#include "apps/messaging/chat_row_list.h"
#include "content/dialogue_content.h"
#include "core/chat_time_stamps.h"
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "platform/widgets/deferred_free.h"
#include "ui/ui_icons_util.h"

#include <QPushButton>

// Loads a dialogue in the variant for the current protagonist, or with an empty protagonist id
// when there is no game state. Callers take an empty object to mean that nothing can be shown.
json::object ChatView::load_for_current(const QString& dialogue_id) {
    ContentLoader* loader = Engine::content_loader();
    GameState* state = Engine::game_state();
    if (!loader || dialogue_id.trimmed().isEmpty()) return {};
    return loader->load_dialogue(dialogue_id, state ? state->current_protagonist_id : QString());
}

// Looks a node up by id and gives null for an empty id, an unknown one, or an entry that is not an
// object. The pointer leads into data, so data has to outlive its use.
const json::object* ChatView::node_in(const json::object& data, const QString& node_id) {
    if (node_id.isEmpty()) return nullptr;
    const json::value* v = rec::find(rec::object(data, "nodes"), rec::str(node_id));
    return (v && v->is_object()) ? &v->get_object() : nullptr;
}

// ---- opening ----

void ChatView::prepare(const QString& dialogue_id, const QString& character_id) {
    // Common set-up for start_chat() and prepare_for_jump(): it switches the view to the dialogue
    // and empties it, but starts nothing. The ids are set first because the header, the step-back
    // button and the clean-up that follow work on the current dialogue.
    MessagingFocus::register_viewing(dialogue_id);
    _current_dialogue_id = dialogue_id;
    _current_character = character_id;
    _last_data = {};
    if (_current_character.isEmpty() && !dialogue_id.trimmed().isEmpty()) {
        // A chat opened without a contact is the dialogue's own contact's.
        const json::object data = load_for_current(dialogue_id);
        if (!data.empty()) _current_character = DialogueContent::dialogue_contact_id(dialogue_id, data);
    }
    _suppress_end_label = false;
    _paused = false;
    UiIconsUtil::apply_button_icon(_pause, QStringLiteral("audio_pause"), 16);
    rebuild_header();
    clear_chat();
    refresh_step_back_button();
    refresh_input_area();
}

void ChatView::start_chat(const QString& dialogue_id, const QString& character_id, bool force_restart) {
    prepare(dialogue_id, character_id);
    if (force_restart) {
        // A forced restart skips the saved progress; prepare() has already emptied the chat for
        // the new run.
        if (DialogueManager* dm = Engine::dialogue_manager()) dm->start_dialogue(dialogue_id, true);
        return;
    }
    open_with_progress(dialogue_id);
}

// Leaves the chat empty and idle, with the current dialogue set, which resume_at_node() needs
// before it can work.
void ChatView::prepare_for_jump(const QString& dialogue_id, const QString& character_id) {
    prepare(dialogue_id, character_id);
}

void ChatView::open_with_progress(const QString& dialogue_id) {
    const json::object data = load_for_current(dialogue_id);
    if (data.empty()) return;
    _last_data = data;
    rebuild_header();
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    if (!state) return;
    // True when the runner is already on this dialogue, for instance in the background. Its
    // background pause is lifted, since the chat is now on screen.
    const bool runs_it = dm && dm->has_active() && dm->get_active_id() == dialogue_id;
    if (runs_it) dm->clear_bg_paused();

    const QStringList completed = state->get_completed_node_ids(dialogue_id);
    if (completed.isEmpty()) {
        if (!dm) return;
        // The runner has just started this chat itself (it followed an unlock): its events
        // fill the screen; starting it again would restart it under its own feet.
        if (runs_it) return;
        // A start node may be stored for one dialogue, under a key such as "portal_start_node:d1"
        // for d1. It is cleared before it is used, so it applies to one opening; an id the
        // dialogue does not contain is ignored and the normal start is taken.
        const QString portal_key = QStringLiteral("portal_start_node:") + dialogue_id;
        const QString portal = rec::text_of(state->get_variable(portal_key, ""));
        if (!portal.isEmpty() && node_in(data, portal)) {
            state->set_variable(portal_key, "");
            dm->start_dialogue_at(dialogue_id, portal);
        } else {
            dm->start_dialogue(dialogue_id, false);
        }
        return;
    }

    const ChatHistory::Resume point = ChatHistory::resume_point(*state, data, dialogue_id, completed);
    const QString resume = point.node;
    const int group_index = point.group_index;
    const bool ended = point.ended;

    // A finished dialogue, or one with no node to resume from, is shown as its full played path
    // with the end label, and the runner is not started.
    if (ended || resume.isEmpty()) {
        rebuild_history(ChatHistory::full_played_path(data, completed, dialogue_id), data);
        append_end_label();
        scroll_to_bottom();
        return;
    }

    QStringList path = ChatHistory::played_path(data, completed, dialogue_id, resume, false);
    const json::object* resume_node = node_in(data, resume);
    const QString type = resume_node ? DialogueContent::node_type(*resume_node) : QString();
    // These types put a row on screen, so the resume node itself is added to the path if it is not
    // already last. Any other type is left for the runner alone.
    const bool shown_kind = type == QLatin1String("message") || type == QLatin1String("narration") ||
                            type == QLatin1String("missed_call") || type == QLatin1String("group");
    if (shown_kind && (path.isEmpty() || path.last() != resume)) path << resume;
    // For a group the rows stop at the saved message: with group_index 1, messages 0 and 1 are
    // rebuilt. The runner then takes over from that same point below.
    rebuild_history(path, data, resume, type == QLatin1String("group") ? group_index : -1);
    scroll_to_bottom();
    if (dm) dm->resume_live_at(data, dialogue_id, resume, group_index);
}

// Redraws the nodes of path in order, skipping ids the dialogue does not contain. group_through
// limits the messages of stop_node alone; groups elsewhere in the path are drawn in full.
void ChatView::rebuild_history(const QStringList& path, const json::object& data, const QString& stop_node,
                               int group_through) {
    // Set for the whole loop, so that on_choice_presented() ignores choices meanwhile. The loop
    // has no early exit, which would leave the flag set.
    _replaying = true;
    // Carries the latest known time forward. If a message is stamped 10:05 and the next has no
    // stamp, 10:05 is kept and handed to a group that follows. An empty stamp does not overwrite
    // it.
    QString last_stamp;
    for (const QString& id : path) {
        const json::object* node = node_in(data, id);
        if (!node) continue;
        const int limit = (id == stop_node && group_through >= 0) ? group_through : -1;
        render_history_node(id, *node, last_stamp, limit);
        if (DialogueContent::node_type(*node) == QLatin1String("group")) {
            const QString stamp = ChatTimeStamps::group_last_time_stamp(*node);
            if (!stamp.isEmpty()) last_stamp = stamp;
        } else {
            const QString stamp = ChatTimeStamps::time_stamp_of(*node);
            if (!stamp.isEmpty()) last_stamp = stamp;
        }
    }
    _replaying = false;
    // The rebuilt rows near the viewport are built now, at the latest messages.
    _scroll->scroll_to_bottom();
}

// Draws one saved node in the form its type asks for; unlisted types, such as choices, draw
// nothing. A group becomes one bubble per message, each tagged with its index, which step_back()
// and the rewinds use to find a single message again.
void ChatView::render_history_node(const QString& node_id, const json::object& node, const QString& last_stamp,
                                   int group_limit) {
    const QString type = DialogueContent::node_type(node);
    const QString mode = rec::text(node, "mode");
    if (type == QLatin1String("message")) {
        add_message_bubble(node_id, rec::text(node, "sender", QStringLiteral("unknown")), rec::raw_text(node, "text"),
                           rec::raw_text(node, "media_path").trimmed(), -1, ChatTimeStamps::time_stamp_of(node), mode);
    } else if (type == QLatin1String("group")) {
        const json::array& messages = rec::array(node, "messages");
        for (int i = 0; i < int(messages.size()); ++i) {
            // The limit is inclusive, so a limit of 0 still draws the first message.
            if (group_limit >= 0 && i > group_limit) break;
            if (!messages[size_t(i)].is_object()) continue;
            const json::object& m = messages[size_t(i)].get_object();
            add_message_bubble(node_id, rec::text(m, "sender", QStringLiteral("unknown")), rec::raw_text(m, "text"),
                               rec::raw_text(m, "media_path").trimmed(), i,
                               ChatTimeStamps::group_time_stamp(node, i, last_stamp), mode);
        }
    } else if (type == QLatin1String("narration")) {
        add_narration_block(node_id, node);
    } else if (type == QLatin1String("missed_call")) {
        add_missed_call_row(node_id, node);
    } else if (type == QLatin1String("vn")) {
        // The scene gets a result row in the history and is not played again. Without a scene name
        // there is nothing to show.
        const QString scene = rec::text(node, "vn");
        if (!scene.isEmpty()) add_vn_result_row(scene);
    }
}

// Moves an open chat to another dialogue that the runner has started. Data is loaded before any
// field changes, so an unknown dialogue leaves the current chat as it was.
void ChatView::follow_dialogue(const QString& dialogue_id) {
    if (dialogue_id.isEmpty() || dialogue_id == _current_dialogue_id) return;
    const json::object data = load_for_current(dialogue_id);
    if (data.empty()) return;
    MessagingFocus::register_viewing(dialogue_id);
    _current_dialogue_id = dialogue_id;
    _current_character = DialogueContent::dialogue_contact_id(dialogue_id, data);
    _last_data = data;
    _suppress_end_label = false;
    _paused = false;
    UiIconsUtil::apply_button_icon(_pause, QStringLiteral("audio_pause"), 16);
    rebuild_header();
    clear_chat();
    refresh_input_area();
}

// Fires for the dialogue already on screen too, and then nothing is cleared. A hidden view does
// not follow.
void ChatView::on_dialogue_started(const QString& dialogue_id) {
    if (!isVisible()) return;
    if (dialogue_id != _current_dialogue_id) follow_dialogue(dialogue_id);
}

void ChatView::on_dialogue_ended(const QString& dialogue_id) {
    if (!in_tree() || dialogue_id != _current_dialogue_id) return;
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    _choices->hide();
    if (_reply_box) {
        DeferredFree::free_later(_reply_box);
        _reply_box = nullptr;
    }
    // The runner's copy is preferred while it still has one; otherwise the dialogue is loaded
    // again.
    json::object running = dm ? dm->get_active_dialogue_data() : json::object();
    _last_data = running.empty() ? load_for_current(_current_dialogue_id) : running;
    const json::object session = state ? state->get_dialogue_session(dialogue_id) : json::object();
    // A session saved as not ended means the flow stopped halfway, so the chat gets no end label.
    // With ended false there is no label; with the field missing, or no session at all, it counts
    // as a real end.
    const bool pause_end = !session.empty() && !rec::flag(session, "ended", true);
    const bool wants_label = !_suppress_end_label && !pause_end;
    if (_queue_active || !_queue.isEmpty()) {
        // Rows still waiting in the queue come first; the drain adds the label after them.
        _end_label_pending = _end_label_pending || wants_label;
    } else {
        show_typing(false);
        if (wants_label) {
            append_end_label();
            scroll_to_bottom_if_following();
        }
    }
    // The suppression covers one end, so the next one gets its label again.
    _suppress_end_label = false;
    _input_area->hide();
}

// Empties the chat completely. dynamic_cleanup() goes first because it still works on the typing
// row and the rewind hint, which stand among the rows that _scroll->clear() removes.
void ChatView::clear_chat() {
    dynamic_cleanup();
    // Colour settings may have changed since the chat was last shown.
    _colour_cache.clear();
    _preview_node.clear();
    _preview_group = -1;
    _session_before_preview = {};
    _scroll->clear();
    _follow = true;
}

// Stops everything in progress: queued rows, typing, typewriter, hints and replies. The finished
// rows and the preview fields stay, which enter_preview() relies on to keep the chat up to its
// target.
void ChatView::dynamic_cleanup() {
    ++_generation;
    _queue.clear();
    _queue_active = false;
    _end_label_pending = false;
    _paused = false;
    UiIconsUtil::apply_button_icon(_pause, QStringLiteral("audio_pause"), 16);
    show_typing(false);
    stop_typewriter();
    clear_rewind_hint();
    dismiss_unlock_hint();
    for (QWidget* child : _choices->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        DeferredFree::free_later(child);
    }
    // Cleared before refresh_input_area(), which would otherwise lay out the replies for a box
    // that is about to be freed.
    _reply_box = nullptr;
    _choices->hide();
    refresh_input_area();
}

