#pragma once

#include <QObject>

// Keeps the notifications of the current protagonist, schedules and groups them, and stores them per protagonist.
class NotificationManager : public QObject {
    Q_OBJECT
public:
    explicit NotificationManager(QObject* parent = nullptr);
    void start();
};
