#pragma once

#include <QObject>

// Plays one dialogue graph at a time: node types, timed delivery, typing, background pacing, conditions, effects, resume and rewind.
class DialogueManager : public QObject {
    Q_OBJECT
public:
    explicit DialogueManager(QObject* parent = nullptr);
    void start();
};
