#pragma once

#include "core/shared_map.h"
#include "core/story_record.h"
#include "platform/json_record.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Checkpoints;
class SaveSlots;

// Holds the story state of every protagonist, one ProtagonistData record each (in the
// order the records were made), and works on the record of the current protagonist: its
// story variables, game clock and narrative day, visited nodes, dialogue sessions, node
// history, choices taken and the timeline memory. Every other part reads and writes story
// state through the operations here; get_variable hands out values and changes go through
// set_variable.
//
// Without a selected protagonist every read gives its default and every write does nothing.
class GameState : public QObject {
    Q_OBJECT
public:
    static constexpr const char* DEFAULT_TIME = "08:00";
    static constexpr const char* SAVE_VERSION = "0.2.0";
    static constexpr int DEFAULT_SLOT = 0;
    static constexpr const char* SAVE_EXTENSION = ".sav";
    // Variables whose keys begin with one of these keep their current value through a rewind.
    static const QStringList PROGRESSION_PREFIXES;

    // Steps that belong to other singletons and content helpers. GameState asks for the
    // singleton through Engine at the moment of use and runs the step only when that
    // singleton exists and the step is wired here; an unwired step is skipped. Engine::start
    // wires the singletons' steps; the mail steps wait for the mail content helper.
    struct Collaborators {
        // NotificationManager: fire the scheduled notifications due at the clock text.
        std::function<void(const QString& game_time)> tick_scheduled;
        // StoryManager: unlock_dialogue(dialogue_id, interrupt = false, auto_start = true).
        std::function<void(const QString& dialogue_id)> unlock_dialogue_auto_start;
        // EmailContent: stamp the arrival time of a mail just unlocked.
        std::function<void(const QString& mail_id)> on_mail_unlocked;
        // EmailContent: the set_flag keys of the current inbox's reply options.
        std::function<QStringList()> email_reply_gate_flags;
        // NotificationManager: write / read the protagonist's notifications file; clear the
        // lists in memory.
        std::function<bool(const QString& protagonist_id)> save_notifications;
        std::function<void(const QString& protagonist_id)> load_notifications;
        std::function<void()> clear_notifications;
        // DialogueManager: end the running dialogue, if any, storing its session with the
        // given ended flag (end_dialogue(mark_session_ended)); emit rewound(dialogue, node).
        std::function<void(bool mark_session_ended)> end_active_dialogue;
        std::function<void(const QString& dialogue_id, const QString& node_id)> rewound;
        // StoryManager: clear the unlock queue and the interrupt stack.
        std::function<void()> clear_story_runtime;
        // DialogueContent: the protagonist's starter chats, unlocked in a fresh record.
        std::function<QStringList(const QString& protagonist_id)> starter_dialogue_ids;
        // The local date and time stamped into save files (tests fix it).
        std::function<QDateTime()> wall_clock;
    };

    explicit GameState(QObject* parent = nullptr);
    ~GameState() override;

    // Start-up: loads the autosave slot or builds fresh records and selects the default
    // protagonist.
    void start();

    Collaborators& collaborators() { return _collaborators; }

    // ---- records ----
    // The id of the protagonist whose record is active; "" when none is selected.
    QString current_protagonist_id;
    // The game clock of the current protagonist (copied into its record on every change).
    QString current_game_time = QString::fromLatin1(DEFAULT_TIME);

    // The record of the current protagonist as JSON (read-only; valid until the next change
    // of the state; made anew after a change, so hot paths use the operations below).
    // Without a protagonist: warning "GameState: no protagonist selected" and an empty record.
    const json::object& get_current_data() const;
    // Every protagonist's record, keyed by protagonist id, in the order made (as above).
    const json::object& records() const;
    bool has_record(const QString& protagonist_id) const;
    QStringList protagonist_ids() const;
    // A fresh record for a protagonist, built from the protagonist configuration and migrated.
    json::object build_fresh_record(const QString& protagonist_id) const;

    // ---- story variables ----
    json::value get_variable(const QString& key, const json::value& fallback = nullptr) const;
    // The stored value of a story variable in place (valid until the next change), or null.
    const json::value* find_variable(std::string_view key) const;
    void set_variable(const QString& key, const json::value& value);
    // A variable of any protagonist's record (fallback when absent).
    json::value get_variable_of(const QString& protagonist_id, const QString& key,
                                const json::value& fallback = nullptr) const;
    // fn(key, value) for every story variable of the current record, in order.
    void for_each_variable(const std::function<void(std::string_view, const json::value&)>& fn) const;
    // The current story variables as a snapshot that shares what later changes leave alone.
    SharedMap<json::value> variables_snapshot() const;
    // Grows whenever the story state changes (variables, visited nodes, clock, offsets,
    // loads and rewinds), not with the bookkeeping of node entries (history, sessions).
    quint64 story_version() const { return _story_version; }

