/*
 * Carries out one step of the running node: a handler gets a task with the node, its kind and its
 * stage, and returns what the drive does next, such as stopping, entering a node, waiting or
 * chaining a dialogue. A handler that asks for a wait has already moved task.stage on, so calling
 * it again with the same task continues after the wait. Applying effects or emitting a signal can
 * start, end or rewind a flow, so handlers check that the task is not stale before they go on. The
 * resume flag, the group position and the presented options live in the manager and are shared
 * with its other methods.
 */
#include "core/dialogue_nodes.h"

#include "core/chat_time_stamps.h"
#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/story_context.h"
#include "core/story_rules.h"

#include <QtDebug>

namespace {

const QString PLAYER = QStringLiteral("player");
const QString IN_PERSON = QStringLiteral("in_person");

// The fallback stands in for a missing key, not for an empty text: a message with an explicit
// empty sender does not become "unknown".
QString text_or(const json::object& obj, std::string_view key, const QString& fallback) {
    return rec::find(obj, key) ? rec::text(obj, key) : fallback;
}

// Seconds of a node delay: a number above 0, else the fallback (absent, null, 0 or less).
double delay_or(const json::object& node, std::string_view key, double fallback) {
    const double d = rec::real(node, key, 0.0);
    // Zero cannot ask for an immediate showing: a narration with delay 0 still gets its fallback
    // of 2.5 seconds.
    return d > 0.0 ? d : fallback;
}

json::value jtext(const QString& s) { return json::value(json::string(rec::str(s))); }

// Returns a reference, so the result is usable only while the node lives; the static null covers
// nodes without effects and outlives the call.
const json::value& effects_of(const json::object& node) {
    static const json::value none;
    const json::value* v = rec::find(node, "effects");
    return v ? *v : none;
}

}  // namespace

DialogueNodes::Next DialogueNodes::_handle(Task& task) {
    switch (task.kind) {
    case Kind::Message: return _handle_message(task);
    case Kind::Group: return _handle_group(task);
    case Kind::Choice: return _handle_choice(task);
    case Kind::Condition: return _handle_condition(task);
    case Kind::Action: return _handle_action(task);
    case Kind::Status: return _handle_status(task);
    case Kind::Narration: return _handle_narration(task);
    case Kind::MissedCall: return _handle_missed_call(task);
    case Kind::Vn: return _handle_vn(task);
    case Kind::Pause: return _handle_pause(task);
    case Kind::Portal: return _handle_portal(task);
    }
    // Reached only if kind holds a value outside the enumeration.
    return Next::stop();
}

// Stage 0 prepares the message and waits out its delay, stage 1 shows it and waits for the typing
// presentation, and the last stage paces, applies effects and moves on. Where no wait is needed
// the stages fall through within one call.
DialogueNodes::Next DialogueNodes::_handle_message(Task& task) {
    const json::object& node = task.node();
    auto after_effects = [&]() -> Next {
        _dm._apply_effects(effects_of(node));
        if (_dm._stale(task)) return Next::stop();
        const QString next = StoryRules::node_ref(node, "next");
        // A next that names the node itself counts as no next, so the dialogue ends instead of
        // showing the same message again.
        if (!next.isEmpty() && next != task.node_id) return Next::enter(next);
        _dm.end_dialogue();
        return Next::stop();
    };
    switch (task.stage) {
    case 0: {
        _dm._spy_location(node);
        _dm._track_story_time(node);
        if (_dm._stale(task)) return Next::stop();
        task.sender = text_or(node, "sender", QStringLiteral("unknown"));
        task.typing = rec::flag(node, "typing_indicator") && _dm._effective_mode(node) != IN_PERSON;
        // The flag is cleared as it is used, so it silences this node and not the one after. The
        // message is neither emitted nor paced, but its effects and its next still run, and the
        // location and story time above have been updated.
        if (_dm._resume_skip_emit) {
            _dm._resume_skip_emit = false;
            return after_effects();
        }
        double delay = rec::real(node, "delay", 0.0);
        // The default delay replaces a missing one only when no typing is shown: with delay 0, no
        // typing and the setting on, the wait starts from 2.0 seconds.
        if (delay <= 0.0 && !task.typing && _dm._default_delay_enabled()) delay = DialogueManager::DEFAULT_MESSAGE_DELAY_SEC;
        // Set before the wait is returned, because the resumed call enters the switch at this
        // stage; left at 0 it would prepare and wait again.
        task.stage = 1;
        if (const qint64 ms = _dm._effective_ms(delay); ms > 0) return Next::wait(ms);
        [[fallthrough]];
    }
    case 1: {
        // The delay has already been waited out, so listeners get 0.0; the index -1 tells them the
        // message is not part of a group.
        emit _dm.message_shown(_dm._active_dialogue_id, task.node_id, task.sender, rec::raw_text(node, "text"),
                           rec::text(node, "media_path"), 0.0, task.typing, -1);
        if (_dm._stale(task)) return Next::stop();
        task.stage = 2;
        if (task.typing && task.sender != PLAYER && !_dm.skip_mode) {
            if (const qint64 ms = _dm._effective_ms(DialogueManager::TYPING_PRESENTATION_SEC); ms > 0) return Next::wait(ms);
        }
        [[fallthrough]];
    }
    default:
        // A stop here comes before the effects and the next node, so this task leaves both undone.
        if (_dm._pace_after_message(task.sender)) return Next::stop();
        return after_effects();
    }
}

