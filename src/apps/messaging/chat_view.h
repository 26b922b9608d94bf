#pragma once

#include "platform/json_record.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ChatBubble;
class ChatRowList;
struct ChatRow;
class ConfirmationModal;
class DialogueManager;
class GestureFilter;
class QLabel;
class QLineEdit;
class QPushButton;
class QSequentialAnimationGroup;
class QVBoxLayout;
class RevealLabel;
class RoundAvatar;

// The screen on which the story is played: one conversation with one contact, as a column of
// rows (chat bubbles, narration blocks, missed-call rows, visual-novel result rows, one end
// label) under a header, with a reply area and a local text input.
//
// The concerns live in files named after them: chat_view.cpp (the screen, its header, the
// rows and their colours), chat_view_opening.cpp, chat_view_presentation.cpp (the queue),
// chat_view_replies.cpp (the reply area, the text bar and taps) and chat_view_rewind.cpp;
// the rows are ChatRowList's, and each kind of row is a class of its own (ChatBubble,
// NarrationBlock, MissedCallRow, VnResultRow).
//
// The screen keeps no story of its own. Opening a chat rebuilds the rows from the saved
// progress and hands the dialogue to DialogueManager at its resume point; the runner's events
// then arrive one at a time through the screen's presentation queue. A generation counter,
// moved by every clean-up, makes each pending wait of the queue give up.
//
// The rows live in a ChatRowList: a model of every row of the conversation, with widgets
// only for the rows near the viewport. Built rows that stand for a dialogue node carry the
// dynamic properties "node_id" (on a visual-novel result row "vn:" + the scene id) and, for
// a group message, "group_index"; story bubbles also carry "is_in_person". The same marks
// are in the rows' records (row_at), which is where the screen looks rows up.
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
    static constexpr const char* PLAYER_BUBBLE_KEY = "settings:player_bubble_color";
    static constexpr const char* CHAR_BUBBLE_PREFIX = "settings:char_bubble_color:";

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

    // ---- rewind and step back ----
    void restart_at_node(const QString& node_id, int group_index = -1);
    void resume_at_node(const QString& node_id, int group_index = -1);
    // The step-back button's press.
    void step_back();
    // A tap while the runner is frozen, or the safety timeout.
    void commit_or_continue();
    bool is_restarting() const { return _restart; }
    QString preview_node() const { return _preview_node; }
    int preview_group_index() const { return _preview_group; }
    double rewind_safety_elapsed() const { return _safety_elapsed; }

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

    // ---- live presentation ----
    void toggle_pause();
    bool is_paused() const { return _paused; }
    bool is_presenting() const { return _queue_active; }
    int queued_count() const { return int(_queue.size()); }
    bool typing_visible() const;
    bool typewriter_running() const;
    void stop_typewriter();

    // ---- replies, taps, input ----
    // A tap on the conversation, after the tap and drag tests.
    void handle_tap();
    void send_text();
    QWidget* reply_box() const { return _reply_box; }
    QString reply_type() const { return _reply_type; }
    QWidget* unlock_hint_popup() const { return _hint_popup; }

    // ---- controls ----
    ChatRowList* scroll_area() const { return _scroll; }
    QWidget* message_list() const;
    // The built rows of the message list in order (the typing indicator included when shown):
    // every row of a chat that fits on screen, the rows near the viewport of a longer one.
    QList<QWidget*> rows() const;
    // Every row of the conversation, built or not.
    int row_count() const;
    const ChatRow& row_at(int index) const;
    QWidget* typing_indicator() const { return _typing; }
    QWidget* choices_area() const { return _choices; }
    QWidget* input_area() const { return _input_area; }
    QLineEdit* input_field() const { return _input; }
    QPushButton* send_button() const { return _send; }
    QPushButton* back_button() const { return _back; }
    QPushButton* speed_button() const { return _speed; }
    QPushButton* step_back_button() const { return _step_back; }
    QPushButton* pause_button() const { return _pause; }
    QLabel* title_label() const { return _title; }
    RoundAvatar* avatar_image() const { return _avatar; }
    QLabel* fallback_avatar() const { return _fallback_avatar; }
    QWidget* avatar_area() const { return _avatar_area; }
    GestureFilter* gestures() const { return _gestures; }

    // Opens a narration link in the system browser; only http and https addresses open.
    void open_link(const QString& address);

    // Opens the bubble colour picker for the contact (the header avatar's press).
    void open_color_picker();
    void refresh_speed_button();
    void refresh_step_back_button();
    void refresh_input_area();

