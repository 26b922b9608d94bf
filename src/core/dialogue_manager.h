#pragma once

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
};
