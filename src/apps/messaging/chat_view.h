#pragma once

#include "apps/messaging/bubble_colours.h"
#include "platform/json_record.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class ChatBubble;
class ChatHeader;
class ChatInputBar;
class ChatPresenter;
class ChatReplyPanel;
class ChatRewind;
class ChatRowFactory;
class ChatRowList;
struct ChatRow;
class GestureFilter;
class QLabel;
class QLineEdit;
class QPushButton;
class RoundAvatar;
class TypingIndicator;

// The screen on which the story is played: one conversation with one contact, as a column of
// rows (chat bubbles, narration blocks, missed-call rows, visual-novel result rows, one end
// label) under a header, with a reply area and a local text input.
//
// The screen composes its parts, each a class of its own: ChatHeader (the header bar and its
// buttons), ChatRowList (the rows, built near the viewport by ChatRowFactory, bubbles coloured
// by BubbleColours), ChatPresenter (the live presentation queue, the typing indicator, the
// typewriter and the pause), ChatReplyPanel (the reply buttons and unlock hints), ChatInputBar
// (the local text input) and ChatRewind (rewinds, step back and its preview). The screen
// itself opens a chat, rebuilds its history, follows the running dialogue, routes taps and
// holds what the parts share: the dialogue shown, its record and the scroll following.
//
// The screen keeps no story of its own. Opening a chat rebuilds the rows from the saved
// progress and hands the dialogue to DialogueManager at its resume point; the runner's events
// then arrive one at a time through the presenter's queue.
//
// Built rows that stand for a dialogue node carry the marks "node_id" (on a visual-novel result
// row "vn:" + the scene id) and, for a group message, "group_index"; story bubbles also carry
// "is_in_person". The same marks are in the rows' records (row_at), which is where the screen
// and its parts look rows up.
class ChatView : public QWidget {
    Q_OBJECT
public:
    static constexpr double TYPING_PREVIEW_SEC = 1.1;
    static constexpr double TAP_DRAG_THRESHOLD = 16.0;
    static constexpr double SCROLL_FOLLOW_DEADZONE = 48.0;
    static constexpr int STEP_BACK_COOLDOWN_MS = 150;
    static constexpr double REWIND_SAFETY_TIMEOUT = 30.0;
    static constexpr double CHOICES_AREA_TOP_DEFAULT = -174.0;
    static constexpr double CHOICES_AREA_BOTTOM = -102.0;
    static constexpr double CHOICES_SCROLL_GAP = 4.0;
    static constexpr double SCROLL_BOTTOM_NO_CHOICES = -104.0;
    static constexpr int TAP_COOLDOWN_MS = 200;
    static constexpr int UNLOCK_HINT_MS = 3000;
    static constexpr int HEADER_HEIGHT = 64;
    static constexpr const char* PLAYER_BUBBLE_KEY = BubbleColours::PLAYER_BUBBLE_KEY;
    static constexpr const char* CHAR_BUBBLE_PREFIX = BubbleColours::CHAR_BUBBLE_PREFIX;

    explicit ChatView(QWidget* parent = nullptr);
    ~ChatView() override;

    QString current_dialogue_id() const { return _current_dialogue_id; }
    QString current_character() const { return _current_character; }

    // ---- opening ----
    // Shows a conversation: from its entry node with force_restart, else from its progress.
    void start_chat(const QString& dialogue_id, const QString& character_id = {}, bool force_restart = false);
    // Prepares an empty chat for a dialogue; restart_at_node or resume_at_node follows.
    void prepare_for_jump(const QString& dialogue_id, const QString& character_id = {});
    // Switches to a dialogue DialogueManager has just started (nothing when it is shown).
    void follow_dialogue(const QString& dialogue_id);
    // The screen goes away or back to the list: a frozen flow is let go, an uncommitted
    // step-back preview is dropped with the session put back where it was before it, and
    // the running dialogue is ended with its resume point stored (not ended); emit_end says
    // whether dialogue_ended is sent.
    void leave(bool emit_end);

    // ---- rewind and step back (ChatRewind) ----
    void restart_at_node(const QString& node_id, int group_index = -1);
    void resume_at_node(const QString& node_id, int group_index = -1);
    // The step-back button's press.
    void step_back();
    // A tap while the runner is frozen, or the safety timeout.
    void commit_or_continue();
    bool is_restarting() const;
    QString preview_node() const;
    int preview_group_index() const;
    double rewind_safety_elapsed() const;

