/*
 * Turns the dialogue runner's events into chat rows, one after another. Each accepted event
 * becomes an item in a queue, and a single drain loop takes items out, shows them and, for typing
 * previews and visual-novel scenes, hands control to a callback that starts the loop again later.
 * The generation number ties every such callback to the chat it was started for: reset and abandon
 * raise it, and a late callback then finds a different number and stops. While _active is set a
 * drain is running or waiting, so new items are only appended.
 */
#include "apps/messaging/chat_presenter.h"

#include "apps/messaging/chat_dialogue.h"
#include "apps/messaging/chat_row_list.h"
#include "apps/messaging/chat_typewriter.h"
#include "apps/messaging/chat_view.h"
#include "apps/messaging/typing_indicator.h"
#include "content/dialogue_content.h"
#include "core/chat_time_stamps.h"
#include "core/dialogue_manager.h"
#include "engine/engine.h"
#include "engine/sound_manager.h"
#include "engine/vn_manager.h"
#include "platform/clock.h"

#include <cmath>
#include <functional>
#include <memory>

// Being a child of the view, the presenter is destroyed with it, and its signal connections end
// then too. The runner must already exist here, since the connections are made only once.
ChatPresenter::ChatPresenter(ChatView& view, ChatRowList* rows, TypingIndicator* typing)
    : QObject(&view), _view(view), _rows(rows), _typing(typing), _typewriter(new ChatTypewriter(this)) {
    if (DialogueManager* dm = Engine::dialogue_manager()) {
        connect(dm, &DialogueManager::message_shown, this, &ChatPresenter::on_message_shown);
        connect(dm, &DialogueManager::narration_shown, this, &ChatPresenter::on_narration_shown);
        connect(dm, &DialogueManager::missed_call_shown, this, &ChatPresenter::on_missed_call_shown);
        connect(dm, &DialogueManager::vn_requested, this, &ChatPresenter::on_vn_requested);
    }
}

// Prepares for another chat. Raising the generation comes with clearing _active: a drain still
// waiting for a frame will return without touching the queue, and the next enqueue can start its
// own.
void ChatPresenter::reset() {
    ++_generation;
    _queue.clear();
    _active = false;
    _end_label_pending = false;
    _paused = false;
    // Sent even when the chat was not paused, so a listening pause button is brought back to its
    // normal icon.
    emit pause_changed(false);
    show_typing(false);
    stop_typewriter();
}

// Stops all pending work for good: the drain and the callbacks check this flag as well as the
// generation. Unlike reset it leaves the queue, the rows and the pause state as they are.
void ChatPresenter::abandon() {
    _abandoned = true;
    ++_generation;
}

// Gate for every runner event. Events are dropped during a replay, for a dialogue other than the
// one on screen, and while the view is hidden; only the second case is logged.
bool ChatPresenter::accept_event(const QString& kind, const QString& dialogue_id) {
    if (_view.is_replaying()) return false;
    if (dialogue_id != _view.current_dialogue_id()) {
        qWarning("CHAT: Stale %s for %s (current: %s)", qUtf8Printable(kind), qUtf8Printable(dialogue_id),
                 qUtf8Printable(_view.current_dialogue_id()));
        return false;
    }
    return _view.isVisible();
}

void ChatPresenter::on_message_shown(const QString& dialogue_id, const QString& node_id, const QString& sender,
                                     const QString& text, const QString& media_path, double, bool typing,
                                     int group_index) {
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
    // The dialogue's own mode is the default; a mode on the node replaces it below.
    item.mode = rec::text(_view.dialogue_meta(), "mode");
    // The stamp and the mode are those of the node the runner is at now, as a rebuilt bubble
    // shows them.
    DialogueManager* dm = Engine::dialogue_manager();
    // The runner may have moved on by now, and then its data would describe another node. In that
    // case the message keeps the dialogue's mode and an empty stamp.
    if (dm && dm->has_active() && dm->get_active_id() == dialogue_id && dm->get_active_node() == node_id) {
        const json::object data = dm->get_active_dialogue_data();
        if (const json::object* node = ChatDialogue::node(data, node_id)) {
            const QString node_mode = rec::text(*node, "mode");
            if (!node_mode.isEmpty()) item.mode = node_mode;
            item.timestamp = ChatTimeStamps::time_stamp_of(*node);
            if (DialogueContent::node_type(*node) == QLatin1String("group")) {
                // A negative index means the event did not say which message of the group this is,
                // so the runner is asked. If that is negative too, the node's own stamp stays.
                if (item.group_index < 0) item.group_index = dm->get_active_group_message_index();
                if (item.group_index >= 0) {
                    item.timestamp = ChatTimeStamps::group_time_stamp(*node, item.group_index, previous_flow_time_stamp());
                }
            }
        }
    }
    enqueue(std::move(item));
}

