/*
 * Plays a dialogue by walking its nodes. The public calls install a dialogue file, choose a node
 * and hand it to _drive, which alternates between _enter (history, session record, events, a
 * filled Task) and the node's handler, whose returned Next says whether to enter another node,
 * wait, chain to another dialogue or stop. Starting, ending, rewinding and jumping raise
 * _generation; a timer callback, or code going on after a signal that may have replaced the flow,
 * compares its saved value and gives up on a mismatch. Node pointers point into the JSON of a
 * dialogue file, so a Task holds the shared file next to its pointer.
 */
#include "core/dialogue_manager.h"

#include "core/content_loader.h"
#include "core/dialogue_effects.h"
#include "core/dialogue_nodes.h"
#include "core/game_state.h"
#include "core/spy_storage_id.h"
#include "core/story_context.h"
#include "core/story_rules.h"
#include "platform/clock.h"
#include "platform/project_settings.h"

#include <QtDebug>

#include <memory>

namespace {

// A missing or null type counts as a message, the same default _kind_of applies, so text checks
// and Kind checks agree.
QString type_of(const json::object& node) {
    const json::value* t = rec::find(node, "type");
    if (!t || t->is_null()) return QStringLiteral("message");
    return rec::text_of(*t);
}

// An end node counts as a pause here only with its pause flag set, although _kind_of maps both
// types to Kind::Pause. A plain end node therefore gets entered again by continue_after_rewind.
bool is_pause_like(const json::object& node) {
    const QString type = type_of(node);
    return type == QLatin1String("pause") || (type == QLatin1String("end") && rec::flag(node, "pause"));
}

// Gives an empty target when the id does not parse as a spy storage id, as with an ordinary chat.
QString spy_target_of(const QString& storage_id) {
    const std::optional<SpyStorageParts> parts = SpyStorageId::parse_storage_id(storage_id);
    return parts ? parts->target : QString();
}

}  // namespace

DialogueManager::DialogueManager(QObject* parent)
    : QObject(parent), _nodes(std::make_unique<DialogueNodes>(*this)), _effects(std::make_unique<DialogueEffects>(*this)) {}

// Defined where DialogueNodes and DialogueEffects are complete types, which the owning pointers
// need in order to delete them.
DialogueManager::~DialogueManager() = default;

void DialogueManager::start() {}

// ------------------------------------------------------------------ settings

namespace {

// A per-protagonist setting as text (the fallback when it is unset or there is no state).
// Asked on every message: a stored text is read in place unless it needs trimming.
class Setting {
public:
    // The view in _text may borrow the string stored in the GameState, so a Setting is meant to
    // live for one lookup and must not be kept across a change of variables.
    Setting(const char* key, const char* fallback) {
        GameState* gs = StoryContext::game_state();
        const json::value* v = gs ? gs->find_variable(key) : nullptr;
        if (!v) {
            _text = fallback;
            return;
        }
        if (v->is_string()) {
            const json::string& s = v->get_string();
            // A non-ASCII byte at either end could belong to a multi-byte space, so only plain
            // ASCII ends take the shortcut. "fast" is read in place, while " fast" goes on to the
            // trimmed copy.
            auto plain = [](char c) { return uchar(c) < 0x80 && !QChar::isSpace(uchar(c)); };
            if (s.empty() || (plain(s.front()) && plain(s.back()))) {
                _text = std::string_view(s.data(), s.size());
                return;
            }
        }
        // Values that are not strings also end up here, so a cap stored as a number is compared by
        // its text.
        _owned = rec::str(rec::text_of(*v));
        _text = _owned;
    }
    bool is(std::string_view text) const { return _text == text; }

private:
    // _text may point into this string, so copying a Setting would leave the copy looking at the
    // original's buffer.
    std::string _owned;
    std::string_view _text;
};

}  // namespace

// The factor _effective_ms puts on a delay: 2 s becomes 800 ms on "fast" and no wait on "extra".
// An unknown value plays at normal speed.
double DialogueManager::chat_speed_scale() const {
    const Setting speed("settings:chat_speed", "normal");
    if (speed.is("fast")) return 0.4;
    if (speed.is("extra")) return 0.0;
    return 1.0;
}

// "until_choice" returns a count so high that the cap is not reached in practice; an unrecognised
// value gives 3, as the unset setting does.
int DialogueManager::_bg_cap() const {
    const Setting cap("settings:bg_message_cap", "3");
    if (cap.is("5")) return 5;
    if (cap.is("until_choice")) return 999999;
    return 3;
}

// The delay counts as enabled both when there are no project settings and when the key is unset.
bool DialogueManager::_default_delay_enabled() const {
    ProjectSettings* ps = PlatformContext::project_settings();
    if (!ps) return true;
    return ps->get(QString::fromLatin1(DEFAULT_DELAY_SETTING), true).toBool();
}

// ------------------------------------------------------------------ flow control

void DialogueManager::_bump_generation() {
    // Nothing is cancelled here: pending timers and deferred frames still fire, see that their
    // saved generation differs and return.
    ++_generation;
    // A wait of an older generation can no longer end well: the flags describe the live one.
    _waiting = false;
    _wait_skip_requested = false;
}

