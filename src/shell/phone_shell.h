#pragma once

#include "shell/debug_panel.h"
#include "shell/home.h"
#include "shell/phone_shell_services.h"
#include "ui/app_screen.h"
#include "ui/app_screen_registry.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QKeyEvent;
class PushBanner;
class ShellLayer;
class Tween;

// The phone: the main screen of the game. It walks the start-up road (language picker, age
// gate, splash, first-run setup), builds the lock screen and the hidden home screen, and
// for the rest of the run owns the three shell states, the phone frame inside its window,
// the status and navigation bars, the floating back button, and the hosting of one app
// screen at a time with its transitions and back navigation.
//
// The shell is a child of the top-level window (the root of the control tree), named
// PhoneShell and a member of the group "phone_shell".
class PhoneShell : public QWidget, public DebugShellServices {
    Q_OBJECT
    Q_PROPERTY(QString _current_app_id READ current_app_id)
public:
    enum class ShellState { LOCKED, HOME, APP };
    Q_ENUM(ShellState)

    static constexpr int PHONE_WIDTH = 590;
    static constexpr int MOBILE_BACK_SIZE = 64;
    static constexpr int MOBILE_BACK_MARGIN_X = 24;
    static constexpr int MOBILE_BACK_MARGIN_TOP = 24;
    static constexpr int MOBILE_BACK_MARGIN_BOTTOM = 24;
    static constexpr int STATUS_BAR_HEIGHT = 26;
    static constexpr int NAV_BAR_HEIGHT = 44;
    // Room for the floating button's shadow around it.
    static constexpr int SHADOW_MARGIN = 6;

    // Layer levels: app screens < bars < mobile controls < media overlays < debug < banners.
    static constexpr int BAR_LEVEL = 10;
    static constexpr int MOBILE_CONTROLS_LEVEL = 11;
    static constexpr int MEDIA_OVERLAY_LEVEL = 12;
    static constexpr int DEBUG_LEVEL = 13;
    static constexpr int PUSH_NOTIF_LEVEL = 20;

    static constexpr const char* GROUP = "phone_shell";

    using AppFactory = std::function<AppScreen*(QWidget* parent)>;

    explicit PhoneShell(QWidget* window = nullptr);
    ~PhoneShell() override;

    // The shell of the control tree: the first ancestor of from named PhoneShell, else the
    // first member of the group phone_shell.
    static PhoneShell* find(const QObject* from = nullptr);

    // Walks the start-up road once; boot_completed follows at its end.
    void start();
    bool is_booted() const { return _booted; }

    ShellState state() const { return _state; }
    bool is_mobile() const { return _is_mobile; }
    QString current_app_id() const { return _current_app_id; }
    AppScreen* current_app() const { return _current_app; }
    int transition_gen() const { return _transition_gen; }
    bool is_dismissing() const { return _is_dismissing; }
    QWidget* lock_screen() const { return _lock_screen; }
    QWidget* home() const { return _home; }
    // A named layer (StatusBarLayer, NavBarLayer, MobileControlsLayer, MediaOverlayLayer,
    // DebugLayer, PushNotifLayer); PushNotifLayer is made on first use.
    QWidget* layer(const QString& name);
    QLabel* clock_label() const { return _clock_label; }
    QPushButton* back_button() const { return _back_btn; }
    QPushButton* home_button() const { return _home_btn; }
    QPushButton* floating_back_button() const { return _floating_back; }

    // Recomputes mobile mode and re-applies the frame layout and the bar visibility.
    void refresh_device_mode() override;
    // The home screen's grid and an open settings app's device-dependent buttons, after a
    // change of device mode.
    void refresh_platform_layout() override;
    void refresh_platform_ui() override;
    // Re-places the floating back button from the stored position (mobile mode only).
    void _apply_mobile_back_position();

    // Opens an app from code; an empty context means none.
    void open_app(const QString& app_id, const AppContext& context = {});
    // The back request of BackBtn, FloatingBackBtn and Escape.
    void request_back();
    // The home request of HomeBtn.
    void request_home();
    // Closes the hosted app (also an app's back_pressed).
    void request_close();
    // Leaves the lock screen for the home screen (once per run).
    void unlock();

    // Status and navigation bars stay hidden while any owner holds them (the visual-novel
    // stage, the gallery preview); an owner that is destroyed lets go by itself. Screens that
    // do not know the shell reach them through ShellServices.
    void hide_bars_for(QObject* owner);
    void release_bars_for(QObject* owner);
    bool bars_held() const;

    // Replaces, for this shell only, the screen made for an app id.
    void set_app_factory(const QString& app_id, AppFactory factory);
    // The screens of the built apps (register_apps fills it); an id without one, and
    // without a factory set above, opens the placeholder app.
    AppScreenRegistry& app_screens() { return _app_screens; }
    // Debug builds get the developer layer with the panel the factory makes and its toggle
    // button. Whether this is a debug build is fixed when the program is compiled; tests
    // set it. Both are set before start().
    void set_debug_build(bool debug) { _debug_build = debug; }
    void set_debug_panel_factory(DebugPanelFactory factory) { _debug_factory = std::move(factory); }

