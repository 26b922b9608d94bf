#pragma once

#include "platform/json_record.h"

#include <QList>
#include <QObject>
#include <QString>

// One unlock call, waiting in the pending queue.
struct UnlockQueueEntry {
    QString dialogue_id;
    // The dialogue's contact.
    QString character;
    int priority = 5;
    // The game clock at the unlock.
    QString unlocked_at;
    bool read = false;
};

// A flow ended by an interrupting unlock.
struct InterruptStackEntry {
    // The runtime id of the interrupted flow.
    QString dialogue_id;
    QString node_id;
    // A copy of its dialogue file record.
    json::object data;
};

// Unlocks dialogues: makes the chat visible (the story variable "dialogue_unlocked:" + id
// holds the game clock of the unlock), queues the unlock by priority, collects the
// contact's avatar into the gallery, raises a messaging notification unless the chat is on
// screen, and can interrupt the running dialogue or start the new one at once. The queue and
// the interrupt stack live in memory only.
class StoryManager : public QObject {
    Q_OBJECT
public:
    static constexpr int DEFAULT_PRIORITY = 5;
    static constexpr const char* UNLOCK_PREFIX = "dialogue_unlocked:";
    static constexpr const char* EXPIRED_PREFIX = "expired:";

    explicit StoryManager(QObject* parent = nullptr);
    void start();

    void unlock_dialogue(const QString& dialogue_id, bool interrupt = false, bool auto_start = false,
                         const QString& preview = {});
    // Drops the first entry; when another remains, starts its dialogue.
    void pop_next();
    // Hands the last interrupted flow back to the runner; false when there is none.
    bool resume();
    bool has_pending() const { return !_queue.isEmpty(); }
    const QList<UnlockQueueEntry>& get_pending() const { return _queue; }
    const QList<InterruptStackEntry>& get_stack() const { return _stack; }
    void clear_runtime();
    void mark_read(const QString& dialogue_id);
    // Removes the unread entries unlocked max_hours or more ago (by whole hours of the clock,
    // across one midnight) and marks them "expired:" + id.
    void clear_expired(int max_hours);

signals:
    void dialogue_queued(const QString& dialogue_id, const QString& character, int priority);
    void dialogue_interrupted(const QString& previous_id, const QString& new_id);
    void dialogue_resumed(const QString& dialogue_id);
    void queue_changed();

private:
    void _collect_contact_avatar(const QString& contact);

    QList<UnlockQueueEntry> _queue;
    QList<InterruptStackEntry> _stack;
};
