#pragma once

#include "core/dialogue_hooks.h"
#include "core/shared_map.h"
#include "core/story_rules.h"
#include "platform/json_record.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// One entry of the running flow's in-memory node history (never saved).
struct NodeHistoryEntry {
    QString node_id;
    // All story variables at entry, shared with the live ones until they change.
    SharedMap<json::value> variables;
    QString game_time;
    int narrative_day = 0;
};

class DialogueEffects;
class DialogueNodes;

// Plays one dialogue graph at a time: node types, timed delivery, typing, background pacing,
// conditions, effects, resume and rewind.
//
// Flow. Every wait goes through the engine clock in steps of at most WAIT_STEP_MS and is
// tied to the flow generation: starting, resuming, freezing, aborting, ending and rewinding
// move the generation, and a continuation whose generation has moved gives up silently.
// Zero waits (speed "extra", skip mode, nodes without delays) go on inside the same call:
// the drive is a loop over node entries, never a recursion. After NODE_FRAME_BUDGET entries
// without a real wait the drive yields one frame and goes on, so a chain of any length
// completes and the window stays responsive; a chain that enters the same node again with
// no change of the story state in between is a cycle and stops with a warning.
class DialogueManager : public QObject {
    Q_OBJECT
public:
    static constexpr int TIME_JUMP_THRESHOLD_HOURS = 5;
    static constexpr double TYPING_PRESENTATION_SEC = 1.1;
    static constexpr double DEFAULT_MESSAGE_DELAY_SEC = 2.0;
    // The longest wait a node may ask for (one hour); longer ones are clamped with a warning.
    static constexpr double MAX_DELAY_SEC = 3600.0;
    static constexpr const char* DEFAULT_DELAY_SETTING = "dialogue/default_delay_for_zero";
    static constexpr int WAIT_STEP_MS = 50;
    static constexpr int NODE_FRAME_BUDGET = 10000;
    // Flows started from inside effects nest; more than this many at once is a loop.
    static constexpr int MAX_NESTED_DRIVES = 64;

    explicit DialogueManager(QObject* parent = nullptr);
    ~DialogueManager() override;
    void start();

    // Public switch: every wait is skipped, cosmetic choices answer themselves.
    bool skip_mode = false;

    // ---- queries ----
    bool has_active() const { return !_active_dialogue_id.isEmpty(); }
    QString get_active_id() const { return _active_dialogue_id; }
    QString get_active_node() const { return _active_node_id; }
    json::object get_active_dialogue_data() const { return *_active_dialogue; }
    int get_active_group_message_index() const { return _group_msg_index; }
    bool is_spy_dialogue_active() const { return _is_spy_dialogue; }
    QString get_spy_target() const { return _spy_target; }
    bool is_rewind_frozen() const { return _rewind_frozen; }
    bool is_waiting() const { return _waiting; }
    bool is_bg_paused() const { return _bg_paused; }
    double chat_speed_scale() const;
    // Messages delivered since the active chat was last on screen.
    int bg_messages_shown() const { return _bg_messages_shown; }

    // ---- flow control ----
    void start_dialogue(const QString& dialogue_id, bool force_restart = false);
    void start_dialogue_at(const QString& dialogue_id, const QString& start_node);
    void start_spy_intercept(const QString& target, const QString& file_id, bool force_restart = false);
    void resume_at(const json::object& data, const QString& node_id, const QString& runtime_id = {});
    void begin_rewind_pause(const json::object& data, const QString& dialogue_id, const QString& node_id,
                            int group_index = -1, bool preview = false);
    void continue_after_rewind();
    void resume_live_at(const json::object& data, const QString& dialogue_id, const QString& node_id,
                        int group_index = -1);
    void abort_flow();
    void end_dialogue(bool mark_session_ended = true, bool emit_ended = true);
    void skip_current_wait();
    void clear_bg_paused();
    // After a change of language: the running chat goes on with its texts in the new
    // language (the nodes are the same; only their texts differ). A chat the content does
    // not hold (a spy intercept, a record handed in) keeps the record it runs on.
    void reload_active_texts();

    // ---- nodes ----
    void enter_node(const QString& node_id);
    void choose(int option_index);
    void resume_after_vn(const QString& next_node_id);
    void rewind();
    void rewind_to(int index);
    void rewind_one();
    void rewind_to_node(const QString& node_id);
    void jump_to_node(const QString& node_id);
    QList<NodeHistoryEntry> get_node_history() const { return _node_history; }