signals:
    void back_pressed();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The clock's time (0 without a clock).
    static qint64 now_ms();
    // The dialogue as the current protagonist sees it ({} when it cannot be loaded).
    static json::object load_for_current(const QString& dialogue_id);
    // Stops the running flow before a rewind or resume rebuilds the chat; returns the shown
    // dialogue's record, or {} (the restart given up) when it cannot be read.
    json::object stop_flow_for_restart(DialogueManager* dm);
    // The chat's node of that id, or null.
    static const json::object* node_in(const json::object& data, const QString& node_id);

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

    // Building the screen.
    void build();
    void build_header();
    void build_typing_indicator();
    void connect_engine();
    void rebuild_header();
    void refresh_texts();
    QWidget* build_row(ChatRow& row, QWidget* parent);
    int estimate_row(const ChatRow& row, int width) const;
    bool in_tree() const;

    // Opening.
    void prepare(const QString& dialogue_id, const QString& character_id);
    void open_with_progress(const QString& dialogue_id);
    void render_history_node(const QString& node_id, const json::object& node, const QString& last_stamp,
                             int group_limit);
    void on_dialogue_started(const QString& dialogue_id);
    void on_dialogue_ended(const QString& dialogue_id);

    // Live presentation.
    bool accept_event(const QString& kind, const QString& dialogue_id);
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
    void show_typing(bool on);
    // The typing indicator's row, -1 when it is not shown.
    int typing_row() const;
    void start_typewriter(RevealLabel* label);
    bool typewriter_allowed() const;
    void on_message_shown(const QString& dialogue_id, const QString& node_id, const QString& sender,
                          const QString& text, const QString& media_path, double delay, bool typing, int group_index);
    void on_narration_shown(const QString& dialogue_id, const QString& node_id, const json::object& node);
    void on_missed_call_shown(const QString& dialogue_id, const QString& node_id, const json::object& node);
    void on_vn_requested(const QString& dialogue_id, const QString& node_id, const json::object& node);

    // Replies and taps.
    void on_choice_presented(const QString& dialogue_id, const json::array& options);
    void pick_reply(int position, const QString& text, QWidget* box);
    void show_unlock_hint(const QString& hint, QWidget* button);
    void dismiss_unlock_hint();
    void place_unlock_hint(QWidget* button);
    void layout_reply_area();
    void on_gesture_tapped(QWidget* target);

    // Rewind.
    void on_bubble_long_pressed(const QString& node_id, int group_index);
    void enter_preview(const QString& node_id, int group_index);
    void set_rewind_hint(const QString& node_id, int group_index);
    void clear_rewind_hint();
    // The index of the last row marked with the node (and group index), -1 for none.
    int last_row_marked(const QString& node_id, int group_index) const;
    void on_frame(double delta_s);

    // Colours.
    void bubble_colours_for(const QString& sender, bool in_person, QString* text_color, QString* bubble_color,
                            QString* bubble_text_color, QString* avatar) const;
    void recolor_character(const QString& character_id);
    double pacing() const;

    // Controls.
    QWidget* _header = nullptr;
    QPushButton* _back = nullptr;
    QWidget* _avatar_area = nullptr;
    RoundAvatar* _avatar = nullptr;
    QLabel* _fallback_avatar = nullptr;
    QLabel* _title = nullptr;
    QPushButton* _speed = nullptr;
    QPushButton* _step_back = nullptr;
    QPushButton* _pause = nullptr;
    ChatRowList* _scroll = nullptr;
    QWidget* _typing = nullptr;
    QWidget* _choices = nullptr;
    QWidget* _input_area = nullptr;
    QLineEdit* _input = nullptr;
    QPushButton* _send = nullptr;
    GestureFilter* _gestures = nullptr;

    // Chat.
    QString _current_dialogue_id;
    QString _current_character;
    json::object _last_data;
    // Bubble colours per sender and mode (text, bubble, bubble text, avatar) while a history
    // is rebuilt.
    QHash<QString, QStringList> _colour_cache;
    bool _suppress_end_label = false;
    bool _end_label_pending = false;
    bool _replaying = false;
    bool _follow = true;
    bool _left = false;

    // Queue.
    QList<Item> _queue;
    bool _queue_active = false;
    quint64 _generation = 0;
    bool _paused = false;
    bool _typing_skip = false;
    QPointer<QSequentialAnimationGroup> _typewriter;
    QPointer<RevealLabel> _typewriter_label;
    int _tick_counter = 0;
    int _typewriter_visible = 0;

    // Replies and taps.
    QPointer<QWidget> _reply_box;
    QString _reply_type = QStringLiteral("branch");
    qint64 _last_tap_ms = -1000000;
    QPointer<QWidget> _hint_popup;
    quint64 _hint_timer = 0;

    // Rewind.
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