void ChatPresenter::on_narration_shown(const QString& dialogue_id, const QString& node_id, const json::object& node) {
    if (!accept_event(QStringLiteral("narration"), dialogue_id)) return;
    // A closing narration, with nowhere to go on to, hides the end label unless the node asks for
    // it. The flag is set on arrival, before the narration itself is drawn.
    if (rec::text(node, "next").isEmpty() && rec::text(node, "dialogue_id").isEmpty() &&
        !rec::flag(node, "show_end_label", false)) {
        _view.set_end_label_suppressed(true);
    }
    enqueue_node(QStringLiteral("narration"), dialogue_id, node_id, node);
}

void ChatPresenter::on_missed_call_shown(const QString& dialogue_id, const QString& node_id, const json::object& node) {
    if (!accept_event(QStringLiteral("missed_call"), dialogue_id)) return;
    enqueue_node(QStringLiteral("missed_call"), dialogue_id, node_id, node);
}

void ChatPresenter::on_vn_requested(const QString& dialogue_id, const QString& node_id, const json::object& node) {
    if (!accept_event(QStringLiteral("vn"), dialogue_id)) return;
    enqueue_node(QStringLiteral("vn"), dialogue_id, node_id, node);
}

// Shared by the events whose row is built from the whole node. The node is copied into the item
// because it may be shown long after the event.
void ChatPresenter::enqueue_node(const QString& type, const QString& dialogue_id, const QString& node_id,
                                 const json::object& node) {
    Item item;
    item.type = type;
    item.dialogue_id = dialogue_id;
    item.node_id = node_id;
    item.node_data = node;
    enqueue(std::move(item));
}

void ChatPresenter::enqueue(Item item) {
    _queue.append(std::move(item));
    // Showing an item can make the runner send more events before the call returns, as when a
    // scene ends and the flow resumes. Those land here and must only be queued, or a second drain
    // would run inside the first.
    if (_active) return;
    _active = true;
    drain(_generation);
}

// Adds the end label now if nothing is waiting, otherwise leaves it to the drain.
void ChatPresenter::end_dialogue(bool wants_label) {
    if (_active || !_queue.isEmpty()) {
        // Rows still waiting in the queue come first; the drain adds the label after them.
        _end_label_pending = _end_label_pending || wants_label;
        return;
    }
    show_typing(false);
    if (wants_label) {
        _view.append_end_label();
        _view.scroll_to_bottom_if_following();
    }
}

// Shows queued items until the queue is empty or one of them has to wait. When a present method
// returns false, its callback has taken over and calls drain again with the same generation.
void ChatPresenter::drain(quint64 generation) {
    Clock* clock = Engine::clock();
    while (true) {
        if (generation != _generation || _abandoned) return;
        // While paused the drain looks again on each frame and _active stays set, so arriving
        // items and the end label wait as well. Without a clock there is no way to wait, and the
        // pause does not hold the queue.
        if (_paused && clock) {
            clock->next_frame(this, [this, generation] { drain(generation); });
            return;
        }
        if (_queue.isEmpty()) {
            // This is the only place where a drain ends normally and lets the next enqueue start a
            // new one.
            _active = false;
            if (_end_label_pending) {
                _end_label_pending = false;
                show_typing(false);
                _view.append_end_label();
                _view.scroll_to_bottom_if_following();
            }
            return;
        }
        const Item item = _queue.takeFirst();
        // The chat may have changed or been hidden since the item was queued, so the check made on
        // arrival is repeated. Such an item is dropped, not kept for later.
        if (item.dialogue_id != _view.current_dialogue_id() || !_view.isVisible()) continue;
        if (item.type == QLatin1String("message")) {
            if (!present_message(item, generation)) return;
        } else if (item.type == QLatin1String("narration")) {
            show_typing(false);
            _view.add_narration_block(item.node_id, item.node_data);
            _view.scroll_to_bottom_if_following();
        } else if (item.type == QLatin1String("missed_call")) {
            show_typing(false);
            _view.add_missed_call_row(item.node_id, item.node_data);
            _view.scroll_to_bottom_if_following();
        } else if (item.type == QLatin1String("vn")) {
            show_typing(false);
            if (!present_vn(item, generation)) return;
        }
    }
}

