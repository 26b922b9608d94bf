// ChatView: opening a chat, rebuilding its history, following the runner, and the live
// presentation queue.

#include "apps/messaging/chat_bubble.h"
#include "apps/messaging/chat_history.h"
#include "apps/messaging/chat_time_stamps.h"
#include "apps/messaging/chat_view.h"
#include "apps/messaging/reveal_label.h"
#include "content/dialogue_content.h"
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "engine/sound_manager.h"
#include "engine/vn_manager.h"
#include "platform/clock.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/wait_animation.h"
#include "ui/motion_prefs.h"
#include "ui/ui_icons_util.h"

#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

// Opens a conversation, rebuilds its past rows from saved progress, then shows the runner's events
// one at a time. Opening goes through prepare, which empties the screen, and then either starts
// the dialogue or replays the played path and asks DialogueManager to go on live. Live events pass
// accept_event, become queue items and are shown by drain, which stops when an item must wait for
// a typing preview or a scene; that wait's callback calls drain again. _generation guards these
// waits: dynamic_cleanup raises it, so a callback holding an older number adds no rows.
json::object ChatView::load_for_current(const QString& dialogue_id) {
    ContentLoader* loader = Engine::content_loader();
    GameState* state = Engine::game_state();
    if (!loader || dialogue_id.trimmed().isEmpty()) return {};
    return loader->load_dialogue(dialogue_id, state ? state->current_protagonist_id : QString());
}

// The result points into data, so the caller must keep that object alive while using it. An empty
// id, an id the record does not hold and an entry that is not an object all give null, and callers
// test for that.
const json::object* ChatView::node_in(const json::object& data, const QString& node_id) {
    if (node_id.isEmpty()) return nullptr;
    const json::value* v = rec::find(rec::object(data, "nodes"), rec::str(node_id));
    return (v && v->is_object()) ? &v->get_object() : nullptr;
}

// ---- opening ----

void ChatView::prepare(const QString& dialogue_id, const QString& character_id) {
    MessagingFocus::register_viewing(dialogue_id);
    // Must be set before the runner is started or resumed, because accept_event drops events whose
    // dialogue id differs from this one.
    _current_dialogue_id = dialogue_id;
    _current_character = character_id;
    _last_data = {};
    if (_current_character.isEmpty() && !dialogue_id.trimmed().isEmpty()) {
        // A chat opened without a contact is the dialogue's own contact's.
        const json::object data = load_for_current(dialogue_id);
        if (!data.empty()) _current_character = DialogueContent::dialogue_contact_id(dialogue_id, data);
    }
    // The flag can still be set from the previous chat, when its closing narration arrived but its
    // end did not, and would then swallow this chat's end label.
    _suppress_end_label = false;
    _paused = false;
    UiIconsUtil::apply_button_icon(_pause, QStringLiteral("audio_pause"), 16);
    rebuild_header();
    // Also raises _generation through dynamic_cleanup, so typing waits and scene callbacks of the
    // previous chat cannot add rows to this one.
    clear_chat();
    refresh_step_back_button();
    refresh_input_area();
}

void ChatView::start_chat(const QString& dialogue_id, const QString& character_id, bool force_restart) {
    prepare(dialogue_id, character_id);
    // A forced restart replays no history: the screen stays empty until the runner's own events
    // fill it.
    if (force_restart) {
        if (DialogueManager* dm = Engine::dialogue_manager()) dm->start_dialogue(dialogue_id, true);
        return;
    }
    open_with_progress(dialogue_id);
}

void ChatView::prepare_for_jump(const QString& dialogue_id, const QString& character_id) {
    prepare(dialogue_id, character_id);
}