    // Handles Escape for the whole window: offered to the top overlay first, then a back
    // request while an app is open. Returns whether the key was consumed.
    bool route_key(QKeyEvent* event);

    // ---- push banners and notification taps ----
    static constexpr int MAX_BANNER_QUEUE_SIZE = 5;
    static constexpr int TAP_UNLOCK_WAIT_MS = 400;
    static constexpr int TAP_CLOSE_WAIT_MS = 300;
    // The grouping of banners (and lock-screen cards): "messaging:" + the character for a
    // chat with a character, else the app id.
    static QString banner_group_key(const json::object& record);
    // Records waiting for a banner, oldest first; at most MAX_BANNER_QUEUE_SIZE.
    const QList<json::object>& banner_queue() const { return _banner_queue; }
    PushBanner* active_banner() const;
    // A new notification: refreshes the banner on screen of the same grouping, or queues.
    void on_notification_added(const json::object& record);
    // A tapped banner or lock-screen card: unlocks when needed, opens the app at the item
    // and clears the item's notifications.
    void notification_tap(const json::object& record);
    // Whether a visual-novel stage plays over the phone; banners and taps wait for its end.
    // Tests replace the probe; by default a shown VNStage on the media overlay layer.
    using StageProbe = std::function<bool()>;
    void set_stage_probe(StageProbe probe);
    bool is_stage_playing() const;
    // Lets held banners and taps go on once no stage plays.
    void stage_ended();

signals:
    void boot_completed();
    void state_changed_to(PhoneShell::ShellState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void subscribe_notifications();
    void watch_stage();
    void show_next_banner();
    void on_banner_finished(PushBanner* banner);
    void on_banner_pressed(PushBanner* banner);
    void tap_after_unlock(const json::object& record);
    void tap_open(const json::object& record);
    void apply_deep_link(const json::object& record);
    static void clear_item_notifications(const json::object& record);

    void build_layers();
    void build_status_bar();
    void build_nav_bar();
    void build_mobile_controls();
    void setup_floating_back_button();
    void apply_frame_layout();
    void layout_children();
    void raise_layers();
    void apply_bar_visibility();
    void apply_bar_styles();
    void refresh_status_clock();
    void register_services();
    void set_state(ShellState state);

    void show_language_select();
    void after_language();
    void show_age_gate();
    void after_age_gate();
    void show_splash();
    void after_splash();
    void show_initial_setup();
    void finish_startup();
    void add_plain_child(QWidget* child);

    void open_app_now(const QString& app_id, const AppContext& context);
    void show_app(const QString& app_id, const AppContext& context);
    // A home icon was tapped: the app opens when the home screen shows.
    void open_app_from_home(const QString& app_id);
    AppScreen* create_app_screen(const QString& app_id);
    void apply_context(AppScreen* app, const QString& app_id, const AppContext& context);
    void close_app();
    void reset_home_look();
    void kill_shell_tween();
    void run_shell_tween(Tween* tween, std::function<void()> then);
    void wait_for_shell_tween(std::function<void()> then);
    static void free_screen(QWidget* screen);

    QWidget* _window = nullptr;
    ShellState _state = ShellState::LOCKED;
    bool _started = false;
    bool _booted = false;
    bool _is_mobile = false;
    bool _debug_build = false;
    DebugPanelFactory _debug_factory;
    DebugPanel* _debug_panel = nullptr;
    bool _floating_wired = false;
    bool _nav_wired = false;
    bool _state_subscribed = false;
    bool _time_jump_subscribed = false;

    QList<ShellLayer*> _layers;
    ShellLayer* _status_layer = nullptr;
    ShellLayer* _nav_layer = nullptr;
    ShellLayer* _mobile_layer = nullptr;
    ShellLayer* _media_layer = nullptr;
    QWidget* _mobile_root = nullptr;
    QLabel* _clock_label = nullptr;
    QPushButton* _back_btn = nullptr;
    QPushButton* _home_btn = nullptr;
    QPushButton* _floating_back = nullptr;
    QWidget* _floating_shadow = nullptr;

    QPointer<QWidget> _lock_screen;
    QPointer<Home> _home;
    QPointer<AppScreen> _current_app;
    QString _current_app_id;
    QHash<QString, AppFactory> _app_factories;
    AppScreenRegistry _app_screens;

    int _transition_gen = 0;
    QPointer<Tween> _shell_tween;
    bool _tween_done = true;
    bool _is_dismissing = false;
    QPointer<Tween> _unlock_tween;

    QList<QPointer<QObject>> _bar_holders;
    QHash<QObject*, QMetaObject::Connection> _holder_connections;
    QKeyEvent* _routing = nullptr;

    QList<json::object> _banner_queue;
    QPointer<PushBanner> _active_banner;
    QPointer<QWidget> _push_layer;
    bool _notifications_subscribed = false;
    StageProbe _stage_probe;
    json::object _held_tap;
    // Registered on the engine while the shell lives.
    PhoneShellServices _services{this};
};
