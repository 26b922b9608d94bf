// ChatView: the live presentation queue: the runner's events become rows one at a time,
// with the typing indicator, the typewriter, scene waits and the pause; a generation
// counter makes every pending wait give up after a clean-up.

#include "apps/messaging/chat_view.h"
#include "apps/messaging/chat_row_list.h"
#include "apps/messaging/reveal_label.h"
#include "content/dialogue_content.h"
#include "core/chat_time_stamps.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/sound_manager.h"
#include "engine/vn_manager.h"
#include "platform/clock.h"
#include "platform/widgets/wait_animation.h"
#include "ui/motion_prefs.h"
#include "ui/ui_icons_util.h"

#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>

#include <cmath>
#include <functional>
#include <memory>

// ---- live presentation ----

bool ChatView::accept_event(const QString& kind, const QString& dialogue_id) {
    // While replaying, events are refused without a log line; an event for another chat is also
    // refused, but with a warning. A hidden view refuses as well, so whatever arrives then never
    // enters the queue.
    if (_replaying) return false;
    if (dialogue_id != _current_dialogue_id) {
        qWarning("CHAT: Stale %s for %s (current: %s)", qUtf8Printable(kind), qUtf8Printable(dialogue_id),
                 qUtf8Printable(_current_dialogue_id));
        return false;
    }
    return isVisible();
}

// Copies the event into a queue item and settles its stamp and mode now, while the runner still
// stands at this node. By the time the queue reaches the item, the runner may have moved on.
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
    item.mode = rec::text(dialogue_meta(), "mode");
    // The stamp and the mode are those of the node the runner is at now, as a rebuilt bubble
    // shows them.
    DialogueManager* dm = Engine::dialogue_manager();
    // If the runner is no longer at the event's node, the item keeps the chat-wide mode and an
    // empty stamp instead of borrowing those of an unrelated node.
    if (dm && dm->has_active() && dm->get_active_id() == dialogue_id && dm->get_active_node() == node_id) {
        const json::object data = dm->get_active_dialogue_data();
        if (const json::object* node = node_in(data, node_id)) {
            const QString node_mode = rec::text(*node, "mode");
            if (!node_mode.isEmpty()) item.mode = node_mode;
            item.timestamp = ChatTimeStamps::time_stamp_of(*node);
            if (DialogueContent::node_type(*node) == QLatin1String("group")) {
                // A negative index means the event did not say which message of the group this is,
                // so the runner's current one is used. If that is negative too, the node's own
                // stamp stays.
                if (item.group_index < 0) item.group_index = dm->get_active_group_message_index();
                if (item.group_index >= 0) {
                    item.timestamp = ChatTimeStamps::group_time_stamp(*node, item.group_index, previous_flow_time_stamp());
                }
            }
        }
    }
    enqueue(std::move(item));
}