// Returns to an ordinary, unfrozen chat position. Clearing _rewind_frozen matters because _enter
// refuses every node while it is set.
void DialogueManager::_reset_position(int group_msg_index) {
    _is_spy_dialogue = false;
    _spy_target.clear();
    _group_msg_index = group_msg_index;
    _group_start_index = 0;
    _resume_skip_emit = false;
    _rewind_frozen = false;
}

// The skip flag goes with the history it refers to; left over, it would keep the first node of the
// next flow out of the history.
void DialogueManager::_clear_history() {
    _node_history.clear();
    _skip_next_history = false;
}

// The aliasing constructor yields a non-null pointer that owns nothing, so _active_dialogue can be
// dereferenced without a null check and "no dialogue" is simply an empty object.
DialogueManager::SharedDialogue DialogueManager::_no_dialogue() {
    return SharedDialogue(std::shared_ptr<const void>(), &rec::empty_object());
}

// Places the object in the default storage, so it does not depend on the memory resource of the
// document it came from. A source in another storage is copied rather than moved.
DialogueManager::SharedDialogue DialogueManager::_own(json::object data) {
    return std::make_shared<const json::object>(std::move(data), json::storage_ptr());
}

// Returns a file in the default storage: a cached one already there is shared as it is, another is
// copied once and the copy reused while the loader hands out the same object.
DialogueManager::SharedDialogue DialogueManager::_detached(const SharedDialogue& cached) {
    if (cached->empty()) return _no_dialogue();
    if (cached->storage().get() == json::storage_ptr().get()) return cached;
    // _detached_of is a weak reference: it recognises the cached file without keeping it alive,
    // and once expired it no longer matches, which forces a new copy.
    if (_detached_of.lock() != cached) {
        _detached_of = cached;
        _detached_copy = _own(json::object(*cached, json::storage_ptr()));
    }
    return _detached_copy;
}

// Swaps the file only and leaves the generation alone, so callers must also bump it. The active
// node is cleared, hence a caller with a fixed position sets it afterwards.
void DialogueManager::_install(SharedDialogue data, const QString& runtime_id) {
    _active_dialogue = data ? std::move(data) : _no_dialogue();
    _active_dialogue_id = runtime_id;
    _active_key = rec::str(runtime_id);
    _active_node_id.clear();
    _presented.reset();
}

// Returns false when a listener of dialogue_started has itself started or ended a flow. The caller
// must then not drive, or it would enter its node in the other dialogue.
bool DialogueManager::_begin_flow(SharedDialogue data, const QString& runtime_id, bool clear_history) {
    _install(std::move(data), runtime_id);
    if (clear_history) _clear_history();
    _bump_generation();
    const quint64 gen = _generation;
    emit dialogue_started(runtime_id);
    return gen == _generation;
}

// An unknown type gives nullopt, on which _enter stops. "end" and "pause" share one kind, so
// telling them apart needs the type text.
std::optional<DialogueManager::Kind> DialogueManager::_kind_of(const json::object& node) {
    static constexpr std::pair<std::string_view, Kind> KINDS[] = {
        {"message", Kind::Message},     {"group", Kind::Group},         {"choice", Kind::Choice},
        {"condition", Kind::Condition}, {"action", Kind::Action},       {"status", Kind::Status},
        {"narration", Kind::Narration}, {"missed_call", Kind::MissedCall}, {"vn", Kind::Vn},
        {"pause", Kind::Pause},         {"end", Kind::Pause},           {"portal", Kind::Portal},
    };
    const json::value* t = rec::find(node, "type");
    if (!t || t->is_null()) return Kind::Message;
    // The type as written, else as its trimmed text (a padded name or a number).
    const std::string_view written = t->is_string() ? std::string_view(t->get_string().data(), t->get_string().size())
                                                    : std::string_view();
    // The first pass compares without building a string. A type that is not a string leaves the
    // text empty, which matches no name, so it falls to the second pass.
    for (const auto& [name, kind] : KINDS) {
        if (name == written) return kind;
    }
    const std::string type = rec::str(rec::text_of(*t));
    for (const auto& [name, kind] : KINDS) {
        if (name == type) return kind;
    }
    return std::nullopt;
}

const json::object* DialogueManager::_node(const QString& node_id) const { return _node(rec::str(node_id)); }

// The pointer reaches into the active file and is valid only while that file is held. An entry
// that exists but is not an object gives null, like a missing one.
const json::object* DialogueManager::_node(std::string_view node_id) const {
    const json::value* v = rec::find(rec::object(*_active_dialogue, "nodes"), node_id);
    return (v && v->is_object()) ? &v->get_object() : nullptr;
}