    // ---- conditions, effects, checkpoints ----
    bool evaluate_condition(const QString& condition) const;
    void apply_effects(const json::value& effects);
    // The applier itself; other content kinds call it with their own effect lists.
    void _apply_effects(const json::value& effects);
    json::array get_checkpoints() const;

    // Operations of other parts the runner calls (see DialogueHooks).
    DialogueHooks& hooks() { return _hooks; }

signals:
    void dialogue_started(const QString& dialogue_id);
    void dialogue_ended(const QString& dialogue_id);
    void node_entered(const QString& dialogue_id, const QString& node_id, const json::object& node_data);
    void choice_presented(const QString& dialogue_id, const json::array& options);
    void message_shown(const QString& dialogue_id, const QString& node_id, const QString& sender, const QString& text,
                       const QString& media_path, double delay, bool typing, int group_index);
    void narration_shown(const QString& dialogue_id, const QString& node_id, const json::object& node_data);
    void missed_call_shown(const QString& dialogue_id, const QString& node_id, const json::object& node_data);
    void vn_requested(const QString& dialogue_id, const QString& node_id, const json::object& node_data);
    void condition_branch(const QString& dialogue_id, const QString& branch);
    void status_update(const QString& dialogue_id, const QString& node_id, const json::object& status_data);
    // variables: every story variable at the checkpoint, as a snapshot the state shares.
    void checkpoint_reached(const QString& dialogue_id, const QString& node_id, const SharedMap<json::value>& variables,
                            const QString& choice_text);
    void time_jumped(const QString& dialogue_id, int hours);
    void event_triggered(const QString& event, const QString& target);
    void rewound(const QString& dialogue_id, const QString& node_id);
    // A story event whose content part is not plugged into hooks() yet (its plain
    // story-variable part, if any, has been applied).
    void effect_unhandled(const QString& event, const QString& target, const json::object& effect);

private:
    friend class DialogueEffects;
    friend class DialogueNodes;
    enum class Kind { Message, Group, Choice, Condition, Action, Status, Narration, MissedCall, Vn, Pause, Portal };

    // A node handler in progress: the coroutine frame of one node, resumed after each wait.
    // The running file, shared: node entries read it in place, and a task keeps the file its
    // node lives in for as long as it runs. It never lives in the content cache's arena
    // (see _detached), so that any copy of a part of it stands on its own.
    using SharedDialogue = std::shared_ptr<const json::object>;

    struct Task {
        quint64 generation = 0;
        Kind kind = Kind::Message;
        QString node_id;
        SharedDialogue file;
        const json::object* node_data = nullptr;
        const json::object& node() const { return node_data ? *node_data : rec::empty_object(); }
        int stage = 0;
        int index = 0;      // group: message being delivered
        int run_first = 0;  // group: first message of this run
        QString sender;     // message being delivered
        bool typing = false;
        quint64 texts = 0;  // the reload of the texts its node was copied at
    };

    // What the drive does after a handler step.
    struct Next {
        enum Type { Stop, Enter, Wait, Run, Chain } type = Stop;
        QString node_id;           // Enter
        qint64 wait_ms = 0;        // Wait: the task's stage is already the one after the wait
        QString chain_id;          // Chain: the dialogue started after this one
        bool chain_ended = true;   // Chain: end the session marked ended (else resumable)
        static Next stop() { return {}; }
        static Next enter(const QString& id) { Next n; n.type = Enter; n.node_id = id; return n; }
        static Next run() { Next n; n.type = Run; return n; }
        static Next wait(qint64 ms) { Next n; n.type = Wait; n.wait_ms = ms; return n; }
        static Next chain(const QString& id, bool ended) { Next n; n.type = Chain; n.chain_id = id; n.chain_ended = ended; return n; }
    };

    struct Presented {
        QString node_id;
        quint64 generation = 0;
        json::array options;
    };

