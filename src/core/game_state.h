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

signals:
    void state_changed(const QStringList& keys);
    void protagonist_changed(const QString& protagonist_id);

private:
    json::object _variables;
};
