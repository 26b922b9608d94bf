#pragma once

#include <QObject>

// Unlocks dialogues, queues them by priority and handles interruptions.
class StoryManager : public QObject {
    Q_OBJECT
public:
    explicit StoryManager(QObject* parent = nullptr);
    void start();
};