// Each message goes through stages 1 (prepare and gap), 2 (show) and 3 (pace and advance); stage 0
// sets up the run and stage 4 leaves the node. A break leaves the switch, not the loop, so steps
// without a wait continue in the same call.
DialogueNodes::Next DialogueNodes::_handle_group(Task& task) {
    const json::object& node = task.node();
    const json::array& messages = rec::array(node, "messages");
    for (;;) {
        switch (task.stage) {
        case 0: {
            _dm._spy_location(node);
            // A negative start is read as 0. The stored index is then reset, so the next group
            // begins at its first message.
            const int start = std::max(0, _dm._group_start_index);
            _dm._group_start_index = 0;
            // Unlike a single message, a group applies its effects before its first message is
            // shown.
            _dm._apply_effects(effects_of(node));
            if (_dm._stale(task)) return Next::stop();
            task.index = start;
            task.run_first = start;
            task.stage = 1;
            break;
        }
        case 1: {
            // Also covers an empty list and a start index beyond the end: nothing is shown and the
            // flow goes to the next node.
            if (task.index >= int(messages.size())) {
                task.stage = 4;
                break;
            }
            if (_dm._stale(task)) return Next::stop();
            // An entry that is not an object is read as an empty one, so it keeps its place in the
            // index and gets the sender "unknown".
            const json::value& m = messages[size_t(task.index)];
            const json::object& message = m.is_object() ? m.get_object() : rec::empty_object();
            _dm._spy_location(message);
            // The position is set before the gap, so during that wait the manager and the session
            // already name the coming message.
            _dm._group_msg_index = task.index;
            if (GameState* gs = StoryContext::game_state()) gs->set_dialogue_session(_dm._active_dialogue_id, task.node_id, false, task.index);
            task.sender = text_or(message, "sender", QStringLiteral("unknown"));
            task.typing = rec::flag(message, "typing_indicator") && _dm._effective_mode(node) != IN_PERSON;
            task.stage = 2;
            // The gap separates messages of this run only: a run starting at index 3 shows message
            // 3 without a gap and waits before message 4. A missing delay_between means 1.5
            // seconds, while an explicit 0 means no gap.
            if (task.index > task.run_first) {
                const double between = rec::real(node, "delay_between", 1.5);
                if (between > 0.0) {
                    if (const qint64 ms = _dm._effective_ms(between); ms > 0) return Next::wait(ms);
                }
            }
            break;
        }
        case 2: {
            // The message is looked up again because local references do not survive the wait; the
            // sender and typing flag do, as they are kept in the task.
            const json::value& m = messages[size_t(task.index)];
            const json::object& message = m.is_object() ? m.get_object() : rec::empty_object();
            // Each message moves the clock to the time it shows, as a single message does.
            _dm._track_story_time(ChatTimeStamps::group_time_stamp(node, task.index));
            if (_dm._stale(task)) return Next::stop();
            emit _dm.message_shown(_dm._active_dialogue_id, task.node_id, task.sender, rec::raw_text(message, "text"),
                               rec::text(message, "media_path"), 0.0, task.typing, task.index);
            if (_dm._stale(task)) return Next::stop();
            task.stage = 3;
            if (task.typing && task.sender != PLAYER && !_dm.skip_mode) {
                if (const qint64 ms = _dm._effective_ms(DialogueManager::TYPING_PRESENTATION_SEC); ms > 0) return Next::wait(ms);
            }
            break;
        }
        case 3:
            // When pacing stops the flow, the manager's group index still names the message just
            // shown; it goes back to -1 only when the group is left below.
            if (_dm._pace_after_message(task.sender)) return Next::stop();
            ++task.index;
            task.stage = 1;
            break;
        default:
            if (_dm._stale(task)) return Next::stop();
            _dm._group_msg_index = -1;
            return _dm._go_next(node);
        }
    }
}