// The checks come before any change of state, so a refused start leaves a running dialogue
// untouched. A null start_node means the entry node, while an empty one is looked up as a node id.
// *entry is written only on success.
bool DialogueManager::_prepare_start(const QString& dialogue_id, const QString& start_node, bool force_restart,
                                     QString* entry) {
    ContentLoader* cl = StoryContext::content_loader();
    SharedDialogue file = cl ? _detached(cl->load_dialogue_shared(dialogue_id)) : _no_dialogue();
    const json::object& data = *file;
    if (data.empty()) {
        qWarning("DialogueManager: dialogue not found: %s", qUtf8Printable(dialogue_id));
        return false;
    }
    QString first;
    if (start_node.isNull()) {
        first = StoryRules::entry_node(data);
        GameState* gs = StoryContext::game_state();
        // one_shot is judged by whether the entry node was completed, and only when no node was
        // named and no restart forced.
        if (!force_restart && rec::flag(rec::object(data, "meta"), "one_shot") && gs &&
            gs->is_node_completed(dialogue_id, first)) {
            qWarning("DialogueManager: one_shot dialogue already completed: %s", qUtf8Printable(dialogue_id));
            return false;
        }
    } else {
        first = start_node;
        if (!rec::object(data, "nodes").contains(rec::str(first))) {
            qWarning("DialogueManager: node not found: %s in %s", qUtf8Printable(first), qUtf8Printable(dialogue_id));
            return false;
        }
    }
    _reset_position();
    _bg_messages_shown = 0;
    _bg_paused = false;
    // From here the previous flow is gone: _begin_flow replaces the file and raises the
    // generation.
    if (!_begin_flow(std::move(file), dialogue_id, true)) return false;
    *entry = first;
    return true;
}

void DialogueManager::start_dialogue(const QString& dialogue_id, bool force_restart) {
    QString entry;
    if (_prepare_start(dialogue_id, QString(), force_restart, &entry)) _drive(Next::enter(entry));
}

void DialogueManager::start_dialogue_at(const QString& dialogue_id, const QString& start_node) {
    QString entry;
    // A null node name is turned into an empty one, because _prepare_start would otherwise take it
    // as a request for the entry node.
    if (_prepare_start(dialogue_id, start_node.isNull() ? QStringLiteral("") : start_node, true, &entry)) {
        _drive(Next::enter(entry));
    }
}

void DialogueManager::start_spy_intercept(const QString& target, const QString& file_id, bool force_restart) {
    Q_UNUSED(force_restart);  // a replay always plays from its entry node
    ContentLoader* cl = StoryContext::content_loader();
    const json::object data = cl ? cl->load_spy_dialogue(target, file_id) : json::object();
    if (data.empty()) {
        qWarning("DialogueManager: spy intercept not found: %s/%s", qUtf8Printable(target), qUtf8Printable(file_id));
        return;
    }
    // The storage id serves as the runtime id, which lets resume_at recognise an intercept and
    // recover its target from the id alone.
    const QString storage_id = SpyStorageId::storage_id(target, file_id);
    if (rec::object(data, "nodes").empty()) {
        qWarning("DialogueManager: spy intercept has no entry node: %s", qUtf8Printable(storage_id));
        return;
    }
    const QString entry = StoryRules::entry_node(data);
    // A chat playing in the background stays resumable: the player did not finish it.
    if (has_active() && !_is_spy_dialogue) end_dialogue(false);
    // Set after end_dialogue: that call saves the chat's session only while this flag is false,
    // and it resets the position fields.
    _is_spy_dialogue = true;
    _spy_target = target;
    _group_msg_index = -1;
    _group_start_index = 0;
    _resume_skip_emit = false;
    _rewind_frozen = false;
    if (_begin_flow(_own(data), storage_id, true)) _drive(Next::enter(entry));
}

// Whether this is an intercept is derived from the id, not passed in. The step history is kept,
// unlike in the other starts, so rewind_one can still go back past this point.
void DialogueManager::resume_at(const json::object& data, const QString& node_id, const QString& runtime_id) {
    const QString id = runtime_id.isEmpty() ? rec::text(data, "id") : runtime_id;
    _is_spy_dialogue = SpyStorageId::is_storage_id(id);
    _spy_target = spy_target_of(id);
    _group_msg_index = -1;
    _group_start_index = 0;
    _resume_skip_emit = false;
    _rewind_frozen = false;
    _bg_messages_shown = 0;
    _bg_paused = false;
    if (_begin_flow(_own(data), id, false)) _drive(Next::enter(node_id));
}

// Shows a dialogue standing at a node without running it: the position is set directly and the
// frozen flag holds the flow until continue_after_rewind. A preview leaves the saved session
// alone.
void DialogueManager::begin_rewind_pause(const json::object& data, const QString& dialogue_id, const QString& node_id,
                                         int group_index, bool preview) {
    if (data.empty() || node_id.isEmpty()) return;
    if (!rec::object(data, "nodes").contains(rec::str(node_id))) {
        qWarning("DialogueManager: begin_rewind_pause missing %s in %s", qUtf8Printable(node_id),
                 qUtf8Printable(dialogue_id));
        return;
    }
    const int g = group_index >= 0 ? group_index : -1;
    _is_spy_dialogue = false;
    _spy_target.clear();
    _rewind_frozen = true;
    _install(_own(data), dialogue_id);
    // Must follow _install, which clears the active node.
    _active_node_id = node_id;
    _group_msg_index = g;
    _group_start_index = 0;
    _resume_skip_emit = false;
    _clear_history();
    _bump_generation();
    emit dialogue_started(dialogue_id);
    if (!preview) {
        if (GameState* gs = StoryContext::game_state()) gs->set_dialogue_session(dialogue_id, node_id, false, g);
    }
}

