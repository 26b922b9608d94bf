/*
 * Builds the phone's home screen: wallpaper and veil behind a column of status row, clock, app
 * grid and dock, whose buttons emit app_opened with their app id. Changes of game state,
 * protagonist, content or language throw the buttons away and make new ones, while notification
 * changes touch only the badges. The grid's width feeds back into its tiles: a resize seen by the
 * event filter queues a check for the next frame, which rebuilds the grid when the tile size has
 * changed. The entrance animation runs on the tiles present at that moment, and a grid rebuild
 * cancels it.
 */
#include "shell/home.h"

#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "engine/notification_manager.h"
#include "platform/clock.h"
#include "platform/user_preferences.h"
#include "platform/widgets/color_rect.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "shell/home_app_button.h"
#include "shell/shell_wallpaper.h"
#include "ui/cover_picture.h"
#include "ui/home_apps_util.h"
#include "ui/label_util.h"
#include "ui/motion_prefs.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_asset_cache.h"
#include "ui/ui_icons_util.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Theme = PhoneThemeUtil;

// Without a notification manager the count is 0, which set_badge() takes as no badge.
int app_count(const QString& app_id) {
    NotificationManager* notifications = Engine::notification_manager();
    return notifications ? notifications->get_count_for_app(app_id) : 0;
}

// A key that is missing or holds something other than a number gives the fallback, so callers can
// pass the loaded defaults unchecked.
int defaults_int(const json::object& defaults, std::string_view key, int fallback) {
    const json::value* v = rec::find(defaults, key);
    if (!v || !rec::is_number(*v)) return fallback;
    return int(rec::to_integer(*v, fallback));
}

}  // namespace

Home::Home(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Home"));
    // Must exist before the first build_grid() further down, which clears it.
    _entrance = new Tween(this);
    _entrance->setObjectName(QStringLiteral("HomeEntrance"));
    if (parent) setGeometry(parent->rect());

    ShellWallpaper::build_layers(this, &_wallpaper, &_veil);

    _column = new QWidget(this);
    _column->setObjectName(QStringLiteral("Column"));
    auto* column = new QVBoxLayout(_column);
    // The shell's navigation bar covers the bottom 44 px while the home screen shows.
    column->setContentsMargins(12, 4, 12, 44 + 10);
    column->setSpacing(0);

    _status_row = new QWidget(_column);
    _status_row->setObjectName(QStringLiteral("StatusRow"));
    _status_row->setFixedHeight(22);
    auto* status = new QHBoxLayout(_status_row);
    status->setContentsMargins(4, 0, 4, 0);
    status->addStretch(1);
    auto* right = new QWidget(_status_row);
    right->setObjectName(QStringLiteral("Right"));
    right->setFixedHeight(14);
    auto* right_row = new QHBoxLayout(right);
    right_row->setContentsMargins(0, 0, 0, 0);
    right_row->setSpacing(4);
    _battery = new QLabel(right);
    _battery->setObjectName(QStringLiteral("BatteryLabel"));
    status->addWidget(right, 0, Qt::AlignVCenter);
    column->addWidget(_status_row);

    _clock = new QLabel(_column);
    _clock->setObjectName(QStringLiteral("Clock"));
    // The time text comes from the game state; plain text keeps QLabel from reading it as markup.
    _clock->setTextFormat(Qt::PlainText);
    _clock->setAlignment(Qt::AlignCenter);
    column->addSpacing(28);
    column->addWidget(_clock);
    column->addSpacing(28);

    _grid = new QWidget(_column);
    _grid->setObjectName(QStringLiteral("Grid"));
    _grid_layout = new QGridLayout(_grid);
    _grid_layout->setContentsMargins(0, 0, 0, 0);
    _grid_layout->setHorizontalSpacing(GRID_SEPARATION);
    _grid_layout->setVerticalSpacing(14);
    _grid_layout->setAlignment(Qt::AlignTop);
    // Routes the grid's resizes to eventFilter(), the start of the layout check.
    _grid->installEventFilter(this);
    column->addWidget(_grid);
    column->addStretch(1);

    _dock_bar = new QWidget(_column);
    _dock_bar->setObjectName(QStringLiteral("DockBar"));
    auto* dock_fill = new QHBoxLayout(_dock_bar);
    dock_fill->setContentsMargins(12, 8, 12, 8);
    auto* dock = new QWidget(_dock_bar);
    dock->setObjectName(QStringLiteral("Dock"));
    dock_fill->addWidget(dock);
    _dock_layout = new QHBoxLayout(dock);
    _dock_layout->setContentsMargins(0, 0, 0, 0);
    _dock_layout->setSpacing(12);
    column->addWidget(_dock_bar);

    // Entering the tree: wallpaper, dock style, status row, clock, subscriptions, dock now,
    // grid at the end of the frame (when the grid has its width).
    apply_wallpaper();
    StyleSheet::set_panel(_dock_bar, Theme::style_dock_bar());
    UiIconsUtil::setup_status_row(right, _battery, 14);
    Theme::apply_status_label(_battery, true);
    refresh_clock();
    subscribe();
    build_dock();
    // The tiles are there at once (sized for the screen's width); at the end of the frame,
    // when the grid has its own width, they are built again if that width differs.
    build_grid();
    // Without a clock this first check is skipped; a later resize of the grid still queues one
    // through the event filter.
    if (Clock* clock = Engine::clock()) {
        clock->next_frame(this, [this] {
            check_layout();
            update_badges();
        });
    }
}