// The option must not be a reference into _presented, since the reset destroys the list held there
// before the option's effects and next are read.
DialogueNodes::Next DialogueNodes::_choose_option(const json::object& option, const QString& node_id,
                                                      quint64 generation) {
    _dm._presented.reset();
    _dm._apply_effects(effects_of(option));
    if (generation != _dm._generation) return Next::stop();
    const QString next = StoryRules::node_ref(option, "next");
    if (next.isEmpty()) {
        _dm.end_dialogue();
        return Next::stop();
    }
    // The choice is recorded by the node it leads to, so two options with the same next leave the
    // same record. An option without a next has ended the dialogue above and records nothing here.
    if (GameState* gs = StoryContext::game_state()) gs->set_choice_taken(_dm._active_dialogue_id, node_id, next);
    return Next::enter(next);
}

DialogueNodes::Next DialogueNodes::_handle_choice(Task& task) {
    const json::object& node = task.node();
    // Checked before the effects and the signal, so a choice reached while the chat is not viewed
    // changes nothing but the pause flag.
    if (!_dm._is_viewed()) {
        _dm._bg_paused = true;
        return Next::stop();
    }
    json::array options = _dm._display_options(node);
    // Takes the first option that is not disabled, without presenting the list. If each one is
    // disabled, the choice is presented as usual.
    if (_dm.skip_mode && rec::text(node, "choice_type") == QLatin1String("cosmetic")) {
        for (const auto& o : options) {
            if (!rec::flag(o.get_object(), "disabled")) return _choose_option(o.get_object(), task.node_id, task.generation);
        }
    }
    if (options.empty()) return _dm._go_next(node, QStringLiteral("fallback_next"));
    _dm._apply_effects(effects_of(node));
    if (_dm._stale(task)) return Next::stop();
    // Stored before the signal, so a listener that answers from inside the emit finds the options
    // in place.
    _dm._presented = DialogueManager::Presented{task.node_id, task.generation, options};
    emit _dm.choice_presented(_dm._active_dialogue_id, options);
    return Next::stop();
}

DialogueNodes::Next DialogueNodes::_handle_condition(Task& task) {
    const bool result = _dm.evaluate_condition(rec::text(task.node(), "condition"));
    const QString branch = result ? QStringLiteral("true_next") : QStringLiteral("false_next");
    // Listeners receive the name of the field taken, "true_next" or "false_next", not the id of
    // the node it leads to.
    emit _dm.condition_branch(_dm._active_dialogue_id, branch);
    if (_dm._stale(task)) return Next::stop();
    return _dm._go_next(task.node(), branch);
}

DialogueNodes::Next DialogueNodes::_handle_action(Task& task) {
    _dm._spy_location(task.node());
    _dm._apply_effects(effects_of(task.node()));
    if (_dm._stale(task)) return Next::stop();
    return _dm._go_next(task.node());
}