// Goes on from the frozen node without repeating what is already on screen: messages, narrations
// and pauses lead to their next, a group to its following message, and other types are entered
// anew.
void DialogueManager::continue_after_rewind() {
    if (!_rewind_frozen || _active_dialogue->empty() || _active_node_id.isEmpty()) return;
    _rewind_frozen = false;
    const json::object* found = _node(_active_node_id);
    if (!found) {
        _drive(Next::enter(_active_node_id));
        return;
    }
    const SharedDialogue file = _active_dialogue;
    const json::object& node = *found;
    const QString type = type_of(node);
    if (type == QLatin1String("group")) {
        const int count = int(rec::array(node, "messages").size());
        // With 3 messages, index 0 continues at 1, and index 2 gives 3, which leaves the group. A
        // negative index means the whole group was shown.
        const int next_start = _group_msg_index >= 0 ? _group_msg_index + 1 : count;
        if (count == 0 || next_start >= count) {
            _drive(_go_next(node));
            return;
        }
        _group_start_index = next_start;
        Task task;
        task.generation = _generation;
        task.kind = Kind::Group;
        task.node_id = _active_node_id;
        task.file = file;
        task.node_data = &node;
        // Run goes straight to the handler. Entering the group again would add a second history
        // entry and announce the node twice.
        _drive(Next::run(), task);
        return;
    }
    if (type == QLatin1String("message") || type == QLatin1String("narration")) {
        _drive(_go_next(node));
        return;
    }
    if (is_pause_like(node)) {
        // Without a next, the dialogue closes but its session is not marked as ended.
        _drive(_next_or_end(node, false));
        return;
    }
    _drive(Next::enter(_active_node_id));
}

// Restores a running dialogue by entering its node again, with the usual record and events, after
// noting how much of it was already shown.
void DialogueManager::resume_live_at(const json::object& data, const QString& dialogue_id, const QString& node_id,
                                     int group_index) {
    if (data.empty() || node_id.isEmpty()) return;
    const json::value* found = rec::find(rec::object(data, "nodes"), rec::str(node_id));
    if (!found) {
        qWarning("DialogueManager: resume_live_at missing %s in %s", qUtf8Printable(node_id),
                 qUtf8Printable(dialogue_id));
        return;
    }
    // A copy, so it stays usable if a dialogue_started listener changes the caller's data. An
    // entry that is not an object becomes an empty one, and _enter then ends the dialogue because
    // it finds no node.
    const json::object node = found->is_object() ? found->get_object() : json::object();
    _reset_position(group_index >= 0 ? group_index : -1);
    if (!_begin_flow(_own(data), dialogue_id, true)) return;
    const QString type = type_of(node);
    if (type == QLatin1String("group")) {
        const int count = int(rec::array(node, "messages").size());
        // Index 1 of 3 messages starts at 2. Unlike in continue_after_rewind, a negative index
        // means nothing was shown yet and starts at 0.
        const int start = group_index >= 0 ? group_index + 1 : 0;
        if (count == 0 || start >= count) {
            _drive(_go_next(node));
            return;
        }
        _group_start_index = start;
    } else if (type == QLatin1String("message") || type == QLatin1String("narration") ||
               type == QLatin1String("missed_call") || is_pause_like(node)) {
        // These nodes have no inner position to store, so a flag marks that their content was
        // already shown.
        _resume_skip_emit = true;
    }
    _drive(Next::enter(node_id));
}

// Stops the pending steps but keeps the dialogue, node and history in place. Unlike end_dialogue
// it saves no session and emits nothing.
void DialogueManager::abort_flow() {
    _bump_generation();
    _group_start_index = 0;
    _resume_skip_emit = false;
    _rewind_frozen = false;
    _bg_paused = false;
}

void DialogueManager::end_dialogue(bool mark_session_ended, bool emit_ended) {
    _bump_generation();
    // Taken before the fields are cleared, since the signal and the archive hook at the end still
    // need them.
    const QString id = _active_dialogue_id;
    const bool was_spy = _is_spy_dialogue;
    // Intercepts leave no dialogue session behind; their end is reported through the archive hook
    // instead.
    if (!id.isEmpty() && !_active_node_id.isEmpty() && !was_spy) {
        if (GameState* gs = StoryContext::game_state()) {
            gs->set_dialogue_session(id, _active_node_id, mark_session_ended, _group_msg_index >= 0 ? _group_msg_index : -1);
        }
    }
    _active_dialogue = _no_dialogue();
    _active_dialogue_id.clear();
    _active_node_id.clear();
    _clear_history();
    _reset_position();
    _presented.reset();
    // Emitted once the state is empty, so a listener may start another dialogue. What follows must
    // use only the local copies, as the members may belong to that new flow.
    if (emit_ended) emit dialogue_ended(id);
    if (was_spy && SpyStorageId::is_storage_id(id) && _hooks.spy_mark_archived) _hooks.spy_mark_archived(id);
}

