#pragma once

#include "ui/media_picture.h"

#include "platform/widgets/tween.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class GestureFilter;
class QLabel;
class QVBoxLayout;
class RoundAvatar;

// One chat message: on the right for the player, on the left for everybody else, with an
// optional avatar, sender label, time label and one media item (picture or sound). It draws
// what it is given, opens its picture in the shared media viewer on a tap, and reports a long
// press with the dialogue node it stands for.
//
// Marks set by the owner after setup (set_marks): the dialogue node the bubble stands for (""
// outside a dialogue), the message index inside a group node (-1 for none) and whether it was
// built in the in-person mode. They are also shown as the row marks "node_id", "group_index"
// and "is_in_person".
//
// Gestures: by default the bubble watches itself with a gesture filter of its own. A screen
// that already runs one filter over its scroll area hands it over with use_gestures() before
// setup, so that one filter serves the taps and long presses of every row.
class ChatBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr double TAP_DRAG_THRESHOLD = 16.0;
    static constexpr int LONG_PRESS_MS = 500;
    static constexpr int MIN_PANEL_WIDTH = 120;
    static constexpr int MAX_PANEL_WIDTH = 360;
    static constexpr double PX_PER_CHARACTER = 11.0;
    static constexpr double AVATAR_RADIUS = 0.44;
    static constexpr int AVATAR_SIDE = 36;
    static constexpr int RADIUS = 16;
    static constexpr int PLAYER_TAIL_RADIUS = 4;
    // Set on the picture slot while it shows the tile of a video.
    static constexpr const char* VIDEO_PROPERTY = "chat_video";

    // The tile that stands for a video: dark, with a play mark in its middle.
    static QPixmap video_tile();

    static QColor player_blue();
    static QColor other_slate();
    // The tint of the rewind hint under a bubble (and of the hint row after other rows).
    static QColor hint_colour();

    explicit ChatBubble(QWidget* parent = nullptr);
    ~ChatBubble() override;

    void use_gestures(GestureFilter* filter);

    void setup(const QString& sender, const QString& text, const QString& media = {}, bool is_player = false,
               const QString& text_color = {}, const QString& timestamp = {}, const QString& avatar_ref = {},
               const QString& bubble_color = {}, const QString& bubble_text_color = {});
    void set_bubble_colors(const QString& bubble_color = {}, const QString& bubble_text_color = {});
    void play_entrance(double pacing = 1.0);
    // Keeps the bubble inside a row of that width: the panel's width bounds give way to the
    // room beside the avatar and margins, so a narrow screen wraps the text instead of
    // cutting it.
    void fit_to_width(int row_width);
    void set_rewind_tap_hint(bool active);

    bool is_set_up() const { return _set_up; }
    QString sender() const { return _sender; }
    QString text_content() const { return _text; }
    QString media_path() const { return _media; }
    bool is_player() const { return _is_player; }
    // The marks; a node id of "" sets none, a negative group index leaves "group_index" out.
    void set_marks(const QString& node_id, int group_index, bool in_person);
    QString node_id() const { return _node_id; }
    int group_index() const { return _group_index; }
    bool is_in_person() const { return _in_person; }

    // What is drawn now (tests and the colour refresh read these).
    QColor panel_color() const { return _panel_color; }
    QColor message_text_color() const { return _message_color; }
    QWidget* panel() const { return _panel; }
    QLabel* message_label() const { return _message; }
    QLabel* sender_label() const { return _sender_label; }
    QLabel* time_label() const { return _time; }
    RoundAvatar* avatar() const { return _avatar; }
    MediaPicture* picture() const { return _picture; }
    QWidget* audio_row() const { return _audio_row; }
    QLabel* rewind_hint() const { return _hint; }
    // The entrance played last (null when none played, or when fades are off).
    Tween* entrance() const { return _entrance; }

signals:
    void long_pressed(const QString& node_id, int group_index);

private:
    GestureFilter* gestures();
    void apply_panel(const QString& bubble_color);
    void apply_text_color(const QString& bubble_text_color);
    void show_media();
    void on_tapped(QWidget* target);
    void on_long_pressed(QWidget* target);

    bool _set_up = false;
    QString _sender;
    QString _text;
    QString _media;
    bool _is_player = false;
    QString _node_id;
    int _group_index = -1;
    bool _in_person = false;
    QString _text_color_arg;
    QColor _panel_color;
    QColor _message_color;
    int _min_panel_width = MIN_PANEL_WIDTH;
    int _max_panel_width = MAX_PANEL_WIDTH;

    QPointer<GestureFilter> _gestures;
    QWidget* _left_spacer = nullptr;
    QWidget* _right_spacer = nullptr;
    RoundAvatar* _avatar = nullptr;
    QWidget* _column = nullptr;
    QVBoxLayout* _column_layout = nullptr;
    QLabel* _sender_label = nullptr;
    QWidget* _panel = nullptr;
    QVBoxLayout* _inner = nullptr;
    QLabel* _message = nullptr;
    MediaPicture* _picture = nullptr;
    QLabel* _time = nullptr;
    QPointer<QWidget> _audio_row;
    QLabel* _hint = nullptr;
    QPointer<Tween> _entrance;
};