DialogueNodes::Next DialogueNodes::_handle_status(Task& task) {
    const json::object& node = task.node();
    GameState* gs = StoryContext::game_state();
    // The owner of the bars is the node's character, else the one in the dialogue's meta, else
    // "global". It forms the variable prefix, for example "relation:global:".
    QString character = rec::text(node, "character_id");
    if (character.isEmpty()) character = rec::text(rec::object(*_dm._active_dialogue, "meta"), "character");
    const QString space = character.isEmpty() ? QStringLiteral("global") : character;
    const QString prefix = QStringLiteral("relation:") + space + QChar(u':');

    const QString layout_id = rec::text(node, "layout_id");
    const json::array& bar_order = rec::array(node, "bar_order");
    const json::array& bar_defs = rec::array(node, "bar_defs");
    if (gs) {
        auto register_defs = [&](const json::array& defs) {
            for (const auto& d : defs) {
                if (d.is_object() && !rec::text(d.get_object(), "id").isEmpty()) gs->register_relation_bar_def(space, d.get_object());
            }
        };
        // The layout is left out only when the node brings its own definitions and no order. With
        // a layout, an order and definitions, the layout's bars are registered first and the
        // node's after them.
        if (!layout_id.isEmpty() && (!bar_order.empty() || bar_defs.empty())) {
            if (ContentLoader* cl = StoryContext::content_loader()) register_defs(rec::array(cl->get_bar_layout(layout_id), "bars"));
        }
        register_defs(bar_defs);
        if (!bar_order.empty()) {
            gs->set_variable(prefix + QStringLiteral("bar_order"), bar_order);
        } else if (!bar_defs.empty()) {
            // Without an explicit order, the definitions give it: entries with ids a, none and b
            // yield [a, b]. If no entry has an id, the stored order is left as it was.
            json::array ids;
            for (const auto& d : bar_defs) {
                if (!d.is_object()) continue;
                const QString id = rec::text(d.get_object(), "id");
                if (!id.isEmpty()) ids.emplace_back(json::string(rec::str(id)));
            }
            if (!ids.empty()) gs->set_variable(prefix + QStringLiteral("bar_order"), ids);
        }
        // A bars entry trust: 3 in the global space sets "relation:global:trust" to 3.
        for (const auto& kv : rec::object(node, "bars")) gs->set_variable(prefix + rec::qs(kv.key()), kv.value());
        // These three belong to a character, so nothing is stored for the global space. An empty
        // field leaves the earlier value standing, and the text is stored under "desc".
        if (!character.isEmpty()) {
            const QString c = QStringLiteral("relation:") + character + QChar(u':');
            const QString relation = rec::text(node, "relation");
            const QString text = rec::text(node, "text");
            const QString image = rec::text(node, "image");
            if (!relation.isEmpty()) gs->set_variable(c + QStringLiteral("relation"), jtext(relation));
            if (!text.isEmpty()) gs->set_variable(c + QStringLiteral("desc"), jtext(text));
            if (!image.isEmpty()) gs->set_variable(c + QStringLiteral("image"), jtext(image));
        }
    }
    if (_dm._stale(task)) return Next::stop();
    // Built from the node rather than from the stored variables, so the signal is sent even
    // without a game state, and a field the node lacks goes out empty.
    json::object status;
    const json::value* image = rec::find(node, "image");
    status["image"] = image ? *image : json::value(json::string());
    status["relation"] = rec::str(rec::text(node, "relation"));
    status["bars"] = rec::object(node, "bars");
    status["text"] = rec::str(rec::raw_text(node, "text"));
    emit _dm.status_update(_dm._active_dialogue_id, task.node_id, status);
    if (_dm._stale(task)) return Next::stop();
    return _dm._go_next(node);
}

DialogueNodes::Next DialogueNodes::_effects_then_next_or_chain(Task& task) {
    _dm._apply_effects(effects_of(task.node()));
    if (_dm._stale(task)) return Next::stop();
    return _dm._go_next_or_chain(task.node());
}

// Shared by narrations and missed calls, which pass the signal to emit as a member pointer. The
// call after the wait arrives with stage 1 and goes straight to the emit.
DialogueNodes::Next DialogueNodes::_show_after_delay(Task& task, double default_delay_s, NodeShown shown) {
    if (task.stage == 0) {
        if (_dm._resume_skip_emit) {
            _dm._resume_skip_emit = false;
            return _effects_then_next_or_chain(task);
        }
        task.stage = 1;
        if (const qint64 ms = _dm._effective_ms(delay_or(task.node(), "delay", default_delay_s)); ms > 0) return Next::wait(ms);
    }
    emit (_dm.*shown)(_dm._active_dialogue_id, task.node_id, task.node());
    if (_dm._stale(task)) return Next::stop();
    return _effects_then_next_or_chain(task);
}

DialogueNodes::Next DialogueNodes::_handle_narration(Task& task) {
    // The handler runs again after the wait, so the stage check keeps the location update to the
    // first call.
    if (task.stage == 0) _dm._spy_location(task.node());
    return _show_after_delay(task, 2.5, &DialogueManager::narration_shown);
}

