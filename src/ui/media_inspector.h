#pragma once

#include "platform/json_record.h"
#include "platform/widgets/picture_box.h"
#include "ui/video_view.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QTouchEvent;

// The full-screen viewer in which the apps open a picture, a video or a sound the player
// taps. It lies over the phone in the shell's MediaOverlayLayer, shows the media with an
// optional caption, zooms and pans pictures (buttons, wheel, mouse drag, pinch, one-finger
// drag), plays videos, offers the picture as the home wallpaper and records the media as
// collected for the gallery with the app it came from. Sounds go to the AudioInspector.
//
// One slot per engine holds the open media or audio inspector: opening either frees the
// one that was open, without its closed event. Whoever keeps a viewer it did not create
// holds it in a QPointer.
class MediaInspector : public QWidget {
    Q_OBJECT
public:
    static constexpr double PINCH_ZOOM_MIN = 0.5;
    static constexpr double PINCH_ZOOM_MAX = 4.0;
    static constexpr double TAP_MAX_DISTANCE = 10.0;
    static constexpr qint64 TAP_MAX_DURATION_MS = 300;
    static constexpr double SWIPE_MIN_HORIZONTAL = 50.0;
    static constexpr double SWIPE_MAX_VERTICAL = 30.0;
    static constexpr double ZOOM_OUT_FACTOR = 0.85;
    static constexpr double ZOOM_IN_FACTOR = 1.15;
    static constexpr double WHEEL_UP_FACTOR = 1.1;
    static constexpr double WHEEL_DOWN_FACTOR = 0.9;
    // At or below this zoom the picture counts as fitted.
    static constexpr double UNZOOMED_MAX = 1.05;
    static constexpr int MIN_FIT_AREA = 8;
    static constexpr double MIN_PINCH_DISTANCE = 10.0;
    static constexpr int WALLPAPER_MIN_WIDTH = 100;
    static constexpr double WALLPAPER_PX_PER_CHAR = 7.5;
    static constexpr int WALLPAPER_HEIGHT = 36;

    explicit MediaInspector(QWidget* parent = nullptr);
    ~MediaInspector() override;

    // open_overlay without a list.
    static QWidget* open(QWidget* parent, const QString& media_ref, const QString& caption = {},
                         const QString& source_app = {});
    // Opens a viewer over the screen of from; a sound opens the AudioInspector instead (the
    // list is not passed on). Null for a missing from or a blank ref.
    static QWidget* open_overlay(QWidget* from, const QString& media_ref, const QString& caption = {},
                                 const QString& source_app = {}, const json::array& items = {},
                                 int current_index = -1);

    // Stores what to show and puts it on screen; only the first call draws.
    void setup(const QString& media_ref, const QString& caption = {}, const QString& source_app = {},
               const json::array& items = {}, int current_index = -1);

    // Frees the open media or audio inspector of the current engine, without closed.
    static void _dismiss_active();
    // Dismisses the open one and puts viewer in the slot; the slot forgets the viewer when
    // it goes away.
    static void _register_active(QWidget* viewer);
    // Empties the slot when it holds viewer (a viewer that closes itself).
    static void _forget_active(QWidget* viewer);
    // The open media or audio inspector of the current engine, or null.
    static QWidget* active();
    // Where a new overlay goes: the MediaOverlayLayer of the first PhoneShell ancestor of
    // from (from included), else that PhoneShell, else from's top-level window.
    static QWidget* _resolve_overlay_parent(QWidget* from);

    QString media_ref() const { return _media_ref; }
    QString asset_id() const { return _asset_id; }
    QString source_app() const { return _source_app; }
    double zoom() const { return _zoom; }
    int current_index() const { return _current_index; }
    bool fit_pending() const { return _fit_pending; }
    QScrollArea* image_scroll() const { return _scroll; }
    PictureBox* image_texture() const { return _texture; }
    VideoView* video_player() const { return _video; }

    // Zoom by a factor about a point of the scroll area (buttons and wheel).
    void zoom_about(double factor, const QPointF& focal);
    // Moves to another item of the list (nothing without a list or past either end).
    void move_to(int index);
    // The swipe test between a touch's start and its lift.
    void swipe(const QPointF& start, const QPointF& end);
    // Centres both scroll offsets on the content.
    void center_view();
    // Closes the viewer as its close button does: closed, then freed.
    void close_viewer();

signals:
    void closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void apply_content();
    void show_picture();
    void show_video();
    void show_missing(const QString& key, const QString& fallback);
    void free_video();
    void refresh_wallpaper_button();
    void refresh_counter();
    void on_wallpaper_pressed();
    void fit_picture();
    void schedule_fit_try();
    bool try_fit();
    void apply_content_size();
    void set_zoom_buttons_visible(bool visible);
    void handle_touch(QTouchEvent* event);
    void touch_down(int id, const QPointF& pos);
    void touch_drag(int id, const QPointF& pos, const QPointF& step);
    void touch_up(int id, const QPointF& pos);
    QPointF to_scroll(const QPointF& global) const;
    void scroll_by(int dx, int dy);
    void teardown();

    QString _media_ref;
    QString _asset_id;
    QString _source_app;
    QString _pending_caption;
    double _zoom = 1.0;
    bool _mouse_drag = false;
    QPointF _mouse_last;
    bool _fit_pending = false;
    bool _fit_scheduled = false;
    QSize _fitted_size;
    bool _setup_done = false;
    bool _content_applied = false;
    json::array _items;
    int _current_index = -1;
    QHash<int, QPointF> _touches;
    QList<int> _touch_order;
    bool _pinching = false;
    double _pinch_start_distance = 0.0;
    double _pinch_start_zoom = 1.0;
    QPointF _tap_start;
    qint64 _tap_start_ms = 0;
    bool _tap_moved = false;
    bool _closing = false;

    QLabel* _caption = nullptr;
    QLabel* _counter = nullptr;
    QPushButton* _close_btn = nullptr;
    QPushButton* _wallpaper_btn = nullptr;
    QPushButton* _zoom_out = nullptr;
    QPushButton* _zoom_in = nullptr;
    QWidget* _header = nullptr;
    QScrollArea* _scroll = nullptr;
    PictureBox* _texture = nullptr;
    QPointer<VideoView> _video;
};