    // ---- rows ----
    ChatBubble* add_message_bubble(const QString& node_id, const QString& sender, const QString& text,
                                   const QString& media, int group_index = -1, const QString& timestamp = {},
                                   const QString& mode = {});
    QWidget* add_narration_block(const QString& node_id, const json::object& node);
    QWidget* add_missed_call_row(const QString& node_id, const json::object& node);
    QWidget* add_vn_result_row(const QString& scene_id);
    QWidget* append_end_label();
    // A local player bubble (cosmetic reply or typed text): no mark, no time stamp.
    ChatBubble* add_local_player_bubble(const QString& text);
    json::object get_dialogue_data() const;
    // The `meta` of that record.
    json::object dialogue_meta() const;
    void rebuild_history(const QStringList& path, const json::object& data, const QString& stop_node = {},
                         int group_through = -1);
    void clear_chat();
    void dynamic_cleanup();
    void scroll_to_bottom();
    void scroll_to_bottom_if_following();
    bool is_following() const { return _follow; }

    // ---- live presentation (ChatPresenter) ----
    void toggle_pause();
    bool is_paused() const;
    bool is_presenting() const;
    int queued_count() const;
    bool typing_visible() const;
    bool typewriter_running() const;
    void stop_typewriter();

    // ---- replies, taps, input ----
    // A tap on the conversation, after the tap and drag tests.
    void handle_tap();
    void send_text();
    QWidget* reply_box() const;
    QString reply_type() const;
    QWidget* unlock_hint_popup() const;

    // ---- controls ----
    ChatRowList* scroll_area() const { return _scroll; }
    QWidget* message_list() const;
    // The built rows of the message list in order (the typing indicator included when shown):
    // every row of a chat that fits on screen, the rows near the viewport of a longer one.
    QList<QWidget*> rows() const;
    // Every row of the conversation, built or not.
    int row_count() const;
    const ChatRow& row_at(int index) const;
    QWidget* typing_indicator() const;
    QWidget* choices_area() const;
    QWidget* input_area() const;
    QLineEdit* input_field() const;
    QPushButton* send_button() const;
    QPushButton* back_button() const;
    QPushButton* speed_button() const;
    QPushButton* step_back_button() const;
    QPushButton* pause_button() const;
    QLabel* title_label() const;
    RoundAvatar* avatar_image() const;
    QLabel* fallback_avatar() const;
    QWidget* avatar_area() const;
    GestureFilter* gestures() const { return _gestures; }

    // Opens a narration link in the system browser; only http and https addresses open.
    void open_link(const QString& address);

    // Opens the bubble colour picker for the contact (the header avatar's press).
    void open_color_picker();
    void refresh_speed_button();
    void refresh_step_back_button();
    void refresh_input_area();

    // ---- for the screen's parts ----
    // Whether the screen is shown in a visible window and not being destroyed.
    bool in_tree() const;
    // While a history is rebuilt, live events are ignored and rows play no entrance.
    bool is_replaying() const { return _replaying; }
    // The next end of the dialogue adds no end label.
    void set_end_label_suppressed(bool on) { _suppress_end_label = on; }
    // Loads the shown dialogue again and keeps it as the chat's record ({} when it cannot be read).
    json::object reload_dialogue();

signals:
    void back_pressed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void connect_engine();
    void rebuild_header();

    // Opening.
    void prepare(const QString& dialogue_id, const QString& character_id);
    void open_with_progress(const QString& dialogue_id);
    void render_history_node(const QString& node_id, const json::object& node, const QString& last_stamp,
                             int group_limit);
    void on_dialogue_started(const QString& dialogue_id);
    void on_dialogue_ended(const QString& dialogue_id);

    // Replies and taps.
    void on_choice_presented(const QString& dialogue_id, const json::array& options);
    void pick_reply(int position, const QString& text, QWidget* box);
    void layout_reply_area();
    void on_gesture_tapped(QWidget* target);

    void recolor_character(const QString& character_id);
    double pacing() const;

    // Parts and controls.
    ChatHeader* _header = nullptr;
    ChatRowList* _scroll = nullptr;
    GestureFilter* _gestures = nullptr;
    TypingIndicator* _typing = nullptr;
    ChatRowFactory* _factory = nullptr;
    ChatPresenter* _presenter = nullptr;
    ChatReplyPanel* _replies = nullptr;
    ChatInputBar* _input_bar = nullptr;
    ChatRewind* _rewind = nullptr;
    BubbleColours _colours;

    // Chat.
    QString _current_dialogue_id;
    QString _current_character;
    json::object _last_data;
    bool _suppress_end_label = false;
    bool _replaying = false;
    bool _follow = true;
    bool _left = false;
    qint64 _last_tap_ms = -1000000;
};
