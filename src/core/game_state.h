#pragma once

#include "content/json_record.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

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

    // Steps that belong to other singletons and content helpers. GameState asks for the
    // singleton through Engine at the moment of use and runs the step only when that
    // singleton exists and the step is wired here; an unwired step is skipped.
    struct Collaborators {
        // NotificationManager: fire the scheduled notifications due at the clock text.
        std::function<void(const QString& game_time)> tick_scheduled;
        // StoryManager: unlock_dialogue(dialogue_id, interrupt = false, auto_start = true).
        std::function<void(const QString& dialogue_id)> unlock_dialogue_auto_start;
        // EmailContent: stamp the arrival time of a mail just unlocked.
        std::function<void(const QString& mail_id)> on_mail_unlocked;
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

    // The live record of the current protagonist (read-only; valid until the next change of
    // the state). Without a protagonist: warning "GameState: no protagonist selected" and an
    // empty record.
    const json::object& get_current_data() const;
    // Every protagonist's record, keyed by protagonist id, in the order made.
    const json::object& records() const { return _records; }
    bool has_record(const QString& protagonist_id) const;
    QStringList protagonist_ids() const;
    // A fresh record for a protagonist, built from the protagonist configuration and migrated.
    json::object build_fresh_record(const QString& protagonist_id) const;

    // ---- story variables ----
    json::value get_variable(const QString& key, const json::value& fallback = nullptr) const;
    void set_variable(const QString& key, const json::value& value);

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
    json::object get_dialogue_session(const QString& dialogue_id) const;
    void set_choice_taken(const QString& dialogue_id, const QString& node_id, const QString& next_id);
    QString get_choice_taken(const QString& dialogue_id, const QString& node_id) const;
    void trim_history_after_seq(qint64 max_seq);

    // ---- timeline memory ----
    void record_timeline_node(const QString& dialogue_id, const QString& node_id, bool visited);
    json::object get_timeline_discovered() const;

    // ---- protagonist configuration ----
    QString get_current_protagonist_display_name() const;
    // Schedules the configured story start of a protagonist for the next frame.
    void apply_story_start_if_configured(const QString& protagonist_id);

    // ---- saves ----
    // Writes slot 0 (the autosave slot).
    bool autosave(int slot = 0);

signals:
    void state_changed(const QStringList& keys);
    void protagonist_changed(const QString& protagonist_id);

private:
    json::object* current_record();
    const json::object* current_record() const;
    // The protagonist's entry of the protagonist configuration ({} when unavailable).
    static json::object protagonist_entry(const QString& protagonist_id);
    void run_story_start(const QString& protagonist_id);
    void promote_main_chat(json::object& record, const QString& dialogue_id, const QString& node_id);

    Collaborators _collaborators;
    json::object _records;
};