// Only a request: the wait ends when its current slice runs out, at most WAIT_STEP_MS later.
// Calling it again in the meantime does nothing.
void DialogueManager::skip_current_wait() {
    if (!_waiting) return;
    _wait_skip_requested = true;
    _waiting = false;
}

// Grants a fresh allowance of background messages but does not itself move the dialogue on.
void DialogueManager::clear_bg_paused() {
    _bg_paused = false;
    _bg_messages_shown = 0;
}

// ------------------------------------------------------------------ the drive

void DialogueManager::enter_node(const QString& node_id) { _drive(Next::enter(node_id)); }

void DialogueManager::_drive(Next first) { _drive(std::move(first), Task()); }

// Loops until a step stops, waits or is put off to the next frame. Handlers return their next step
// instead of calling each other, which keeps the stack flat over long runs of nodes without delay.
void DialogueManager::_drive(Next step, Task task) {
    // Only the outermost drive resets the counters. One started from a listener or an effect
    // shares the budget and the visited nodes of the drive around it.
    if (_drive_depth == 0) {
        _frame_entries = 0;
        if (!_chain_continues) _chain_seen.clear();
        _chain_continues = false;
    }
    ++_drive_depth;
    // Lowers the depth on every way out of the function; _enter reads it to stop drives nested too
    // deeply.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{_drive_depth};
    for (;;) {
        switch (step.type) {
        case Next::Stop: return;
        case Next::Wait: _start_wait(task, step.wait_ms); return;
        case Next::Enter:
            if (_yield_if_over_budget(step, task)) return;
            if (!_enter(step.node_id, task)) return;
            break;
        case Next::Chain: {
            // The current dialogue is closed before the chained one is looked up, so if that one
            // is missing or an already completed one_shot, nothing is left playing.
            end_dialogue(step.chain_ended);
            QString entry;
            if (!_prepare_start(step.chain_id, QString(), false, &entry)) return;
            if (!_enter(entry, task)) return;
            break;
        }
        // A task resumed after a wait may hold texts from before a language change.
        case Next::Run: _retext(task); break;
        }
        step = _nodes->_handle(task);
    }
}

// Returns true when the step was handed to the next frame. With a budget of N, entries 1 to N pass
// and the next is deferred; without a clock the drive simply goes on.
bool DialogueManager::_yield_if_over_budget(const Next& step, const Task& task) {
    if (++_frame_entries <= NODE_FRAME_BUDGET) return false;
    Clock* clock = PlatformContext::clock();
    if (!clock) return false;
    const quint64 gen = _generation;
    clock->next_frame(this, [this, gen, step, task] {
        if (gen != _generation) return;
        // Keeps _chain_seen through the next outermost drive, so a loop longer than one frame's
        // budget is still detected.
        _chain_continues = true;
        _drive(step, task);
    });
    return true;
}

// A node met again at the same story version counts as a loop, since nothing has changed that
// could lead elsewhere. Seen at version 7 and again at 8, it passes and 8 is stored. Without a
// game state the version stays 0, so any repeat is a loop.
bool DialogueManager::_is_cycle(const QString& runtime_id, const QString& node_id) {
    GameState* gs = StoryContext::game_state();
    const quint64 version = gs ? gs->story_version() : 0;
    const std::pair<QString, QString> key(runtime_id, node_id);
    const auto seen = _chain_seen.constFind(key);
    if (seen != _chain_seen.constEnd() && *seen == version) return true;
    _chain_seen.insert(key, version);
    return false;
}

// The snapshot is taken before the node's handler runs, so stepping back restores the state as it
// was on arrival.
void DialogueManager::_push_history(const QString& node_id) {
    NodeHistoryEntry entry;
    entry.node_id = node_id;
    if (GameState* gs = StoryContext::game_state()) {
        entry.variables = gs->variables_snapshot();
        entry.game_time = gs->current_game_time;
        entry.narrative_day = gs->get_narrative_day();
    }
    _node_history.append(std::move(entry));
}