// State changes go through queue_rebuild(), so several within one frame cost a single rebuild; the
// other sources rebuild at once. Each connection has this screen as its context object and ends
// with it. A service that is absent now is not looked for again, so it must exist before the
// screen is made.
void Home::subscribe() {
    if (GameState* state = Engine::game_state()) {
        connect(state, &GameState::state_changed, this, [this] { queue_rebuild(); });
        connect(state, &GameState::protagonist_changed, this, [this] { rebuild_now(); });
    }
    if (ContentLoader* loader = Engine::content_loader()) {
        connect(loader, &ContentLoader::content_changed, this, [this] { rebuild_now(); });
    }
    if (I18n* i18n = Engine::i18n()) connect(i18n, &I18n::language_changed, this, [this] { rebuild_now(); });
    if (NotificationManager* notifications = Engine::notification_manager()) {
        connect(notifications, &NotificationManager::notification_added, this, [this] { update_badges(); });
        connect(notifications, &NotificationManager::notification_dismissed, this, [this] { update_badges(); });
        connect(notifications, &NotificationManager::notifications_cleared, this, [this] { update_badges(); });
        connect(notifications, &NotificationManager::notifications_updated, this, [this] { update_badges(); });
    }
}

// Without user preferences the full layout applies, not the compact one.
bool Home::is_compact() {
    UserPreferences* prefs = Engine::user_preferences();
    return prefs && prefs->get_home_compact();
}

void Home::apply_wallpaper() { ShellWallpaper::apply(_wallpaper, _veil, 0.35); }

// Shows the game's time, not the device's, and falls back to the default time without a game
// state. The pixel size is kept at 1 or more because QFont rejects sizes of zero or below.
void Home::refresh_clock() {
    const int size = defaults_int(HomeAppsUtil::get_defaults(), "clock_font_size", DEFAULT_CLOCK_FONT_SIZE);
    LabelUtil::set_colour(_clock, Theme::COLOR_TEXT);
    QFont font = _clock->font();
    font.setPixelSize(std::max(1, size));
    font.setWeight(QFont::Light);
    _clock->setFont(font);
    GameState* state = Engine::game_state();
    _clock->setText(state ? state->current_game_time : QString::fromLatin1(GameState::DEFAULT_TIME));
}

// The screen itself has no layout, so its three direct layers are placed by hand. Resizing the
// column makes its own layout resize the grid, which leads on to the layout check.
void Home::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _wallpaper->setGeometry(rect());
    _veil->setGeometry(rect());
    _column->setGeometry(rect());
}

void Home::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    update_badges();
}

bool Home::eventFilter(QObject* watched, QEvent* event) {
    // A size change may arrive while the screen is being drawn (a transform effect renders
    // its source): the tiles are rebuilt on the next frame, never in the middle of a paint.
    if (watched == _grid && event->type() == QEvent::Resize) queue_layout_check();
    return QWidget::eventFilter(watched, event);
}

