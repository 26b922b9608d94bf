#pragma once

#include "engine/update_checker.h"
#include "platform/json_record.h"

#include <QPointer>
#include <QWidget>

class ColorRect;
class CoverPicture;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class Tween;
struct NotificationGroup;

// The phone's first screen after start-up: the game clock over the wallpaper, the player's
// notifications grouped by chat character (messaging) or by app (every other app), and an
// update card when a newer version exists. A swipe up or Space unlocks it; a tap on a card
// asks the shell to open the item. The shell hides it for good after the first unlock.
//
// It sees every input event of its window before the controls do and consumes none: a press
// on a card both starts a drag of the screen and presses the card (a drag farther than a tap
// lets go of the card).
class LockScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr double SWIPE_THRESHOLD = 50.0;
    static constexpr int MOVE_DEAD_ZONE = 5;
    static constexpr int SLIDE_BACK_MS = 200;
    static constexpr int BODY_MAX_CHARS = 62;
    static constexpr int TOGGLE_HEIGHT_MS = 180;
    // The unlock hint: light text on a dark pill that keeps it readable over any wallpaper,
    // pulsing between these opacities (held at the still one without fade animations).
    static constexpr int HINT_PULSE_MS = 1000;
    static constexpr double HINT_PULSE_HIGH = 1.0;
    static constexpr double HINT_PULSE_LOW = 0.8;
    static constexpr double HINT_STILL = 0.9;
    static constexpr const char* UNLOCKED_KEY = "phone_was_unlocked";

    explicit LockScreen(QWidget* parent = nullptr);
    ~LockScreen() override;

    // Rebuilds the card list from the notification groups and the update information.
    void build_list();
    void refresh_clock();
    void apply_wallpaper();

    // The body line of a card: the count text for more than one notification, else the
    // first line of the latest body, trimmed, cut to 62 characters plus "...".
    static QString card_body(const NotificationGroup& group);
    static QString first_line_cut(const QString& body);

    bool is_update_expanded() const { return _update_expanded; }
    void toggle_update_card();
    void dismiss_update_card();

    QLabel* clock_label() const { return _clock; }
    QLabel* hint_label() const { return _hint; }
    QWidget* list() const { return _list; }
    QScrollArea* scroll_area() const { return _scroll; }
    CoverPicture* wallpaper() const { return _wallpaper; }
    ColorRect* veil() const { return _veil; }
    // The hint's pulse while it runs, else null.
    Tween* hint_animation() const;

signals:
    void unlocked();
    void notification_tapped(const json::object& record);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void subscribe();
    void retext();
    void start_hint_animation();
    // One rise and fall of the hint's opacity, starting from the given one.
    void pulse_hint(double from);
    QWidget* make_card(const NotificationGroup& group);
    QWidget* make_update_card();
    void fill_update_body();
    void place_toggle_overlay();
    void on_update_available(const UpdateInfo& info);

    bool accepts_input() const;
    void begin_drag(double global_y);
    void drag_to(double global_y);
    void end_drag();
    void do_unlock();

    CoverPicture* _wallpaper = nullptr;
    ColorRect* _veil = nullptr;
    QWidget* _column = nullptr;
    QLabel* _clock = nullptr;
    QLabel* _section = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _list = nullptr;
    QVBoxLayout* _list_layout = nullptr;
    QLabel* _hint = nullptr;
    Tween* _hint_pulse = nullptr;

    UpdateInfo _update_info;
    bool _update_expanded = false;
    QPointer<QWidget> _update_card;
    Tween* _height_tween = nullptr;
    bool _overlay_queued = false;

    bool _dragging = false;
    double _drag_start_y = 0.0;
    int _screen_start_y = 0;
    Tween* _slide_back = nullptr;

    // The last input event seen, to recognise it again as it travels up to the parents.
    const void* _last_event = nullptr;
    int _last_type = 0;
    QPointF _last_pos;
    quint64 _last_stamp = 0;
    int _last_key = 0;
    bool _last_repeat = false;
};