// Takes one of three ways. With no completed nodes the dialogue is started; with an ended chat, or
// no place to resume, the whole played path is shown with an end label and the runner is left
// alone; otherwise the path up to the resume node is shown and the runner goes on from there.
void ChatView::open_with_progress(const QString& dialogue_id) {
    const json::object data = load_for_current(dialogue_id);
    if (data.empty()) return;
    _last_data = data;
    // prepare built the header while the record was still empty, so it is built again now that the
    // record is there.
    rebuild_header();
    DialogueManager* dm = Engine::dialogue_manager();
    GameState* state = Engine::game_state();
    if (!state) return;
    const bool runs_it = dm && dm->has_active() && dm->get_active_id() == dialogue_id;
    if (runs_it) dm->clear_bg_paused();

    const QStringList completed = state->get_completed_node_ids(dialogue_id);
    if (completed.isEmpty()) {
        if (!dm) return;
        // The runner has just started this chat itself (it followed an unlock): its events
        // fill the screen; starting it again would restart it under its own feet.
        if (runs_it) return;
        const QString portal_key = QStringLiteral("portal_start_node:") + dialogue_id;
        const QString portal = rec::text_of(state->get_variable(portal_key, ""));
        // The stored start node counts only if this dialogue has it. It is cleared before the
        // start, so it works once; a name that is not found stays stored and the ordinary start is
        // used.
        if (!portal.isEmpty() && node_in(data, portal)) {
            state->set_variable(portal_key, "");
            dm->start_dialogue_at(dialogue_id, portal);
        } else {
            dm->start_dialogue(dialogue_id, false);
        }
        return;
    }

    const json::object session = state->get_dialogue_session(dialogue_id);
    QString resume = rec::text(session, "node");
    int group_index = int(rec::integer(session, "group_index", -1));
    bool ended = rec::flag(session, "ended", false);
    // The resume node is looked for in three places in turn: the session, the last checkpoint,
    // then the end of the played path. In the last case the session's ended flag is replaced by
    // what the path itself says.
    if (resume.isEmpty()) resume = state->get_last_checkpoint_node_for_dialogue(dialogue_id);
    if (resume.isEmpty()) {
        const QStringList full = ChatHistory::full_played_path(data, completed, dialogue_id);
        if (!full.isEmpty()) resume = full.last();
        ended = ChatHistory::is_terminal(data, completed, dialogue_id);
    }

    if (ended || resume.isEmpty()) {
        rebuild_history(ChatHistory::full_played_path(data, completed, dialogue_id), data);
        append_end_label();
        scroll_to_bottom();
        return;
    }

    QStringList path = ChatHistory::played_path(data, completed, dialogue_id, resume, false);
    const json::object* resume_node = node_in(data, resume);
    const QString type = resume_node ? DialogueContent::node_type(*resume_node) : QString();
    const bool shown_kind = type == QLatin1String("message") || type == QLatin1String("narration") ||
                            type == QLatin1String("missed_call") || type == QLatin1String("group");
    // The resume node may not be in the played path yet, so it is added here to get its row,
    // unless it is already last. A vn node is not among these kinds, so a scene at the resume
    // point gets no result row from this line.
    if (shown_kind && (path.isEmpty() || path.last() != resume)) path << resume;
    // For a group the index is the last message to show: 2 shows messages 0, 1 and 2, while -1
    // shows the whole group.
    rebuild_history(path, data, resume, type == QLatin1String("group") ? group_index : -1);
    scroll_to_bottom();
    // The runner is resumed after the rebuild, when _replaying is off again; accept_event would
    // drop events that came earlier, and new rows have to follow the old ones.
    if (dm) dm->resume_live_at(data, dialogue_id, resume, group_index);
}

void ChatView::rebuild_history(const QStringList& path, const json::object& data, const QString& stop_node,
                               int group_through) {
    // While this is set, accept_event refuses live events and typewriter_allowed refuses the
    // letter-by-letter reveal, so old rows appear whole.
    _replaying = true;
    // Holds the latest stamp that was not empty. With a message at 10:00, a narration without a
    // stamp and then a group, the group is given 10:00 as the time before it.
    QString last_stamp;
    for (const QString& id : path) {
        const json::object* node = node_in(data, id);
        if (!node) continue;
        const int limit = (id == stop_node && group_through >= 0) ? group_through : -1;
        // Rendered before last_stamp is updated, so a group is given the time of the rows above it
        // and not its own last time.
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
}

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
            // The limit is inclusive: with a limit of 2 the loop stops at i = 3. A negative limit
            // lets the whole group through.
            if (group_limit >= 0 && i > group_limit) break;
            // A skipped entry still uses up its index, so the group index given to each bubble
            // stays its position in the node's array.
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
        const QString scene = rec::text(node, "vn");
        if (!scene.isEmpty()) add_vn_result_row(scene);
    }
}