    void _drive(Next first);
    void _drive(Next first, Task task);
    bool _enter(const QString& node_id, Task& task);
    // Past the frame budget: the drive goes on at the next frame; true when it yielded.
    bool _yield_if_over_budget(const Next& step, const Task& task);
    bool _is_cycle(const QString& runtime_id, const QString& node_id);
    // The next node, or the end of the graph (session marked ended).
    Next _go_next(const json::object& node, const QString& field = QStringLiteral("next"));
    // Next node, else the chained dialogue, else the end.
    Next _go_next_or_chain(const json::object& node);
    // Enter next when the node has one, else end (marked or resumable).
    Next _next_or_end(const json::object& node, bool mark_ended);

    // Installs a dialogue file for start_dialogue/start_dialogue_at; false when refused.
    bool _prepare_start(const QString& dialogue_id, const QString& start_node, bool force_restart, QString* entry);
    void _install(SharedDialogue data, const QString& runtime_id);
    // Installs the file, moves the generation and emits dialogue_started; false when a
    // listener started or ended another flow meanwhile.
    bool _begin_flow(SharedDialogue data, const QString& runtime_id, bool clear_history);
    static SharedDialogue _no_dialogue();
    // A file in the default memory resource.
    static SharedDialogue _own(json::object data);
    // The content cache's record of a file as a copy of its own (itself when it is already in
    // the default memory resource): copies of the parts of a record in a cache arena would
    // live in that arena and not outlive it. The copy of the latest record is kept while that
    // record is cached, so a restart, a chain back or a resume does not copy the file again.
    SharedDialogue _detached(const SharedDialogue& cached);
    void _bump_generation();
    void _clear_history();
    // Back to a plain (not spy) flow at the given group message, not frozen, skipping no emit.
    void _reset_position(int group_msg_index = -1);
    bool _stale(const Task& task) const { return task.generation != _generation; }
    // A task resumed after the texts were reloaded takes its node's new texts.
    void _retext(Task& task) const;
    const json::object* _node(const QString& node_id) const;
    // The handler of a node's type; none for a type the runner does not know.
    static std::optional<Kind> _kind_of(const json::object& node);
    const json::object* _node(std::string_view node_id) const;

    // Timed waits.
    qint64 _effective_ms(double seconds) const;
    void _start_wait(const Task& task, qint64 ms);
    void _wait_step(const Task& task, qint64 remaining_ms);

    // Background pacing after a delivered message: true when the flow stops there.
    bool _pace_after_message(const QString& sender);
    bool _is_viewed() const;
    int _bg_cap() const;
    bool _default_delay_enabled() const;

    // Node helpers.
    json::array _display_options(const json::object& node) const;
    void _spy_location(const json::object& node);
    void _track_story_time(const json::object& node);
    void _track_story_time(const QString& stamp);
    QString _effective_mode(const json::object& node) const;
    void _push_history(const QString& node_id);
    void _unhandled(const QString& event, const QString& target, const json::object& effect);
    void _rewind_with(const json::object& checkpoint);
    void _step_back_to(int history_index);

    DialogueHooks _hooks;
    // Condition texts read once: a choice or condition node is evaluated on every entry.
    mutable ConditionCache _conditions;
    std::unique_ptr<DialogueNodes> _nodes;
    std::unique_ptr<DialogueEffects> _effects;

    SharedDialogue _active_dialogue = _no_dialogue();
    std::weak_ptr<const json::object> _detached_of;
    SharedDialogue _detached_copy;
    QString _active_dialogue_id;
    std::string _active_key;  // _active_dialogue_id in UTF-8, as record keys hold it
    QString _active_node_id;
    QList<NodeHistoryEntry> _node_history;
    bool _skip_next_history = false;
    quint64 _generation = 0;
    // Counts the reloads of the running file's texts (a change of language).
    quint64 _texts = 0;
    bool _is_spy_dialogue = false;
    QString _spy_target;
    int _group_msg_index = -1;
    int _group_start_index = 0;
    bool _resume_skip_emit = false;
    bool _rewind_frozen = false;
    bool _waiting = false;
    bool _wait_skip_requested = false;
    int _bg_messages_shown = 0;
    bool _bg_paused = false;

    std::optional<Presented> _presented;
    int _drive_depth = 0;
    // Node entries of this frame's drive, and the story state at each node entered since
    // the chain's last real wait (runtime id and node id -> GameState::story_version).
    int _frame_entries = 0;
    bool _chain_continues = false;
    QHash<std::pair<QString, QString>, quint64> _chain_seen;
};
