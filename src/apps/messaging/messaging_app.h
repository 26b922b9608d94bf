#pragma once

#include "engine/chat_focus.h"
#include "ui/app_screen.h"

#include <QPointer>
#include <QString>

class ChatView;
class ConversationList;

// The messaging app: either the conversation list of the current protagonist or one live
// chat (exactly one of the two shows). It decides which chat the chat view shows, follows the
// dialogues the story engine starts, and ends the running dialogue with its resume point
// stored (not ended) when the player leaves a chat or the app.
//
// While it exists it is a member of the group "messaging_app", through which the chat-focus
// test and the sound service ask whether the player is looking at a chat.
class MessagingApp : public AppScreen, public ChatFocus {
    Q_OBJECT
    Q_INTERFACES(ChatFocus)
public:
    enum class View { LIST, CHAT };
    static constexpr const char* APP_ID = "messaging";
    static constexpr const char* GROUP = "messaging_app";

    explicit MessagingApp(QWidget* parent = nullptr);
    ~MessagingApp() override;

    BackResult go_back() override;
    bool open_chat(const QString& dialogue_id, const QString& character_id) override;
    bool open_chat_at_node(const QString& dialogue_id, const QString& node_id, int group_index = -1) override;
    bool open_chat_at_node_resume(const QString& dialogue_id, const QString& node_id, int group_index = -1) override;

    bool is_in_chat_view() const override;
    bool is_viewing_chat(const QString& dialogue_id) const override;

    View view() const { return _view; }
    ChatView* chat_view();
    ConversationList* conversation_list();

    // Shows the chat of a dialogue from its progress (a tapped row, a followed dialogue).
    void show_chat(const QString& dialogue_id, const QString& character_id);
    // Back to the list: the running dialogue ends with its resume point kept.
    void leave_chat();
    // The back control of the list's header: leaves a chat, else asks to close the app.
    void _on_back();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ensure_built();
    void leave_app();
    void show_list();
    void mark_main(const QString& dialogue_id);
    void show_chat_at(const QString& dialogue_id, const QString& node_id, int group_index, bool rewind);
    void resume_check();
    void on_dialogue_started(const QString& dialogue_id);

    View _view = View::LIST;
    bool _built = false;
    bool _left = false;
    ConversationList* _list = nullptr;
    ChatView* _chat = nullptr;
};