void ChatView::follow_dialogue(const QString& dialogue_id) {
    if (dialogue_id.isEmpty() || dialogue_id == _current_dialogue_id) return;
    const json::object data = load_for_current(dialogue_id);
    // Nothing has been changed up to here, so a dialogue that cannot be loaded leaves the present
    // chat on screen.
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

void ChatView::on_dialogue_started(const QString& dialogue_id) {
    if (!isVisible()) return;
    // start_chat sets the id before it starts the runner, so its own start matches here and does
    // not clear the screen a second time.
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
    json::object running = dm ? dm->get_active_dialogue_data() : json::object();
    // The runner's own record is preferred; the dialogue is loaded again only when the runner has
    // none to give.
    _last_data = running.empty() ? load_for_current(_current_dialogue_id) : running;
    const json::object session = state ? state->get_dialogue_session(dialogue_id) : json::object();
    // A session stored with ended = false means the dialogue was put aside with a place to resume,
    // so it gets no end label. A missing session or a missing flag counts as a real end.
    const bool pause_end = !session.empty() && !rec::flag(session, "ended", true);
    const bool wants_label = !_suppress_end_label && !pause_end;
    // Both tests are needed: while the last item waits for its typing preview or scene, the queue
    // is already empty but _queue_active is still true.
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
    // The suppression holds for one end only.
    _suppress_end_label = false;
    _input_area->hide();
}

void ChatView::clear_chat() {
    // Comes before the rows are freed: it takes the typing indicator out of the layout and stops
    // the typewriter, which would otherwise keep driving a label in a row that is going away.
    dynamic_cleanup();
    _preview_node.clear();
    _preview_group = -1;
    _session_before_preview = {};
    for (QWidget* row : rows()) {
        // The indicator is one widget used again for each preview, so it must survive the
        // clearing.
        if (row == _typing) continue;
        _list_layout->removeWidget(row);
        DeferredFree::free_later(row);
    }
    // Rows built without the layout (none expected) go too.
    for (QWidget* child : _list->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != _typing && child->objectName() != QLatin1String("UnlockHintPopup")) DeferredFree::free_later(child);
    }
    _follow = true;
}

void ChatView::dynamic_cleanup() {
    // Cancels what is still waiting without having to find it. A typing wait begun at generation 4
    // sees 5 on its next frame and ends without adding its bubble; drains and scene callbacks make
    // the same comparison.
    ++_generation;
    _queue.clear();
    // Has to be lowered by hand, since the drain that would have done it now returns at its
    // generation test. Left true, it would make enqueue add items that no drain picks up.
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
    _reply_box = nullptr;
    _choices->hide();
    refresh_input_area();
}

// ---- live presentation ----

bool ChatView::accept_event(const QString& kind, const QString& dialogue_id) {
    if (_replaying) return false;
    if (dialogue_id != _current_dialogue_id) {
        qWarning("CHAT: Stale %s for %s (current: %s)", qUtf8Printable(kind), qUtf8Printable(dialogue_id),
                 qUtf8Printable(_current_dialogue_id));
        return false;
    }
    // Events for a hidden screen are dropped, not kept for later; opening the chat again rebuilds
    // its rows from the completed nodes.
    return isVisible();
}