    // ---- clock ----
    int get_narrative_day() const;
    // Sets the clock; an earlier hour:minute than the previous one rolls the narrative day
    // over (when allowed); a day_override of 0 or more sets the day.
    void set_game_time(const QString& text, bool allow_day_rollover = true, int day_override = -1);

    // ---- nodes, sessions, history ----
    void mark_node_completed(const QString& dialogue_id, const QString& node_id, int group_index = -1);
    bool is_node_completed(const QString& dialogue_id, const QString& node_id) const;
    QStringList get_completed_node_ids(const QString& dialogue_id) const;
    void set_dialogue_session(const QString& dialogue_id, const QString& node_id, bool ended, int group_index = -1);
    // A node entry of the runner: mark_node_completed(dialogue_id, node_id), then the session
    // at the node (not ended, at session_group), with the ids converted once.
    void record_node_entry(const QString& dialogue_id, const QString& node_id, int session_group = -1);
    // The same with the ids also given in UTF-8.
    void record_node_entry(const QString& dialogue_id, const QString& node_id, std::string_view dialogue_key,
                           std::string_view node_key, int session_group);
    json::object get_dialogue_session(const QString& dialogue_id) const;
    void set_choice_taken(const QString& dialogue_id, const QString& node_id, const QString& next_id);
    QString get_choice_taken(const QString& dialogue_id, const QString& node_id) const;
    void trim_history_after_seq(qint64 max_seq);
    // The highest history sequence number of a dialogue, 0 when it has none.
    qint64 latest_history_seq(const QString& dialogue_id) const;

    // ---- timeline memory ----
    void record_timeline_node(const QString& dialogue_id, const QString& node_id, bool visited);
    json::object get_timeline_discovered() const;

    // ---- protagonist configuration ----
    QString get_current_protagonist_display_name() const;
    // Schedules the configured story start of a protagonist for the next frame.
    void apply_story_start_if_configured(const QString& protagonist_id);

    // ---- checkpoints, rewinds, jumps ----
    void save_checkpoint(const QString& dialogue_id, const QString& node_id, const json::array& options = {});
    // The live checkpoint list ([] without a protagonist).
    const json::array& get_checkpoints() const;
    int find_checkpoint_index(const QString& dialogue_id, const QString& node_id) const;
    QString get_last_checkpoint_node_for_dialogue(const QString& dialogue_id) const;
    // Rolls the story back to a checkpoint and cuts the list after it; returns the checkpoint,
    // or {} (nothing changed) when the index is outside the list.
    json::object rewind_to_checkpoint(int index);
    // The checkpoint before the latest; {} with fewer than two.
    json::object rewind_last_checkpoint();
    void clear_checkpoints();
    // The variables become the snapshot, except the settings, progression and mail reply-gate
    // keys, which keep their current values; gallery keys come back from the persistent part.
    void _restore_variables(const json::object& snapshot);
    void _restore_variables(const SharedMap<json::value>& snapshot);
    // Rewinds to the checkpoint covering a visited node and trims the dialogue's progress to
    // the path through it. False (with a warning, nothing changed) when refused.
    bool jump_to_dialogue_node(const QString& dialogue_id, const QString& node_id, int group_index = -1);
    bool jump_to_unlocked_node(const QString& dialogue_id, const QString& node_id, int group_index = -1);
    bool jump_to_node_without_rewind(const QString& dialogue_id, const QString& node_id, int group_index = -1);

    // The node a jump to the target restores: the last checkpoint node on the shortest
    // structural path to it, else the path's first node; the target itself without a path.
    static QString save_node_for(const json::object& dialogue, const QString& target_id);

    // ---- offsets and relation bars ----
    void set_global_offset(const QString& key, qint64 offset);
    qint64 get_global_offset(const QString& key) const;
    void register_relation_bar_def(const QString& name_space, const json::object& def);
    json::array get_relation_bar_defs(const QString& character_id) const;
    // "self_esteem" -> "Self Esteem", "maxHP2" -> "Max Hp 2".
    static QString title_case(const QString& key);