// With a clock, the flag folds several resizes in one frame into one check. Without one, each
// resize posts its own check to the event loop, and check_layout() returns early for a width it
// has already seen.
void Home::queue_layout_check() {
    Clock* clock = Engine::clock();
    if (!clock) {
        QMetaObject::invokeMethod(this, [this] { check_layout(); }, Qt::QueuedConnection);
        return;
    }
    if (_layout_check_queued) return;
    _layout_check_queued = true;
    clock->next_frame(this, [this] {
        // Cleared before the check, so that a resize caused by the rebuild itself can queue
        // another check.
        _layout_check_queued = false;
        check_layout();
    });
}

// ---- rebuilds ----

void Home::queue_rebuild() {
    // A screen without a parent is not rebuilt. The parent is tested again on the next frame,
    // since it may have been taken away in between.
    if (_refresh_queued || !parentWidget()) return;
    Clock* clock = Engine::clock();
    if (!clock) {
        rebuild_now();
        update_badges();
        return;
    }
    _refresh_queued = true;
    clock->next_frame(this, [this] {
        _refresh_queued = false;
        if (!parentWidget()) return;
        rebuild_now();
        update_badges();
    });
}

// Needs no update_badges() afterwards for the counts to be right: make_app_button() gives each new
// button its current badge. Pointers to earlier tiles or dock buttons must not be kept across this
// call.
void Home::rebuild_now() {
    ++_rebuild_count;
    apply_wallpaper();
    refresh_clock();
    build_grid();
    build_dock();
}

// Column count and tile height depend on is_compact(), so the grid is built anew; wallpaper, clock
// and dock stay as they are.
void Home::refresh_platform_layout() {
    build_grid();
    update_badges();
}

// A width of 1 or less means the grid has not been laid out yet. A new width alone does not force
// a rebuild, because integer division can give the same tile: with 4 columns and a separation of
// 12, both 400 and 403 px give 91. An empty grid is left empty here.
void Home::check_layout() {
    const int width = _grid->width();
    if (width <= 1 || width == _last_grid_width) return;
    _last_grid_width = width;
    // Tiles already built at this size (from the screen's width) stay.
    if (!grid_tiles().isEmpty() && tile_size() != _built_tile_size) build_grid();
}

// Takes the gaps between columns off the width and shares the rest, rounding down: 400 px with 4
// columns and a separation of 12 gives (400 - 36) / 4 = 91. The minimum width wins over the fit,
// so in a very narrow grid the tiles together can ask for more than the available width. The
// height depends only on the mode.
QSize Home::tile_size_for(int available_width, int separation, bool compact) {
    const int columns = compact ? GRID_COLUMNS_MOBILE : GRID_COLUMNS;
    const int width = std::max((available_width - separation * (columns - 1)) / columns, GRID_MIN_TILE_WIDTH);
    return QSize(width, compact ? GRID_TILE_HEIGHT_MOBILE : GRID_TILE_HEIGHT);
}

QSize Home::tile_size() const {
    // The 24 is the column's left and right margin of 12 each, so the estimate matches the width
    // the column's layout would give the grid.
    const int available = _grid->width() > 1 ? _grid->width() : width() - 24;
    return tile_size_for(available, _grid_layout->horizontalSpacing(), is_compact());
}

// Gives an empty id for null or for a widget that is not a HomeAppButton.
QString Home::app_id_of(const QWidget* button) {
    const auto* app_button = qobject_cast<const HomeAppButton*>(button);
    return app_button ? app_button->app_id() : QString();
}

// Leaves out null entries, so callers can use each pointer without a check.
QList<QToolButton*> Home::grid_tiles() const {
    QList<QToolButton*> out;
    for (const auto& t : _tiles) {
        if (t) out << t;
    }
    return out;
}

QList<QToolButton*> Home::dock_buttons() const {
    QList<QToolButton*> out;
    for (const auto& b : _dock) {
        if (b) out << b;
    }
    return out;
}