void ChatView::on_message_shown(const QString& dialogue_id, const QString& node_id, const QString& sender,
                                const QString& text, const QString& media_path, double, bool typing, int group_index) {
    if (!accept_event(QStringLiteral("message"), dialogue_id)) return;
    Item item;
    item.type = QStringLiteral("message");
    item.dialogue_id = dialogue_id;
    item.node_id = node_id;
    item.sender = sender;
    item.text = text;
    item.media_path = media_path;
    item.typing = typing;
    item.group_index = group_index;
    // The dialogue's mode is the default; a mode on the node itself replaces it below.
    item.mode = rec::text(rec::object(get_dialogue_data(), "meta"), "mode");
    // The stamp and the mode are those of the node the runner is at now, as a rebuilt bubble
    // shows them.
    DialogueManager* dm = Engine::dialogue_manager();
    // If the runner is no longer at this node, the item keeps the dialogue's mode and an empty
    // stamp.
    if (dm && dm->has_active() && dm->get_active_id() == dialogue_id && dm->get_active_node() == node_id) {
        const json::object data = dm->get_active_dialogue_data();
        if (const json::object* node = node_in(data, node_id)) {
            const QString node_mode = rec::text(*node, "mode");
            if (!node_mode.isEmpty()) item.mode = node_mode;
            item.timestamp = ChatTimeStamps::time_stamp_of(*node);
            if (DialogueContent::node_type(*node) == QLatin1String("group")) {
                if (item.group_index < 0) item.group_index = dm->get_active_group_message_index();
                if (item.group_index >= 0) {
                    // A group message's stamp can depend on the time before the group.
                    // rebuild_history passes last_stamp for this; here the runner's node history
                    // supplies it.
                    item.timestamp = ChatTimeStamps::group_time_stamp(*node, item.group_index, previous_flow_time_stamp());
                }
            }
        }
    }
    enqueue(std::move(item));
}

void ChatView::on_narration_shown(const QString& dialogue_id, const QString& node_id, const json::object& node) {
    if (!accept_event(QStringLiteral("narration"), dialogue_id)) return;
    // A narration that leads nowhere closes the chat itself, so no end label follows unless the
    // node sets show_end_label. This is noted when the event arrives, not when the row is shown,
    // because the dialogue's end can arrive while the narration is still queued.
    if (rec::text(node, "next").isEmpty() && rec::text(node, "dialogue_id").isEmpty() &&
        !rec::flag(node, "show_end_label", false)) {
        _suppress_end_label = true;
    }
    enqueue_node(QStringLiteral("narration"), dialogue_id, node_id, node);
}

void ChatView::on_missed_call_shown(const QString& dialogue_id, const QString& node_id, const json::object& node) {
    if (!accept_event(QStringLiteral("missed_call"), dialogue_id)) return;
    enqueue_node(QStringLiteral("missed_call"), dialogue_id, node_id, node);
}

void ChatView::on_vn_requested(const QString& dialogue_id, const QString& node_id, const json::object& node) {
    if (!accept_event(QStringLiteral("vn"), dialogue_id)) return;
    enqueue_node(QStringLiteral("vn"), dialogue_id, node_id, node);
}

void ChatView::enqueue_node(const QString& type, const QString& dialogue_id, const QString& node_id,
                            const json::object& node) {
    Item item;
    item.type = type;
    item.dialogue_id = dialogue_id;
    item.node_id = node_id;
    item.node_data = node;
    enqueue(std::move(item));
}

void ChatView::enqueue(Item item) {
    _queue.append(std::move(item));
    // One drain runs at a time. An event that arrives while an item is being shown, such as one
    // caused by resuming after a scene, is just appended, and the running loop reaches it in
    // order.
    if (_queue_active) return;
    _queue_active = true;
    drain(_generation);
}

// Shows items until the queue is empty, the chat is paused or an item has to wait. On a pause or a
// wait it returns with _queue_active still true, which keeps enqueue from starting a second loop;
// the frame or scene callback then calls back in with the same generation.
void ChatView::drain(quint64 generation) {
    Clock* clock = Engine::clock();
    while (true) {
        if (generation != _generation || _left) return;
        // Tested before an item is taken, so a paused item stays in the queue. The loop looks
        // again each frame and needs no call from toggle_pause. Without a clock nothing could wake
        // it, so the pause is then ignored.
        if (_paused && clock) {
            clock->next_frame(this, [this, generation] { drain(generation); });
            return;
        }
        if (_queue.isEmpty()) {
            _queue_active = false;
            if (_end_label_pending) {
                _end_label_pending = false;
                show_typing(false);
                append_end_label();
                scroll_to_bottom_if_following();
            }
            return;
        }
        const Item item = _queue.takeFirst();
        // The test made on arrival is repeated, because the screen may have changed chat or been
        // hidden while the item waited.
        if (item.dialogue_id != _current_dialogue_id || !isVisible()) continue;
        if (item.type == QLatin1String("message")) {
            // False means the typing wait now owns the item and will call drain itself; going on
            // here would show later rows before this one.
            if (!present_message(item, generation)) return;
        } else if (item.type == QLatin1String("narration")) {
            show_typing(false);
            add_narration_block(item.node_id, item.node_data);
            scroll_to_bottom_if_following();
        } else if (item.type == QLatin1String("missed_call")) {
            show_typing(false);
            add_missed_call_row(item.node_id, item.node_data);
            scroll_to_bottom_if_following();
        } else if (item.type == QLatin1String("vn")) {
            show_typing(false);
            if (!present_vn(item, generation)) return;
        }
    }
}