// Makes a node current and fills the task for its handler. False means the drive must stop,
// because the node cannot be played or a listener replaced the flow.
bool DialogueManager::_enter(const QString& node_id, Task& task) {
    if (_active_dialogue_id.isEmpty()) {
        qWarning("DialogueManager: no active dialogue");
        return false;
    }
    if (_rewind_frozen) return false;
    const std::string node_key = rec::str(node_id);
    const json::object* found = _node(std::string_view(node_key));
    if (!found) {
        qWarning("DialogueManager: node not found: %s in %s", qUtf8Printable(node_id), qUtf8Printable(_active_dialogue_id));
        end_dialogue();
        return false;
    }
    // The file stays alive with the task: listeners of the events below may replace the
    // running file.
    const SharedDialogue file = _active_dialogue;
    const json::object& node = *found;
    const QString id = _active_dialogue_id;
    const quint64 gen = _generation;

    // After a step back or a jump the history already ends with this node, and pushing it again
    // would make rewind_one return to the same place.
    if (!_skip_next_history) _push_history(node_id);
    _skip_next_history = false;
    _active_node_id = node_id;
    const std::optional<Kind> kind = _kind_of(node);
    GameState* gs = StoryContext::game_state();
    if (gs) {
        gs->record_node_entry(id, node_id, _active_key, node_key,
                              (kind == Kind::Group && _group_msg_index >= 0) ? _group_msg_index : -1);
    }
    emit node_entered(id, node_id, node);
    // A listener may have ended or replaced the flow; going on would act on a dialogue that is no
    // longer active.
    if (gen != _generation) return false;

    if (rec::flag(node, "checkpoint")) {
        json::array options;
        QStringList texts;
        if (kind == Kind::Choice) {
            for (const auto& o : _display_options(node)) {
                // The checkpoint holds only options the player could pick; one shown as disabled
                // is left out of both lists.
                if (rec::flag(o.get_object(), "disabled")) continue;
                texts << rec::raw_text(o.get_object(), "text");
                options.push_back(o);
            }
        }
        SharedMap<json::value> variables;
        if (gs) {
            gs->save_checkpoint(id, node_id, options);
            variables = gs->variables_snapshot();
        }
        emit checkpoint_reached(id, node_id, variables, texts.join(QChar(u'|')));
        if (gen != _generation) return false;
    }

    // Checked after the record and the events, so the repeated node is current and announced, but
    // its handler does not run.
    if (_drive_depth > MAX_NESTED_DRIVES || _is_cycle(id, node_id)) {
        qWarning("DialogueManager: node loop detected at %s in %s", qUtf8Printable(node_id), qUtf8Printable(id));
        return false;
    }

    if (!kind) {
        qWarning("DialogueManager: unknown node type: %s", qUtf8Printable(type_of(node)));
        return false;
    }
    // Starts from a blank task so that no progress of the previous node carries over.
    task = Task();
    task.generation = gen;
    task.kind = *kind;
    task.node_id = node_id;
    task.file = file;
    task.node_data = &node;
    task.texts = _texts;
    return true;
}

// Moves a waiting task to the reloaded file. Matching type and message count keep a group's
// position valid in the new node.
void DialogueManager::_retext(Task& task) const {
    if (task.texts == _texts) return;
    task.texts = _texts;
    const json::object* fresh = _node(task.node_id);
    // Only texts change with the language; a node of another shape keeps the copy it began with.
    if (!fresh || type_of(*fresh) != type_of(task.node()) ||
        rec::array(*fresh, "messages").size() != rec::array(task.node(), "messages").size()) {
        return;
    }
    // File and pointer change together: the pointer is valid only as long as the task holds the
    // file it points into.
    task.file = _active_dialogue;
    task.node_data = fresh;
}


// ------------------------------------------------------------------ waits

qint64 DialogueManager::_effective_ms(double seconds) const {
    // Zero means no wait. Skip mode gives it, as does a missing clock, since nothing could end the
    // wait.
    if (skip_mode || !PlatformContext::clock()) return 0;
    // The limit applies before the speed factor, so on "fast" the longest wait is 0.4 of
    // MAX_DELAY_SEC.
    if (seconds > MAX_DELAY_SEC) {
        qWarning("DialogueManager: delay of %g s clamped to %g s in %s", seconds, MAX_DELAY_SEC,
                 qUtf8Printable(_active_dialogue_id));
        seconds = MAX_DELAY_SEC;
    }
    const double s = seconds * chat_speed_scale();
    // Written as a negation so that NaN also counts as no delay, along with zero and negative
    // values.
    if (!(s > 0.0)) return 0;
    // A tiny positive delay stays a real wait: 0.0004 s rounds to 0 ms and is raised to 1.
    return std::max<qint64>(1, qRound64(s * 1000.0));
}

void DialogueManager::_start_wait(const Task& task, qint64 ms) {
    // A real wait ends the chain of zero-delay nodes.
    _chain_seen.clear();
    _waiting = true;
    _wait_skip_requested = false;
    _wait_step(task, ms);
}

// Waits in slices and re-arms itself, which is how a skip request gets noticed early. With slices
// of 100 ms, 250 ms would run as 100, 100 and 50.
void DialogueManager::_wait_step(const Task& task, qint64 remaining_ms) {
    Clock* clock = PlatformContext::clock();
    // The callback owns a copy of the task, which also keeps its dialogue file alive until the
    // timer fires.
    auto frame = std::make_shared<Task>(task);
    const qint64 step = std::min<qint64>(remaining_ms, WAIT_STEP_MS);
    clock->after(int(step), this, [this, frame, remaining_ms, step] {
        // A stale wait gives up without touching the flags of the live one.
        if (frame->generation != _generation) return;
        const qint64 left = remaining_ms - step;
        if (left > 0 && !_wait_skip_requested) {
            _wait_step(*frame, left);
            return;
        }
        // Cleared before driving on, because the drive may start the next wait, which sets these
        // flags for itself.
        _waiting = false;
        _wait_skip_requested = false;
        _drive(Next::run(), *frame);
    });
}

