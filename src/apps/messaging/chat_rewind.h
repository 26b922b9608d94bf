#pragma once

#include "platform/json_record.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ChatHeader;
class ChatPresenter;
class ChatRowList;
class ChatView;
class ConfirmationModal;
class DialogueManager;
class GestureFilter;

// Taking the open chat back to an earlier point: a long-pressed bubble rewinds to its message
// after a confirmation, the step-back button previews the chat one message back and a tap
// commits it, and the timeline rewinds or resumes at a node. Between the jump and the next
// message the runner is frozen at the node, the chat shows its history up to it with a hint,
// and a tap (or the safety timeout) lets the story go on.
class ChatRewind : public QObject {
    Q_OBJECT
public:
    ChatRewind(ChatView& view, ChatRowList* rows, ChatPresenter* presenter, ChatHeader* header, GestureFilter* gestures);

    void confirm_rewind(const QString& node_id, int group_index);
    void restart_at_node(const QString& node_id, int group_index);
    void resume_at_node(const QString& node_id, int group_index);
    void step_back();
    void commit_or_continue();
    // The step-back button is on exactly when the chat's dialogue has a checkpoint.
    void refresh_step_back();

    // The screen goes away: a frozen flow is let go and the preview forgotten; the session
    // the story had before an uncommitted preview, or {} without one.
    json::object let_go();
    // Forgets the preview (the chat is cleared).
    void forget_preview();
    void clear_hint();

    bool is_restarting() const { return _restart; }
    QString preview_node() const { return _preview_node; }
    int preview_group_index() const { return _preview_group; }
    double safety_elapsed() const { return _safety_elapsed; }

private:
    // Stops the running flow before a rewind or resume rebuilds the chat; returns the shown
    // dialogue's record, or {} (the restart given up) when it cannot be read.
    json::object stop_flow(DialogueManager* dm);
    void enter_preview(const QString& node_id, int group_index);
    void set_hint(const QString& node_id, int group_index);
    // The index of the last row marked with the node (and group index), -1 for none.
    int last_row_marked(const QString& node_id, int group_index) const;
    void on_frame(double delta_s);

    ChatView& _view;
    ChatRowList* _rows;
    ChatPresenter* _presenter;
    ChatHeader* _header;
    GestureFilter* _gestures;

    QString _preview_node;
    int _preview_group = -1;
    json::object _session_before_preview;
    bool _restart = false;
    double _safety_elapsed = 0.0;
    qint64 _last_step_back_ms = -1000000;
    // The row carrying the rewind hint (a bubble's own, or a hint row after another row).
    quint64 _hint_row = 0;
    QPointer<ConfirmationModal> _confirm;
};
