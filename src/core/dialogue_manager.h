#pragma once

#include "content/json_record.h"

#include <QObject>
#include <QString>

// Plays one dialogue graph at a time: node types, timed delivery, typing, background pacing, conditions, effects, resume and rewind.
class DialogueManager : public QObject {
    Q_OBJECT
public:
    explicit DialogueManager(QObject* parent = nullptr);
    void start();

    // ---- stand-in until the runner lands: conditions over the story variables ----
    // A comparison ("trust >= 3", "route == vivav") or a bare key tested for truth; an
    // empty text is true.
    bool evaluate_condition(const QString& condition) const;
    // ---- end of stand-in ----

    // ---- stand-in until the runner lands: the flow surface the story and notification
    // managers use, with the runner's names and arguments. start_dialogue and resume_at
    // only install the dialogue and enter its first node (completion and session); no node
    // is handled and no event beyond dialogue_started / dialogue_ended is emitted. ----
    bool skip_mode = false;
    bool has_active() const { return !_active_dialogue_id.isEmpty(); }
    QString get_active_id() const { return _active_dialogue_id; }
    QString get_active_node() const { return _active_node_id; }
    json::object get_active_dialogue_data() const { return _active_dialogue; }
    void start_dialogue(const QString& dialogue_id, bool force_restart = false);
    void resume_at(const json::object& data, const QString& node_id, const QString& runtime_id = {});
    void end_dialogue(bool mark_session_ended = true, bool emit_ended = true);
    // The runner's entry node of a dialogue graph.
    static QString get_entry_node(const json::object& dialogue);

signals:
    void dialogue_started(const QString& dialogue_id);
    void dialogue_ended(const QString& dialogue_id);
    void choice_presented(const QString& dialogue_id, const json::array& options);
    void message_shown(const QString& dialogue_id, const QString& node_id, const QString& sender, const QString& text,
                       const QString& media_path, double delay, bool typing, int group_index);
    void missed_call_shown(const QString& dialogue_id, const QString& node_id, const json::object& node_data);

private:
    void _enter_first(const QString& node_id);

    json::object _active_dialogue;
    QString _active_dialogue_id;
    QString _active_node_id;
    // ---- end of stand-in ----
};