// Returns true when the bubble is already added and the drain may go on, false when a typing
// preview is running and will resume the drain itself.
bool ChatPresenter::present_message(const Item& item, quint64 generation) {
    DialogueManager* dm = Engine::dialogue_manager();
    Clock* clock = Engine::clock();
    const double scale = dm ? dm->chat_speed_scale() : 1.0;
    // The preview length follows the chat speed: a preview of 1 second at a scale of 0.5 would
    // wait 500 ms. At 0 the bubble is added at once.
    const qint64 wait_ms = qint64(std::llround(ChatView::TYPING_PREVIEW_SEC * scale * 1000.0));
    // The player's own messages get no typing preview, and without a clock there is nothing to
    // time one with.
    if (item.typing && item.sender != QLatin1String("player") && clock) {
        show_typing(true);
        _typing_skip = false;
        _view.scroll_to_bottom_if_following();
        if (wait_ms > 0) {
            const qint64 start = clock->now_ms();
            // The pending frame holds the poll and the poll holds itself only weakly, so a view
            // freed mid-typing frees it with the frame the clock drops.
            auto poll = std::make_shared<std::function<void()>>();
            *poll = [this, item, generation, start, wait_ms, clock, weak = std::weak_ptr(poll)] {
                // Checked once per frame. The wait ends when the time is up, when it is skipped,
                // or when the chat was reset or abandoned; the lines below sort out which.
                if (generation == _generation && !_abandoned && !_typing_skip && clock->now_ms() - start < wait_ms) {
                    if (auto self = weak.lock()) clock->next_frame(this, [self] { (*self)(); });
                    return;
                }
                // An abandoned presenter leaves the view and its rows alone.
                if (_abandoned) return;
                if (!_view.in_tree() || item.dialogue_id != _view.current_dialogue_id() || generation != _generation) {
                    show_typing(false);
                } else {
                    finish_message(item);
                }
                // The drain that started this preview has returned, so it must be restarted here.
                // After a reset the old generation makes this call return at once.
                drain(generation);
            };
            clock->next_frame(this, [poll] { (*poll)(); });
            return false;
        }
    }
    finish_message(item);
    return true;
}

// Common end of a message with or without a preview. The typing row goes first, so the bubble
// takes its place at the bottom.
void ChatPresenter::finish_message(const Item& item) {
    show_typing(false);
    if (SoundManager* sound = Engine::sound_manager()) sound->play_chat_message();
    _view.add_message_bubble(item.node_id, item.sender, item.text, item.media_path, item.group_index, item.timestamp,
                             item.mode);
    _view.scroll_to_bottom_if_following();
}

// Returns false while a scene is playing, with the drain waiting for its end. When there is no
// scene name, no manager or play gives no stage, the flow goes on as if the scene had no ending,
// and no result row is added.
bool ChatPresenter::present_vn(const Item& item, quint64 generation) {
    const QString scene = rec::text(item.node_data, "vn");
    VNManager* vn = Engine::vn_manager();
    QObject* stage = nullptr;
    if (!scene.isEmpty() && vn) {
        json::object context;
        context["source"] = "chat";
        // The handler has to disconnect itself, but the connection exists only after connect
        // returns; the shared pointer lets the handler read it later.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(vn, &VNManager::vn_finished, this,
                              [this, item, scene, generation, connection](const QString&, const QString& ending) {
                                  // Disconnecting comes before the generation check, so an
                                  // outdated handler is removed too and does not react to the next
                                  // scene.
                                  disconnect(*connection);
                                  if (generation != _generation || _abandoned) return;
                                  _view.add_vn_result_row(scene);
                                  _view.scroll_to_bottom_if_following();
                                  resume_flow_after_vn(item, ending);
                                  drain(generation);
                              });
        // The signal is connected before the scene starts, so an ending sent early is not missed.
        stage = vn->play(scene, context);
        if (!stage) disconnect(*connection);
    }
    if (stage) return false;
    resume_flow_after_vn(item, QString());
    return true;
}