    // ---- saves ----
    // Path of a slot file: <user root>/saves/slot_<n>.sav.
    static QString save_path(int slot);
    // Writes the slot file and waits for it (after the saves queued before it); false (error
    // logged, old file intact) when it cannot be written.
    bool save_game(int slot = DEFAULT_SLOT);
    // Why the last slot write failed (the system's reason), "" after one that worked.
    QString last_save_error() const { return _last_save_error; }
    // Queues the slot for the save writer (the newest state replaces one still waiting),
    // then writes the current protagonist's notifications file. False when the slot cannot
    // be written at all (no usable saves folder) or autosaves are off; a failure of the
    // write itself is reported when it happens (save_failed).
    bool autosave(int slot = DEFAULT_SLOT);
    // Waits until every queued save is on disk and has been reported.
    void wait_for_saves();
    // Tools and benchmarks that play without writing the autosave slot turn this off.
    bool autosave_enabled = true;
    // Replaces the whole story state from a slot; false (nothing changed) when refused.
    bool load_game(int slot = DEFAULT_SLOT);
    // The slot's meta record for the save screen ({} when there is no usable file).
    json::object get_save_info(int slot) const;
    // True when the file existed and is gone.
    bool delete_save_slot(int slot);
    bool delete_all_save_slots();

    // ---- protagonists ----
    void switch_protagonist(const QString& protagonist_id);
    // Starts the current protagonist's story anew, keeping its settings (and its gallery
    // records unless clear_gallery). All or nothing: the new record is written to the autosave
    // slot first and replaces the live state only once that write worked; false (nothing
    // changed, last_save_error tells why) when it failed or no protagonist is current.
    bool reset_protagonist_narrative(bool clear_gallery = true);
    // How many times the protagonist's story was reset (0 for none or no record).
    qint64 reset_serial(const QString& protagonist_id) const;

signals:
    void state_changed(const QStringList& keys);
    void protagonist_changed(const QString& protagonist_id);
    void branch_save_written(int slot);
    // A slot could not be written (its old file is left as it was); reason is the system's
    // text for the failed step, such as "No space left on device". The next save tries again;
    // a branch_save_written after it means saving works again.
    void save_failed(int slot, const QString& reason);

protected:
    // Autosaves when the platform asks a top-level window to close.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Checkpoints;
    friend class SaveSlots;
    using Records = std::vector<std::pair<std::string, StoryRecord>>;

    void runtime_reset(bool keep_chat_resumable);
    void read_clock_from_record();

    // The current record for changing (every call counts as a change of the state).
    StoryRecord* current_record();
    const StoryRecord* current_record() const;
    StoryRecord* record_of(const std::string& protagonist_id);
    const StoryRecord* record_of(const std::string& protagonist_id) const;
    void put_record(const std::string& protagonist_id, StoryRecord record);
    void changed() const { _json_valid = false; }
    void story_changed() { ++_story_version; }
    // The protagonist's entry of the protagonist configuration ({} when unavailable).
    static json::object protagonist_entry(const QString& protagonist_id);
    void run_story_start(const QString& protagonist_id);
    void promote_main_chat(StoryRecord& record, const QString& dialogue_id, std::string_view node_id);
    void _mark_node_completed(const QString& dialogue_id, std::string_view d, std::string_view n, int group_index);
    void _set_dialogue_session(std::string_view d, std::string_view n, bool ended, int group_index);
    void _record_timeline(std::string_view dialogue_id, std::string_view node_id, bool visited);
    // current_protagonist_id as a record key.
    const std::string& current_key() const;

    Collaborators _collaborators;
    Records _records;
    std::unique_ptr<Checkpoints> _checkpoints;
    std::unique_ptr<SaveSlots> _slots;
    bool _close_filter_installed = false;
    quint64 _story_version = 0;

    // JSON forms of the records, made on demand.
    mutable bool _json_valid = false;
    mutable json::object _records_json;

    // What node entries ask of each dialogue file (main chat flag and timeline anchors),
    // per protagonist and dialogue, kept until content changes.
    struct ChatFacts {
        std::shared_ptr<const json::object> file;
        const json::object* nodes = nullptr;  // in file
        bool is_main = false;
    };
    mutable QHash<QString, QHash<QString, ChatFacts>> _chat_facts;
    // The dialogue id of the latest node history entry, shared by the entries of that dialogue.
    std::shared_ptr<const json::value> _history_dialogue;
    mutable QString _current_key_of;
    mutable std::string _current_key;
    QMetaObject::Connection _content_changed;
    QString _last_save_error;
};
