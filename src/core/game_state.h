#pragma once

#include "content/json_record.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Holds the story state of every protagonist and works on the current one.
class GameState : public QObject {
    Q_OBJECT
public:
    explicit GameState(QObject* parent = nullptr);
    void start();

    QString current_protagonist_id;

    json::value get_variable(const QString& key, const json::value& fallback = nullptr) const;
    void set_variable(const QString& key, const json::value& value);

    // ---- dialogue progress: minimal stand-in, replaced by the full protagonist store ----
    // The visited node ids of a dialogue in first-visit order (a copy).
    json::array get_completed_node_ids(const QString& dialogue_id) const;
    bool is_node_completed(const QString& dialogue_id, const QString& node_id) const;
    void mark_node_completed(const QString& dialogue_id, const QString& node_id, int group_index = -1);
    void set_choice_taken(const QString& dialogue_id, const QString& node_id, const QString& next_id);
    QString get_choice_taken(const QString& dialogue_id, const QString& node_id) const;
    // The current record's parts this stand-in keeps ("variables", "completed_nodes",
    // "choices_taken"); empty with a warning when no protagonist is selected.
    json::object get_current_data() const;
    // ---- end of stand-in ----

signals:
    void state_changed(const QStringList& keys);
    void protagonist_changed(const QString& protagonist_id);

private:
    json::object _variables;

    // ---- stand-in storage (see above) ----
    json::object _completed_nodes;
    json::object _choices_taken;
};