void ChatPresenter::resume_flow_after_vn(const Item& item, const QString& ending) {
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm) return;
    // Only the flow still waiting at this scene's node in the chat on screen goes on.
    if (item.dialogue_id != _view.current_dialogue_id() || !dm->has_active() || dm->get_active_id() != item.dialogue_id ||
        dm->get_active_node() != item.node_id) {
        return;
    }
    QString next;
    // The ending picks the next node, with the plain next as fallback. With outputs good: n5 and
    // next: n9, the ending good leads to n5, while an unlisted or empty ending leads to n9.
    if (const json::value* outputs = rec::find(item.node_data, "outputs"); outputs && outputs->is_object() && !ending.isEmpty()) {
        next = rec::text(outputs->get_object(), rec::str(ending));
    }
    if (next.isEmpty()) next = rec::text(item.node_data, "next");
    dm->resume_after_vn(next);
}

// Finds the stamp that came before the active node, which a group message's own stamp is worked
// out from. Empty when the runner is not on this chat or no earlier node has a stamp.
QString ChatPresenter::previous_flow_time_stamp() const {
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm || !dm->has_active() || dm->get_active_id() != _view.current_dialogue_id()) return {};
    const QList<NodeHistoryEntry> history = dm->get_node_history();
    const QString active = dm->get_active_node();
    const json::object data = dm->get_active_dialogue_data();
    int at = -1;
    // Searching from the end finds the latest visit, which matters when a loop has passed the node
    // before.
    for (int i = int(history.size()) - 1; i >= 0; --i) {
        if (history[i].node_id == active) {
            at = i;
            break;
        }
    }
    // With a history of a, b, c and c active, at is 2, so b is tried before a. If the active node
    // is not in the history, at stays -1 and the loop does not run.
    for (int i = at - 1; i >= 0; --i) {
        const json::object* node = ChatDialogue::node(data, history[i].node_id);
        // A history entry without a node in this dialogue's data is skipped.
        if (!node) continue;
        const QString stamp = DialogueContent::node_type(*node) == QLatin1String("group")
                                  ? ChatTimeStamps::group_last_time_stamp(*node)
                                  : ChatTimeStamps::time_stamp_of(*node);
        if (!stamp.isEmpty()) return stamp;
    }
    return {};
}

// The typing row counts only as the last row; any other last row, or an empty list, gives -1.
int ChatPresenter::typing_row() const {
    const int last = _rows->count() - 1;
    return (last >= 0 && _rows->row(last).kind == ChatRow::Kind::TYPING) ? last : -1;
}

bool ChatPresenter::typing_visible() const { return typing_row() >= 0; }

// Can be called repeatedly: switching on adds a row only if there is none, and switching off with
// no row just hides and stops the indicator.
void ChatPresenter::show_typing(bool on) {
    if (on) {
        if (typing_row() < 0) {
            ChatRow row;
            row.kind = ChatRow::Kind::TYPING;
            row.owned_elsewhere = true;
            _rows->append(std::move(row), true);
        }
        _typing->start();
        return;
    }
    // The row is removed from the list before the indicator is hidden and stopped.
    if (const int at = typing_row(); at >= 0) _rows->remove(at);
    _typing->hide();
    _typing->stop();
}

// ---- typewriter and pause ----

void ChatPresenter::reveal(RevealLabel* label) {
    if (!label || _view.is_replaying() || !ChatTypewriter::enabled()) return;
    DialogueManager* dm = Engine::dialogue_manager();
    _typewriter->start(label, dm ? dm->chat_speed_scale() : 1.0, _paused);
}

bool ChatPresenter::typewriter_running() const { return _typewriter->running(); }

void ChatPresenter::stop_typewriter() { _typewriter->stop(); }

// The drain reads the flag before its next item. A typing preview already under way does not check
// it, so that one bubble still appears before the queue holds.
void ChatPresenter::toggle_pause() {
    _paused = !_paused;
    _typewriter->set_paused(_paused);
    emit pause_changed(_paused);
}