// Returns true when the bubble has been added at once, and false when a frame-by-frame wait has
// taken over and will finish the message and go on with the queue.
bool ChatView::present_message(const Item& item, quint64 generation) {
    DialogueManager* dm = Engine::dialogue_manager();
    Clock* clock = Engine::clock();
    const double scale = dm ? dm->chat_speed_scale() : 1.0;
    // The preview lasts 1.1 s times the chat speed scale: a scale of 0.5 gives 550 ms, and a scale
    // of 0 gives 0, which shows the bubble at once.
    const qint64 wait_ms = qint64(std::llround(TYPING_PREVIEW_SEC * scale * 1000.0));
    if (item.typing && item.sender != QLatin1String("player") && clock) {
        show_typing(true);
        // A skip left from an earlier message must not cut this preview short.
        _typing_skip = false;
        scroll_to_bottom_if_following();
        if (wait_ms > 0) {
            const qint64 start = clock->now_ms();
            // The pending frame holds the poll and the poll holds itself only weakly, so a view
            // freed mid-typing frees it with the frame the clock drops.
            auto poll = std::make_shared<std::function<void()>>();
            *poll = [this, item, generation, start, wait_ms, clock, weak = std::weak_ptr(poll)] {
                // The wait goes on while the chat is the same, the screen has not been left, no
                // skip was asked for and time remains. Started at 1000 with a wait of 1100, it
                // ends on the first frame at 2100 or later.
                if (generation == _generation && !_left && !_typing_skip && clock->now_ms() - start < wait_ms) {
                    if (auto self = weak.lock()) clock->next_frame(this, [self] { (*self)(); });
                    return;
                }
                if (_left) return;
                if (!in_tree() || item.dialogue_id != _current_dialogue_id || generation != _generation) {
                    show_typing(false);
                } else {
                    finish_message(item);
                }
                // Called even when the message was dropped: with a current generation the queue
                // moves on, and with an old one drain returns at once.
                drain(generation);
            };
            clock->next_frame(this, [poll] { (*poll)(); });
            return false;
        }
    }
    finish_message(item);
    return true;
}

void ChatView::finish_message(const Item& item) {
    show_typing(false);
    if (SoundManager* sound = Engine::sound_manager()) sound->play_chat_message();
    add_message_bubble(item.node_id, item.sender, item.text, item.media_path, item.group_index, item.timestamp, item.mode);
    scroll_to_bottom_if_following();
}

// Returns false once the scene is on stage, leaving its finish to continue the queue. When the
// node names no scene, or it cannot be played, it returns true and the flow moves on, so the
// conversation does not stall there.
bool ChatView::present_vn(const Item& item, quint64 generation) {
    const QString scene = rec::text(item.node_data, "vn");
    VNManager* vn = Engine::vn_manager();
    QObject* stage = nullptr;
    if (!scene.isEmpty() && vn) {
        json::object context;
        context["source"] = "chat";
        // The handler has to disconnect itself, but its connection exists only after connect
        // returns, so both share this holder. Connecting comes before play, so the handler is in
        // place when the scene starts.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(vn, &VNManager::vn_finished, this,
                              [this, item, scene, generation, connection](const QString&, const QString& ending) {
                                  disconnect(*connection);
                                  if (generation != _generation || _left) return;
                                  // The result row is added before the flow resumes, so it stands
                                  // above the rows that follow. Events caused by the resume wait
                                  // in the queue until the drain below.
                                  add_vn_result_row(scene);
                                  scroll_to_bottom_if_following();
                                  resume_flow_after_vn(item, ending);
                                  drain(generation);
                              });
        stage = vn->play(scene, context);
        if (!stage) disconnect(*connection);
    }
    if (stage) return false;
    resume_flow_after_vn(item, QString());
    return true;
}