DialogueNodes::Next DialogueNodes::_handle_missed_call(Task& task) {
    const json::object& node = task.node();
    if (task.stage == 0) {
        _dm._spy_location(node);
        const QString sender = rec::text(node, "sender");
        const QString direction = text_or(node, "direction", QStringLiteral("in"));
        // Only an outgoing call may lack a sender. A sender that is named must load as a character
        // in either direction, unless there is no content loader to ask.
        bool invalid = sender.isEmpty() && direction != QLatin1String("out");
        if (!invalid && !sender.isEmpty()) {
            if (ContentLoader* cl = StoryContext::content_loader()) invalid = cl->load_character(sender).empty();
        }
        if (invalid) {
            // The node is passed over without reaching the code that uses up this flag; left set,
            // it would silence a later node instead.
            _dm._resume_skip_emit = false;
            qWarning("DialogueManager: missed_call sin sender válido: %s", qUtf8Printable(task.node_id));
            return _dm._go_next(node);
        }
        _dm._track_story_time(node);
        if (_dm._stale(task)) return Next::stop();
    }
    return _show_after_delay(task, 1.2, &DialogueManager::missed_call_shown);
}

// The flow stops after the request and effects are already applied; resume_after_vn takes the id
// of the node to go on with.
DialogueNodes::Next DialogueNodes::_handle_vn(Task& task) {
    _dm._apply_effects(effects_of(task.node()));
    if (_dm._stale(task)) return Next::stop();
    emit _dm.vn_requested(_dm._active_dialogue_id, task.node_id, task.node());
    return Next::stop();
}

DialogueNodes::Next DialogueNodes::_handle_pause(Task& task) {
    const json::object& node = task.node();
    // With the flag set, the pause is passed: the flow enters next, or ends resumable, and the
    // effects are not applied. Without it the session stops here, and next is not followed.
    if (_dm._resume_skip_emit) {
        _dm._resume_skip_emit = false;
        return _dm._next_or_end(node, false);
    }
    _dm._apply_effects(effects_of(node));
    if (_dm._stale(task)) return Next::stop();
    const QString chained = rec::text(node, "dialogue_id");
    // The false leaves this session resumable while the other dialogue takes over, as the plain
    // end below does.
    if (!chained.isEmpty()) return Next::chain(chained, false);
    _dm.end_dialogue(false);
    return Next::stop();
}

// Opens another chat while the current one goes on. A missing, identical, already visible or
// unknown target does not stop the flow: each case reaches the same continuation at the end.
DialogueNodes::Next DialogueNodes::_handle_portal(Task& task) {
    const json::object& node = task.node();
    const QString target = rec::text(node, "chat");
    const QString start = rec::text(node, "node");
    const QString preview = rec::text(node, "preview");
    if (target.isEmpty()) {
        qWarning("DialogueManager: portal node without chat (chat vacio)");
    } else if (target == _dm._active_dialogue_id) {
        qWarning("DialogueManager: portal node apunta al mismo chat activo (%s)", qUtf8Printable(target));
    } else {
        // Without the visibility hook the target counts as not visible, so the unlock is still
        // attempted.
        const bool visible = _dm._hooks.is_chat_visible && _dm._hooks.is_chat_visible(target);
        if (!visible) {
            ContentLoader* cl = StoryContext::content_loader();
            const json::object data = cl ? cl->load_dialogue(target) : json::object();
            if (data.empty()) {
                qWarning("DialogueManager: portal destino no encontrado: %s", qUtf8Printable(target));
            } else {
                GameState* gs = StoryContext::game_state();
                // The start node is stored only if the target's graph contains it and no node
                // there is completed, so a chat already under way is not given a new starting
                // point.
                if (gs && !start.isEmpty() && rec::object(data, "nodes").contains(rec::str(start)) &&
                    gs->get_completed_node_ids(target).isEmpty()) {
                    gs->set_variable(QStringLiteral("portal_start_node:") + target, jtext(start));
                }
                if (_dm._hooks.unlock_dialogue) {
                    _dm._hooks.unlock_dialogue(target, false, false, preview);
                } else {
                    // Without an unlock hook the request is reported as unhandled, after any start
                    // node has been stored.
                    _dm._unhandled(QStringLiteral("unlock_dialogue"), target, node);
                }
            }
        }
    }
    // Unlocking runs code outside this handler that may have moved the flow.
    if (_dm._stale(task)) return Next::stop();
    return _dm._next_or_end(node, false);
}