// ------------------------------------------------------------------ pacing

bool DialogueManager::_is_viewed() const {
    // An intercept counts as watched, so the background cap does not hold it back.
    if (_is_spy_dialogue) return true;
    return _hooks.is_viewing_dialogue && _hooks.is_viewing_dialogue(_active_dialogue_id);
}

// Counts messages played while the chat is not viewed. With a cap of 3 the first two pass and the
// third sets _bg_paused; the result is true only if that message is not the player's own.
bool DialogueManager::_pace_after_message(const QString& sender) {
    if (_is_viewed()) {
        _bg_messages_shown = 0;
        return false;
    }
    ++_bg_messages_shown;
    if (_bg_messages_shown < _bg_cap()) return false;
    _bg_paused = true;
    return sender != QLatin1String("player");
}

// ------------------------------------------------------------------ node helpers

DialogueManager::Next DialogueManager::_go_next(const json::object& node, const QString& field) {
    // A node without a target in this field ends the dialogue.
    const QString next = StoryRules::node_ref(node, rec::str(field));
    if (!next.isEmpty()) return Next::enter(next);
    end_dialogue();
    return Next::stop();
}

// A next node wins over dialogue_id. Chaining is only asked for here; _drive ends this dialogue
// and starts the other.
DialogueManager::Next DialogueManager::_go_next_or_chain(const json::object& node) {
    const QString next = StoryRules::node_ref(node, "next");
    if (!next.isEmpty()) return Next::enter(next);
    const QString chained = rec::text(node, "dialogue_id");
    if (!chained.isEmpty()) return Next::chain(chained, true);
    end_dialogue();
    return Next::stop();
}

// mark_ended applies only when there is no next and decides whether the saved session counts as
// finished.
DialogueManager::Next DialogueManager::_next_or_end(const json::object& node, bool mark_ended) {
    const QString next = StoryRules::node_ref(node, "next");
    if (!next.isEmpty()) return Next::enter(next);
    end_dialogue(mark_ended);
    return Next::stop();
}

// The node's own mode overrides the one in the dialogue's meta.
QString DialogueManager::_effective_mode(const json::object& node) const {
    const QString own = rec::text(node, "mode");
    return own.isEmpty() ? rec::text(rec::object(*_active_dialogue, "meta"), "mode") : own;
}

void DialogueManager::_spy_location(const json::object& node) {
    if (_is_spy_dialogue && _hooks.spy_apply_location) _hooks.spy_apply_location(_spy_target, node);
}

void DialogueManager::_track_story_time(const json::object& node) {
    _track_story_time(StoryRules::node_ref(node, "timestamp"));
}

void DialogueManager::_track_story_time(const QString& stamp) {
    GameState* gs = StoryContext::game_state();
    if (stamp.isEmpty() || !gs) return;
    // Read before set_game_time overwrites it. A first stamp or a repeated one moves no time, so
    // neither reports a jump.
    const QString before = gs->current_game_time;
    gs->set_game_time(stamp);
    if (before.isEmpty() || before == stamp) return;
    const int hours = StoryRules::hours_between(before, stamp);
    if (hours >= TIME_JUMP_THRESHOLD_HOURS) emit time_jumped(_active_dialogue_id, hours);
}

// Builds copies of the options to show. An unmet option is dropped unless it has show_disabled, so
// positions in this list can differ from those in the file.
json::array DialogueManager::_display_options(const json::object& node) const {
    json::array out;
    for (const auto& o : rec::array(node, "options")) {
        if (!o.is_object()) continue;
        const json::object& option = o.get_object();
        const QString condition = rec::text(option, "condition");
        bool met = true;
        if (!condition.isEmpty()) {
            met = evaluate_condition(condition);
            // condition_not turns the result around: a condition that evaluates to false makes the
            // option available.
            if (rec::flag(option, "condition_not")) met = !met;
        }
        if (!met && !rec::flag(option, "show_disabled")) continue;
        json::object shown = option;
        // Overwrites any value from the file, so the flag reflects the condition alone.
        shown["disabled"] = !met;
        out.emplace_back(std::move(shown));
    }
    return out;
}

// ------------------------------------------------------------------ handlers





void DialogueManager::choose(int option_index) {
    // option_index counts in the presented list. A call that fits no open choice is ignored
    // without a message.
    if (_active_dialogue->empty()) return;
    const json::object* node = _node(_active_node_id);
    if (!node || rec::raw_text(*node, "type") != QLatin1String("choice")) return;
    // The options are the ones the player was shown, not a list rebuilt after later effects.
    if (!_presented || _presented->node_id != _active_node_id || _presented->generation != _generation) return;
    if (option_index < 0 || size_t(option_index) >= _presented->options.size()) return;
    // A copy, because handling the choice may replace or reset _presented.
    const json::object option = _presented->options[size_t(option_index)].get_object();
    if (rec::flag(option, "disabled")) return;
    _drive(_nodes->_choose_option(option, _active_node_id, _generation));
}