void ChatView::resume_flow_after_vn(const Item& item, const QString& ending) {
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm) return;
    // Only the flow still waiting at this scene's node in the chat on screen goes on.
    if (item.dialogue_id != _current_dialogue_id || !dm->has_active() || dm->get_active_id() != item.dialogue_id ||
        dm->get_active_node() != item.node_id) {
        return;
    }
    QString next;
    // The ending picks the next node, with the node's own next as the fallback. With outputs
    // {"good": "n7"} and next "n9", the ending "good" leads to n7, while "bad" or an empty ending
    // leads to n9.
    if (const json::value* outputs = rec::find(item.node_data, "outputs"); outputs && outputs->is_object() && !ending.isEmpty()) {
        next = rec::text(outputs->get_object(), rec::str(ending));
    }
    if (next.isEmpty()) next = rec::text(item.node_data, "next");
    dm->resume_after_vn(next);
}

QString ChatView::previous_flow_time_stamp() const {
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm || !dm->has_active() || dm->get_active_id() != _current_dialogue_id) return {};
    const QList<NodeHistoryEntry> history = dm->get_node_history();
    const QString active = dm->get_active_node();
    const json::object data = dm->get_active_dialogue_data();
    int at = -1;
    // Searched from the end, since a node visited twice should be matched at its latest visit. If
    // it is not found, at stays -1, the second loop does not run and the result is empty.
    for (int i = int(history.size()) - 1; i >= 0; --i) {
        if (history[i].node_id == active) {
            at = i;
            break;
        }
    }
    // Walks back past nodes without a time. For a (10:00), b (no stamp) and the active group at
    // index 2, it tries b, then returns 10:00 from a.
    for (int i = at - 1; i >= 0; --i) {
        const json::object* node = node_in(data, history[i].node_id);
        if (!node) continue;
        const QString stamp = DialogueContent::node_type(*node) == QLatin1String("group")
                                  ? ChatTimeStamps::group_last_time_stamp(*node)
                                  : ChatTimeStamps::time_stamp_of(*node);
        if (!stamp.isEmpty()) return stamp;
    }
    return {};
}

// isHidden is asked instead of isVisible, so the answer does not depend on the screen itself being
// on display.
bool ChatView::typing_visible() const { return _typing && _list_layout->indexOf(_typing) >= 0 && !_typing->isHidden(); }

void ChatView::show_typing(bool on) {
    const auto loops = _typing->findChildren<QSequentialAnimationGroup*>(QStringLiteral("TypingDotLoop"));
    if (on) {
        if (_list_layout->indexOf(_typing) < 0) _list_layout->addWidget(_typing);
        _typing->show();
        for (auto* loop : loops) {
            // Loops already running are left alone, so a repeated call does not restart the dots.
            if (loop->state() != QAbstractAnimation::Running) loop->start();
        }
        return;
    }
    if (_list_layout->indexOf(_typing) >= 0) _list_layout->removeWidget(_typing);
    // Taking a widget out of a layout neither hides nor deletes it, so it has to be hidden as
    // well.
    _typing->hide();
    for (auto* loop : loops) loop->stop();
}

// ---- typewriter ----

bool ChatView::typewriter_allowed() const {
    // The reveal needs all of these: no replay, motion allowed, the player's setting on (off by
    // default), and a runner whose speed scale is above 0.
    if (_replaying || !MotionPrefs::should_animate(QStringLiteral("typewriter"))) return false;
    GameState* state = Engine::game_state();
    if (!state || !rec::truthy(state->get_variable(QStringLiteral("settings:typewriter"), false))) return false;
    DialogueManager* dm = Engine::dialogue_manager();
    return dm && dm->chat_speed_scale() > 0.0;
}

bool ChatView::typewriter_running() const {
    return _typewriter && _typewriter->state() != QAbstractAnimation::Stopped;
}