// The entrance is cleared first because its running steps hold pointers to the tiles about to be
// freed. The new tiles carry none of its start values, so a rebuild during the entrance shows them
// whole.
void Home::build_grid() {
    _entrance->clear();
    const bool compact = is_compact();
    const int columns = compact ? GRID_COLUMNS_MOBILE : GRID_COLUMNS;
    for (QToolButton* tile : grid_tiles()) {
        _grid_layout->removeWidget(tile);
        DeferredFree::free_later(tile);
    }
    _tiles.clear();
    const QSize tile = tile_size();
    // Noting the width and tile size used here keeps the next check_layout() from building the
    // same tiles again.
    _last_grid_width = _grid->width();
    _built_tile_size = tile;
    // Runs over the larger of the two column counts, so that columns used only by the other mode
    // fall back to stretch 0 and take no share of the width.
    for (int c = 0; c < std::max(GRID_COLUMNS, GRID_COLUMNS_MOBILE); ++c) _grid_layout->setColumnStretch(c, c < columns ? 1 : 0);
    int index = 0;
    for (const json::object& entry : HomeAppsUtil::get_visible_apps()) {
        QToolButton* button = make_app_button(entry, false, tile);
        // Fills row by row: with 4 columns, index 5 lands in row 1, column 1.
        _grid_layout->addWidget(button, index / columns, index % columns);
        _tiles << button;
        ++index;
    }
}

// After the buttons are gone the layout still holds the two stretches of the previous build; they
// are deleted too, or they would pile up with each rebuild. The new pair keeps the buttons
// centred, and a dock without apps hides its bar.
void Home::build_dock() {
    for (QToolButton* b : dock_buttons()) {
        _dock_layout->removeWidget(b);
        DeferredFree::free_later(b);
    }
    _dock.clear();
    while (_dock_layout->count() > 0) delete _dock_layout->takeAt(0);
    _dock_layout->addStretch(1);
    for (const json::object& entry : HomeAppsUtil::get_dock_apps()) {
        QToolButton* button = make_app_button(entry, true, QSize());
        _dock_layout->addWidget(button, 0, Qt::AlignCenter);
        _dock << button;
    }
    _dock_layout->addStretch(1);
    _dock_bar->setVisible(!_dock.isEmpty());
}

QToolButton* Home::make_app_button(const json::object& entry, bool in_dock, const QSize& tile) {
    const QString id = HomeAppsUtil::id_of(entry);
    // The parent must be the widget that owns the target layout: the inner dock widget, not the
    // dock bar around it, or the grid.
    auto* button = new HomeAppButton(id, in_dock ? _dock_layout->parentWidget() : _grid);
    button->setObjectName(in_dock ? QStringLiteral("DockBtn_") + id : QStringLiteral("AppTile_") + id);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    int icon_size = defaults_int(HomeAppsUtil::get_defaults(), "tile_icon_size", DEFAULT_TILE_ICON_SIZE);
    // Compact mode can only enlarge the configured icon size, never shrink it.
    if (is_compact()) icon_size = std::max(icon_size, GRID_ICON_SIZE_MOBILE);

    button->setText(HomeAppsUtil::label(entry));
    LabelUtil::set_scaled_font(button, 11);

    if (in_dock) {
        button->setFixedSize(DOCK_BUTTON_WIDTH, DOCK_BUTTON_HEIGHT);
    } else {
        // The minimum width is also what set_badge() measures from, so it has to be set before the
        // badge is placed below. The tile may grow wider than this, but its height is fixed.
        button->setMinimumSize(tile);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFixedHeight(tile.height());
    }
    Theme::apply_app_launcher(button);

    const QString icon_path = HomeAppsUtil::resolve_icon_path(entry);
    QPixmap icon;
    if (!icon_path.isEmpty()) {
        UiAssetCache* cache = UiAssetCache::instance();
        icon = cache ? cache->image(icon_path) : QPixmap(icon_path);
    }
    if (!icon.isNull()) {
        button->setIcon(QIcon(icon));
        // At most the icon size wide; a dock button keeps room for its label.
        const int side = in_dock ? std::min(icon_size, DOCK_BUTTON_HEIGHT - 24) : icon_size;
        button->setIconSize(QSize(side, side));
    } else {
        // Without a picture the button drops the icon area and shows its label alone.
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }

    set_badge(button, app_count(id), in_dock);
    PressFx::attach(button, PressFx::APP_PRESS_SCALE);
    // The id is captured by value, because the entry it came from does not outlive the build.
    connect(button, &QToolButton::clicked, this, [this, id] { emit app_opened(id); });
    return button;
}

