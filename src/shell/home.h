#pragma once

#include "platform/json_record.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

class ColorRect;
class CoverPicture;
class QAbstractButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;
class Tween;

// The phone's launcher: the game clock over the wallpaper, a grid of the apps the story has
// made visible, a dock of up to max_dock_slots apps, and a red badge with the notification
// count on every app that has notifications. A press on an icon asks the shell to open the
// app. Which apps show and which sit in the dock is the app registry's decision
// (HomeAppsUtil); this screen only shows them.
class Home : public QWidget {
    Q_OBJECT
public:
    static constexpr int GRID_COLUMNS = 4;
    static constexpr int GRID_COLUMNS_MOBILE = 3;
    static constexpr int GRID_TILE_HEIGHT = 88;
    static constexpr int GRID_TILE_HEIGHT_MOBILE = 96;
    static constexpr int GRID_ICON_SIZE_MOBILE = 64;
    static constexpr int GRID_MIN_TILE_WIDTH = 72;
    static constexpr int GRID_SEPARATION = 10;
    static constexpr int DOCK_BUTTON_WIDTH = 56;
    static constexpr int DOCK_BUTTON_HEIGHT = 68;
    static constexpr int DEFAULT_CLOCK_FONT_SIZE = 72;
    static constexpr int DEFAULT_TILE_ICON_SIZE = 56;
    static constexpr int ENTRANCE_DELAY_MS = 150;
    static constexpr int ENTRANCE_STEP_MS = 60;
    static constexpr int ENTRANCE_FADE_MS = 120;
    static constexpr int ENTRANCE_SCALE_MS = 250;

    explicit Home(QWidget* parent = nullptr);

    // The compact layout (3 columns, taller tiles, larger icons).
    static bool is_compact();
    // The tile size for the grid's current width.
    QSize tile_size() const;
    // The tile size for an available width, separation and layout.
    static QSize tile_size_for(int available_width, int separation, bool compact);

    QList<QToolButton*> grid_tiles() const;
    // The app a grid tile or dock button opens; "" for any other control.
    static QString app_id_of(const QWidget* button);
    QList<QToolButton*> dock_buttons() const;
    QWidget* grid() const { return _grid; }
    QLabel* clock_label() const { return _clock; }
    CoverPicture* wallpaper() const { return _wallpaper; }
    ColorRect* veil() const { return _veil; }
    int rebuild_count() const { return _rebuild_count; }

public slots:
    // The staggered entrance of the grid (the dock stays still).
    void play_entrance();
    // Rebuilds the grid and updates the badges (after a change of the compact layout or of
    // the device mode).
    void refresh_platform_layout();
    void update_badges();

signals:
    void app_opened(const QString& app_id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void subscribe();
    void apply_wallpaper();
    void refresh_clock();
    void queue_rebuild();
    void rebuild_now();
    void build_grid();
    void build_dock();
    void check_layout();
    void queue_layout_check();
    QToolButton* make_app_button(const json::object& entry, bool in_dock, const QSize& tile);
    void set_badge(QToolButton* button, int count, bool in_dock);

    CoverPicture* _wallpaper = nullptr;
    ColorRect* _veil = nullptr;
    QWidget* _column = nullptr;
    QWidget* _status_row = nullptr;
    QLabel* _battery = nullptr;
    QLabel* _clock = nullptr;
    QWidget* _grid = nullptr;
    QGridLayout* _grid_layout = nullptr;
    QWidget* _dock_bar = nullptr;
    QHBoxLayout* _dock_layout = nullptr;
    QList<QPointer<QToolButton>> _tiles;
    QList<QPointer<QToolButton>> _dock;
    Tween* _entrance = nullptr;

    int _last_grid_width = -1;
    QSize _built_tile_size;
    bool _refresh_queued = false;
    bool _layout_check_queued = false;
    int _rebuild_count = 0;
};
