#pragma once

#include "platform/json_record.h"

#include <QList>
#include <QObject>
#include <QString>

class ChatRowList;
class ChatTypewriter;
class ChatView;
class RevealLabel;
class TypingIndicator;

// The chat's live presentation: the runner's message, narration, missed-call and scene events
// become rows one at a time, in arrival order, through a queue. A character's message is
// preceded by the typing indicator for the typing preview, a scene hands the screen to the
// visual-novel stage and the flow goes on when it ends, narration may be revealed by the
// typewriter, and the player can pause. A generation counter, moved by every reset, makes each
// pending wait give up without adding anything.
class ChatPresenter : public QObject {
    Q_OBJECT
public:
    ChatPresenter(ChatView& view, ChatRowList* rows, TypingIndicator* typing);

    // Drops the queue and every pending wait, ends the pause, hides the typing indicator and
    // stops the typewriter.
    void reset();
    // The screen is being destroyed: nothing pending goes on.
    void abandon();

    // The end of the dialogue: the end label (when wanted) comes after the rows still queued.
    void end_dialogue(bool wants_label);

    void toggle_pause();
    bool is_paused() const { return _paused; }
    bool is_presenting() const { return _active; }
    int queued_count() const { return int(_queue.size()); }

    void show_typing(bool on);
    bool typing_visible() const;
    // A tap ends the typing preview now: the message shows at once.
    void skip_typing() { _typing_skip = true; }

    // Reveals a narration text when the typewriter is allowed.
    void reveal(RevealLabel* label);
    bool typewriter_running() const;
    void stop_typewriter();

signals:
    void pause_changed(bool paused);

private:
    struct Item {
        QString type;
        QString dialogue_id;
        QString node_id;
        QString sender;
        QString text;
        QString media_path;
        bool typing = false;
        int group_index = -1;
        QString timestamp;
        QString mode;
        json::object node_data;
    };

    bool accept_event(const QString& kind, const QString& dialogue_id);
    void on_message_shown(const QString& dialogue_id, const QString& node_id, const QString& sender,
                          const QString& text, const QString& media_path, double delay, bool typing, int group_index);
    void on_narration_shown(const QString& dialogue_id, const QString& node_id, const json::object& node);
    void on_missed_call_shown(const QString& dialogue_id, const QString& node_id, const json::object& node);
    void on_vn_requested(const QString& dialogue_id, const QString& node_id, const json::object& node);
    void enqueue(Item item);
    // Queues a node shown whole (narration, missed call, scene).
    void enqueue_node(const QString& type, const QString& dialogue_id, const QString& node_id, const json::object& node);
    void drain(quint64 generation);
    // Each presents one item: true when done now, else the drain is resumed when it is.
    bool present_message(const Item& item, quint64 generation);
    void finish_message(const Item& item);
    bool present_vn(const Item& item, quint64 generation);
    void resume_flow_after_vn(const Item& item, const QString& ending);
    QString previous_flow_time_stamp() const;
    // The typing indicator's row, -1 when it is not shown.
    int typing_row() const;

    ChatView& _view;
    ChatRowList* _rows;
    TypingIndicator* _typing;
    ChatTypewriter* _typewriter;
    QList<Item> _queue;
    bool _active = false;
    quint64 _generation = 0;
    bool _paused = false;
    bool _typing_skip = false;
    bool _end_label_pending = false;
    bool _abandoned = false;
};
