#pragma once

#include "platform/json_record.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

// The record passed when an app is opened from code; empty means no context.
// zizodu: account_id, optional post_id. messaging: dialogue_id, node_id, group_index, mode
// ("rewind" or "resume").
using AppContext = json::object;

// The root screen of an app hosted by the phone shell. Every operation is optional: the
// defaults report that the app does not offer it, and the shell skips what is not offered.
// The deep links and apply_context return true when the app offers them (and acted).
class AppScreen : public QWidget {
    Q_OBJECT
public:
    // What go_back answers.
    enum class BackResult {
        NotOffered,  // the app leaves back navigation to the shell
        Handled,     // the app closed an inner view or overlay itself
        NotHandled,  // nothing left to close inside: the shell closes the app
    };

    explicit AppScreen(QWidget* parent = nullptr);

    virtual BackResult go_back() { return BackResult::NotOffered; }
    virtual bool apply_context(const AppContext& context);
    virtual bool focus_dialogue(const QString& dialogue_id);
    virtual bool open_chat(const QString& dialogue_id, const QString& character_id);
    virtual bool open_chat_at_node(const QString& dialogue_id, const QString& node_id, int group_index);
    virtual bool open_chat_at_node_resume(const QString& dialogue_id, const QString& node_id, int group_index);
    virtual bool open_email(const QString& mail_id);
    virtual bool open_post(const QString& post_id, const QString& account_id);
    virtual bool open_thread(const QString& board_id, const QString& thread_id);

signals:
    // The app asks to be closed; the shell closes it without asking go_back.
    void back_pressed();
};