// A blank or unknown node closes the dialogue without marking its session as ended.
void DialogueManager::resume_after_vn(const QString& next_node_id) {
    if (_active_dialogue->empty()) return;
    const QString next = next_node_id.trimmed();
    if (!next.isEmpty() && _node(next)) {
        _drive(Next::enter(next));
        return;
    }
    end_dialogue(false);
}



// ------------------------------------------------------------------ history and rewinds

void DialogueManager::reload_active_texts() {
    if (_active_dialogue_id.isEmpty() || _active_dialogue->empty()) return;
    ContentLoader* cl = StoryContext::content_loader();
    SharedDialogue fresh = cl ? _detached(cl->load_dialogue_shared(_active_dialogue_id)) : _no_dialogue();
    // If the reload finds no nodes, the dialogue goes on with the texts it has.
    if (rec::object(*fresh, "nodes").empty()) return;
    // The generation stays as it is, so waits in progress survive the swap; their tasks still hold
    // the old file.
    _active_dialogue = std::move(fresh);
    // A node waiting in the middle (a group between its messages, a message's delay) takes
    // the new texts when it goes on.
    ++_texts;
}

void DialogueManager::_rewind_with(const json::object& checkpoint) {
    // A checkpoint of another dialogue cannot be entered here, so it ends the active one, as an
    // empty checkpoint does.
    if (checkpoint.empty() || rec::text(checkpoint, "dialogue") != _active_dialogue_id || _active_dialogue_id.isEmpty()) {
        end_dialogue();
        return;
    }
    const QString node_id = rec::text(checkpoint, "node");
    _bump_generation();
    // Read after the bump, so a mismatch below can only come from a rewound listener that changed
    // the flow.
    const quint64 gen = _generation;
    emit rewound(_active_dialogue_id, node_id);
    if (gen != _generation) return;
    _drive(Next::enter(node_id));
}

void DialogueManager::rewind() {
    GameState* gs = StoryContext::game_state();
    // Without a game state the checkpoint is empty, which ends the dialogue.
    _rewind_with(gs ? gs->rewind_last_checkpoint() : json::object());
}

void DialogueManager::rewind_to(int index) {
    GameState* gs = StoryContext::game_state();
    _rewind_with(gs ? gs->rewind_to_checkpoint(index) : json::object());
}

// Expects an index inside the history. Later entries are dropped and the target stays last:
// stepping to index 1 of a, b, c leaves a, b.
void DialogueManager::_step_back_to(int history_index) {
    _bump_generation();
    _node_history.resize(history_index + 1);
    // A copy, since a rewound listener may change the history while the entry is still in use.
    const NodeHistoryEntry entry = _node_history.last();
    if (GameState* gs = StoryContext::game_state()) {
        gs->_restore_variables(entry.variables);
        gs->set_game_time(entry.game_time, false, entry.narrative_day);
    }
    const quint64 gen = _generation;
    emit rewound(_active_dialogue_id, entry.node_id);
    if (gen != _generation) return;
    // Set only once the listeners have left the flow alone; a flow they started would otherwise
    // lose its first history entry.
    _skip_next_history = true;
    _drive(Next::enter(entry.node_id));
}

void DialogueManager::rewind_one() {
    // The last entry is the current node, so going back needs at least two. With 3 entries the
    // target is index 1.
    if (_node_history.size() <= 1) return;
    _step_back_to(int(_node_history.size()) - 2);
}

// Goes to the earliest visit of the node when it was visited more than once; an id that is not in
// the history does nothing.
void DialogueManager::rewind_to_node(const QString& node_id) {
    for (int i = 0; i < _node_history.size(); ++i) {
        if (_node_history[i].node_id == node_id) {
            _step_back_to(i);
            return;
        }
    }
}

void DialogueManager::jump_to_node(const QString& node_id) {
    if (_active_dialogue->empty() || !_node(node_id)) return;
    _bump_generation();
    // The history restarts with the target and the present variables, so a jump restores nothing
    // and cannot be stepped back over.
    _node_history.clear();
    _push_history(node_id);
    _skip_next_history = true;
    _drive(Next::enter(node_id));
}

// ------------------------------------------------------------------ conditions and effects

bool DialogueManager::evaluate_condition(const QString& condition) const {
    GameState* gs = StoryContext::game_state();
    return _conditions.evaluate(condition, [gs](const QString& key) -> std::optional<json::value> {
        if (!gs) return std::nullopt;
        // Passed as the default value, this marker tells an unset variable from one stored as null
        // or false, so the evaluator gets nullopt only for a missing one.
        static const json::value unset = json::string("\x01unset\x01");
        json::value v = gs->get_variable(key, unset);
        if (v.is_string() && v == unset) return std::nullopt;
        return v;
    });
}

json::array DialogueManager::get_checkpoints() const {
    GameState* gs = StoryContext::game_state();
    return gs ? gs->get_checkpoints() : json::array();
}

void DialogueManager::apply_effects(const json::value& effects) { _apply_effects(effects); }

void DialogueManager::_apply_effects(const json::value& effects) { _effects->apply(effects); }

void DialogueManager::_unhandled(const QString& event, const QString& target, const json::object& effect) {
    emit effect_unhandled(event, target, effect);
}