void ChatView::on_narration_shown(const QString& dialogue_id, const QString& node_id, const json::object& node) {
    if (!accept_event(QStringLiteral("narration"), dialogue_id)) return;
    // A narration with no next node, no follow-up dialogue and no request for the label closes the
    // chat by itself. The flag is set when the event arrives, before the block has waited its turn
    // in the queue.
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

// The first item starts a drain; items added while one is active are just appended. The running
// loop, or the wait that resumes it, picks them up, so two drains never present rows side by side.
void ChatView::enqueue(Item item) {
    _queue.append(std::move(item));
    if (_queue_active) return;
    _queue_active = true;
    drain(_generation);
}

// Presents items until the queue is empty or one of them has to wait. A presenter that returns
// false has arranged its own callback, which calls drain again with the same generation; after a
// clean-up that number no longer matches and the call ends at the first test.
void ChatView::drain(quint64 generation) {
    Clock* clock = Engine::clock();
    while (true) {
        if (generation != _generation || _left) return;
        // A pause is polled once per frame, so toggle_pause just flips the flag and need not wake
        // the queue. Without a clock there is nothing to poll with and the pause does not hold
        // items back.
        if (_paused && clock) {
            clock->next_frame(this, [this, generation] { drain(generation); });
            return;
        }
        if (_queue.isEmpty()) {
            _queue_active = false;
            // An end label requested while rows were still queued is held until here, so that it
            // comes below the last of them.
            if (_end_label_pending) {
                _end_label_pending = false;
                show_typing(false);
                append_end_label();
                scroll_to_bottom_if_following();
            }
            return;
        }
        // The item is taken out by value before it is presented, because presenting may lead to
        // new events that append to the queue.
        const Item item = _queue.takeFirst();
        // Checked again although accept_event did so on arrival: the chat may have been switched
        // or hidden while the item waited behind a pause, a typing wait or a scene.
        if (item.dialogue_id != _current_dialogue_id || !isVisible()) continue;
        if (item.type == QLatin1String("message")) {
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

// Returns true when the bubble was added at once and the loop may go on, false when a typing wait
// was started that will finish the message and resume the drain itself.
bool ChatView::present_message(const Item& item, quint64 generation) {
    DialogueManager* dm = Engine::dialogue_manager();
    Clock* clock = Engine::clock();
    const double scale = dm ? dm->chat_speed_scale() : 1.0;
    // The preview time scales with the chat speed: a scale of 0.5 halves it, and 0 gives no wait,
    // in which case the code below falls through to finish_message at once.
    const qint64 wait_ms = qint64(std::llround(TYPING_PREVIEW_SEC * scale * 1000.0));
    if (item.typing && item.sender != QLatin1String("player") && clock) {
        show_typing(true);
        // Cleared for each message, so a tap that skipped an earlier preview does not cut this one
        // short.
        _typing_skip = false;
        scroll_to_bottom_if_following();
        if (wait_ms > 0) {
            const qint64 start = clock->now_ms();
            // The pending frame holds the poll and the poll holds itself only weakly, so a view
            // freed mid-typing frees it with the frame the clock drops.
            auto poll = std::make_shared<std::function<void()>>();
            *poll = [this, item, generation, start, wait_ms, clock, weak = std::weak_ptr(poll)] {
                // Keeps polling until the time is up, a tap sets the skip flag, the generation
                // changes or the view is left. Any of these ends the wait at the next frame, not
                // at once.
                if (generation == _generation && !_left && !_typing_skip && clock->now_ms() - start < wait_ms) {
                    if (auto self = weak.lock()) clock->next_frame(this, [self] { (*self)(); });
                    return;
                }
                if (_left) return;
                // The message is dropped if the view is out of the tree or the chat or generation
                // has changed. The drain below is still called: with a matching generation it goes
                // on to the next item, with an old one it returns immediately.
                if (!in_tree() || item.dialogue_id != _current_dialogue_id || generation != _generation) {
                    show_typing(false);
                } else {
                    finish_message(item);
                }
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
    // The indicator must go before the bubble is added, since typing_row looks at the last row
    // alone and would not find it beneath a newer one.
    show_typing(false);
    if (SoundManager* sound = Engine::sound_manager()) sound->play_chat_message();
    add_message_bubble(item.node_id, item.sender, item.text, item.media_path, item.group_index, item.timestamp, item.mode);
    scroll_to_bottom_if_following();
}

// Returns false while a scene plays, leaving the queue halted until vn_finished. With no scene
// name, no manager or no stage from play, the flow is resumed with an empty ending and the loop
// continues.
bool ChatView::present_vn(const Item& item, quint64 generation) {
    const QString scene = rec::text(item.node_data, "vn");
    VNManager* vn = Engine::vn_manager();
    QObject* stage = nullptr;
    if (!scene.isEmpty() && vn) {
        json::object context;
        context["source"] = "chat";
        // The connection handle is shared with the lambda so the handler can disconnect itself on
        // its first call. It is filled in after the lambda is built, which works because both hold
        // the same object.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(vn, &VNManager::vn_finished, this,
                              [this, item, scene, generation, connection](const QString&, const QString& ending) {
                                  disconnect(*connection);
                                  // After a clean-up the scene's end adds no row and does not move
                                  // the flow, as the chat it belonged to has been torn down.
                                  if (generation != _generation || _left) return;
                                  add_vn_result_row(scene);
                                  scroll_to_bottom_if_following();
                                  resume_flow_after_vn(item, ending);
                                  drain(generation);
                              });
        stage = vn->play(scene, context);
        // No scene started, so the handler is removed; otherwise the end of some later scene would
        // be taken for this one.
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
    // The ending picks the next node: with outputs {"good": "a"} and next "b", the ending "good"
    // leads to "a", while "bad" or an empty ending falls back to "b".
    if (const json::value* outputs = rec::find(item.node_data, "outputs"); outputs && outputs->is_object() && !ending.isEmpty()) {
        next = rec::text(outputs->get_object(), rec::str(ending));
    }
    if (next.isEmpty()) next = rec::text(item.node_data, "next");
    dm->resume_after_vn(next);
}

// Finds the nearest stamp before the active node in the runner's history. With 10:00 on the first
// node, none on the second and the third active, the second is passed over and 10:00 is returned.
// An active node not in the history gives an empty string.
QString ChatView::previous_flow_time_stamp() const {
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm || !dm->has_active() || dm->get_active_id() != _current_dialogue_id) return {};
    const QList<NodeHistoryEntry> history = dm->get_node_history();
    const QString active = dm->get_active_node();
    const json::object data = dm->get_active_dialogue_data();
    int at = -1;
    // Searched from the end because a node can occur more than once in the history; the latest
    // visit is the one that counts.
    for (int i = int(history.size()) - 1; i >= 0; --i) {
        if (history[i].node_id == active) {
            at = i;
            break;
        }
    }
    for (int i = at - 1; i >= 0; --i) {
        const json::object* node = node_in(data, history[i].node_id);
        if (!node) continue;
        // For a group the stamp of its last message is wanted, as that is the one directly before
        // what follows.
        const QString stamp = DialogueContent::node_type(*node) == QLatin1String("group")
                                  ? ChatTimeStamps::group_last_time_stamp(*node)
                                  : ChatTimeStamps::time_stamp_of(*node);
        if (!stamp.isEmpty()) return stamp;
    }
    return {};
}

// The indicator counts as shown only when it is the last row; -1 means it is not there.
int ChatView::typing_row() const {
    const int last = _scroll->count() - 1;
    return (last >= 0 && _scroll->row(last).kind == ChatRow::Kind::TYPING) ? last : -1;
}

bool ChatView::typing_visible() const { return typing_row() >= 0; }

void ChatView::show_typing(bool on) {
    const auto loops = _typing->findChildren<QSequentialAnimationGroup*>(QStringLiteral("TypingDotLoop"));
    if (on) {
        // Repeated calls add no second indicator; they just restart dot loops that have stopped.
        if (typing_row() < 0) {
            ChatRow row;
            row.kind = ChatRow::Kind::TYPING;
            // The row does not own the indicator: _typing is hidden when the row goes and is used
            // again for the next preview.
            row.owned_elsewhere = true;
            _scroll->append(std::move(row), true);
        }
        for (auto* loop : loops) {
            if (loop->state() != QAbstractAnimation::Running) loop->start();
        }
        return;
    }
    if (const int at = typing_row(); at >= 0) _scroll->remove(at);
    _typing->hide();
    for (auto* loop : loops) loop->stop();
}

// ---- typewriter ----

bool ChatView::typewriter_allowed() const {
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
        // The member is cleared before stop(), so if stopping emits finished, the handler sees a
        // different group and leaves the clean-up to this function.
        _typewriter = nullptr;
        anim->stop();
        anim->deleteLater();
    }
    // -1 reveals the whole text, so an interrupted message is never left half shown.
    if (_typewriter_label) _typewriter_label->set_visible_characters(-1);
    _typewriter_label = nullptr;
}

// Builds one chain of reveal and pause steps, split at punctuation. At speed 1, "Hi, you" shows 3
// characters in 60 ms, waits 80 ms after the comma, shows the other 4 in 80 ms and ends with a 150
// ms wait.
void ChatView::start_typewriter(RevealLabel* label) {
    stop_typewriter();
    DialogueManager* dm = Engine::dialogue_manager();
    // The scale is held at 0.4 or more, so the fastest reveal takes 8 ms per character.
    const double speed = std::max(dm ? dm->chat_speed_scale() : 1.0, 0.4);
    const int total = label->total_characters();
    if (total <= 1) {
        label->set_visible_characters(-1);
        return;
    }
    // Split into code points, so a character outside the basic plane takes one entry, not two
    // surrogates, and indexes line up with a count of characters.
    const QList<uint> chars = label->full_text().toUcs4();
    auto* group = new QSequentialAnimationGroup(this);
    group->setObjectName(QStringLiteral("Typewriter"));
    auto is_stop = [](uint c) { return c == '.' || c == '?' || c == '!' || c == ',' || c == ';' || c == ':'; };
    int segment_start = 0;
    for (int i = 0; i < total; ++i) {
        // The last character closes a segment whatever it is, so text without punctuation is still
        // revealed in full.
        if (!is_stop(chars[i]) && i != total - 1) continue;
        const int end = i + 1;
        auto* reveal = new QPropertyAnimation(label, "visible_characters", group);
        reveal->setStartValue(segment_start);
        reveal->setEndValue(end);
        reveal->setDuration(std::max(1, int(std::lround((end - segment_start) * 0.02 * speed * 1000.0))));
        connect(reveal, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const int now = v.toInt();
            // Counts newly shown characters and plays a tick once four or more have gathered. A
            // frame that reveals six gives one tick, and the surplus is discarded by the reset to
            // zero.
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
        const double pause = chars[i] == ',' ? 0.08 : 0.15;
        group->addAnimation(new WaitAnimation(int(std::lround(pause * speed * 1000.0)), group));
        segment_start = end;
    }
    connect(group, &QAbstractAnimation::finished, this, [this, group] {
        // A group that has since been replaced must not clear the state of its successor.
        if (_typewriter != group) return;
        if (_typewriter_label) _typewriter_label->set_visible_characters(-1);
        _typewriter = nullptr;
        _typewriter_label = nullptr;
        group->deleteLater();
    });
    _typewriter = group;
    _typewriter_label = label;
    // The counter, members and label are set before start(), because starting can deliver the
    // first value straight away.
    _typewriter_visible = 0;
    label->set_visible_characters(0);
    group->start();
    // A message that arrives during a pause is held at its beginning; toggle_pause resumes it.
    if (_paused) group->pause();
}

void ChatView::toggle_pause() {
    _paused = !_paused;
    if (_typewriter) {
        // The state checks matter because Qt warns when an animation that is not running is
        // paused, or one that is not paused is resumed.
        if (_paused && _typewriter->state() == QAbstractAnimation::Running) _typewriter->pause();
        if (!_paused && _typewriter->state() == QAbstractAnimation::Paused) _typewriter->resume();
    }
    UiIconsUtil::apply_button_icon(_pause, _paused ? QStringLiteral("audio_play") : QStringLiteral("audio_pause"), 16);
    _pause->setProperty("paused", _paused);
}