void ChatView::stop_typewriter() {
    if (_typewriter) {
        QSequentialAnimationGroup* anim = _typewriter;
        // Cleared before stop, so that a finished handler run by it no longer finds its group here
        // and does nothing.
        _typewriter = nullptr;
        anim->stop();
        anim->deleteLater();
    }
    // -1 shows the whole text, so a reveal that is cut short never leaves a half-written bubble.
    if (_typewriter_label) _typewriter_label->set_visible_characters(-1);
    _typewriter_label = nullptr;
}

void ChatView::start_typewriter(RevealLabel* label) {
    stop_typewriter();
    DialogueManager* dm = Engine::dialogue_manager();
    // The floor of 0.4 keeps the reveal visible at very fast scales.
    const double speed = std::max(dm ? dm->chat_speed_scale() : 1.0, 0.4);
    const int total = label->total_characters();
    if (total <= 1) {
        label->set_visible_characters(-1);
        return;
    }
    // Code points, not UTF-16 units, so an emoji stored as a surrogate pair is one step.
    // total_characters must count in the same way, or chars[i] would not match the label.
    const QList<uint> chars = label->full_text().toUcs4();
    auto* group = new QSequentialAnimationGroup(this);
    group->setObjectName(QStringLiteral("Typewriter"));
    auto is_stop = [](uint c) { return c == '.' || c == '?' || c == '!' || c == ',' || c == ';' || c == ':'; };
    int segment_start = 0;
    for (int i = 0; i < total; ++i) {
        // A segment ends at a punctuation mark or at the last character, and is followed by a
        // pause. At speed 1, "Hi, you." becomes characters 0 to 3 in 60 ms, a pause of 80 ms, 3 to
        // 8 in 100 ms, then 150 ms.
        if (!is_stop(chars[i]) && i != total - 1) continue;
        const int end = i + 1;
        auto* reveal = new QPropertyAnimation(label, "visible_characters", group);
        reveal->setStartValue(segment_start);
        reveal->setEndValue(end);
        reveal->setDuration(std::max(1, int(std::lround((end - segment_start) * 0.02 * speed * 1000.0))));
        connect(reveal, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const int now = v.toInt();
            // One animation step can reveal several characters, so the difference is counted and
            // not the calls. Values 1, 3, 4 add 1, 2 and 1, which reaches 4 and plays one sound.
            if (now > _typewriter_visible) {
                _tick_counter += now - _typewriter_visible;
                if (_tick_counter >= 4) {
                    _tick_counter = 0;
                    if (SoundManager* sound = Engine::sound_manager()) sound->play_typing();
                }
            }
            _typewriter_visible = now;
        });
        group->addAnimation(reveal);
        // A last segment without punctuation also gets the longer pause, and the group finishes
        // only after it.
        const double pause = chars[i] == ',' ? 0.08 : 0.15;
        group->addAnimation(new WaitAnimation(int(std::lround(pause * speed * 1000.0)), group));
        segment_start = end;
    }
    connect(group, &QAbstractAnimation::finished, this, [this, group] {
        // A newer reveal may have taken over, and this handler must not clear that one's pointers.
        if (_typewriter != group) return;
        if (_typewriter_label) _typewriter_label->set_visible_characters(-1);
        _typewriter = nullptr;
        _typewriter_label = nullptr;
        group->deleteLater();
    });
    _typewriter = group;
    _typewriter_label = label;
    // Reset before the start, because the tick count compares each new value with it; the label is
    // emptied next so that the full text does not flash up first.
    _typewriter_visible = 0;
    label->set_visible_characters(0);
    group->start();
    // Started first and then paused, because Qt does not pause an animation that is stopped. A
    // bubble added during a pause therefore waits, empty, until the chat goes on.
    if (_paused) group->pause();
}

void ChatView::toggle_pause() {
    _paused = !_paused;
    if (_typewriter) {
        // The states are tested because Qt pauses only an animation that is not stopped and
        // resumes only a paused one. The queue needs nothing here, as drain reads _paused on each
        // frame.
        if (_paused && _typewriter->state() == QAbstractAnimation::Running) _typewriter->pause();
        if (!_paused && _typewriter->state() == QAbstractAnimation::Paused) _typewriter->resume();
    }
    UiIconsUtil::apply_button_icon(_pause, _paused ? QStringLiteral("audio_play") : QStringLiteral("audio_pause"), 16);
    _pause->setProperty("paused", _paused);
}