// Brings the button's badge in line with the count: zero or less removes it, otherwise an existing
// badge is found by its object name and reused, or a new one is made. Calling it again with the
// same count changes nothing visible.
void Home::set_badge(QToolButton* button, int count, bool in_dock) {
    auto* badge = button->findChild<QWidget*>(QStringLiteral("Badge"), Qt::FindDirectChildrenOnly);
    if (count <= 0) {
        if (badge) DeferredFree::free_later(badge);
        return;
    }
    if (!badge) {
        badge = new QWidget(button);
        badge->setObjectName(QStringLiteral("Badge"));
        // Lets a tap on the badge fall through to the button underneath.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        StyleSheet::set_panel(badge, Theme::style_badge().set_margins(4, 4, 0, 0));
        auto* fill = new QHBoxLayout(badge);
        fill->setContentsMargins(5, 0, 5, 0);
        QLabel* label = LabelUtil::make(badge, QStringLiteral("Count"), QString(), 10, Theme::COLOR_TEXT, true);
        label->setAlignment(Qt::AlignCenter);
        fill->addWidget(label);
        // A child added to a button that is already on screen stays hidden until it is shown
        // explicitly.
        badge->show();
    }
    auto* label = badge->findChild<QLabel*>(QStringLiteral("Count"));
    label->setText(QString::number(count));
    badge->setMinimumSize(20, 20);
    // Read after the text is set, so that longer numbers widen the badge; 20 px is the least,
    // which keeps a single digit from getting a narrower one.
    const int width = std::max(20, badge->sizeHint().width());
    // Uses the minimum width because the real one may not be known while the tile is being built.
    // A tile with a minimum of 91 gets its badge at x = 31.
    const int x = in_dock ? 32 : button->minimumWidth() - 60;
    badge->setGeometry(x, 4, width, 20);
    badge->raise();
}

void Home::update_badges() {
    // Each button carries its own app id, so a badge always lands on its own app.
    for (QToolButton* tile : grid_tiles()) set_badge(tile, app_count(app_id_of(tile)), false);
    for (QToolButton* b : dock_buttons()) set_badge(b, app_count(app_id_of(b)), true);
}

// ---- entrance ----

void Home::play_entrance() {
    const QList<QToolButton*> tiles = grid_tiles();
    if (tiles.isEmpty()) return;
    // Drops the steps of an earlier call, which would otherwise drive the same tiles together with
    // the new ones.
    _entrance->clear();
    // Tile n fades in over 0.12 s and grows from half size over 0.25 s with an overshoot,
    // both from 0.15 + 0.06 n s; without springs every tile is whole at once.
    int n = 0;
    for (QToolButton* tile : tiles) {
        TransformEffect* fx = TransformEffect::of(tile);
        // The start values are set at once, not left to the tween: a tile waiting out its delay
        // would otherwise show whole and then jump back.
        fx->set_opacity(0.0);
        fx->set_uniform_scale(0.5);
        // Growth runs from the tile's centre; a tile with no width yet keeps the effect's current
        // pivot.
        if (tile->width() > 0) fx->set_pivot(QPointF(tile->width() / 2.0, tile->height() / 2.0));
        // The counter goes up after use, so the first tile waits only the base delay. With the
        // figures above, the fourth tile (n = 3) starts at 330 ms, is opaque at 450 ms and full
        // size at 580 ms.
        const int delay = ENTRANCE_DELAY_MS + ENTRANCE_STEP_MS * n++;
        _entrance->add(
            tile, ENTRANCE_FADE_MS, 0.0, 1.0, Tween::Ease::QuadOut,
            [tile](double v) { TransformEffect::of(tile)->set_opacity(v); }, delay);
        _entrance->add(
            tile, ENTRANCE_SCALE_MS, 0.5, 1.0, Tween::Ease::BackOut,
            [tile](double v) { TransformEffect::of(tile)->set_uniform_scale(v); }, delay);
    }
    MotionPrefs::run(_entrance, QStringLiteral("spring"));
}
