#pragma once

#include "shell/app_host.h"
#include "shell/banner_queue.h"
#include "shell/debug_panel.h"
#include "shell/home.h"
#include "shell/phone_shell_services.h"
#include "shell/shell_bars.h"
#include "shell/shell_layer_stack.h"
#include "ui/app_screen.h"
#include "ui/app_screen_registry.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QKeyEvent;
class PushBanner;
class ShellLayer;

// The phone: the main screen of the game. It walks the start-up road (language picker, age
// gate, splash, first-run setup), builds the lock screen and the hidden home screen, and
// for the rest of the run owns the three shell states, the unlock and the phone frame
// inside its window. Its parts do the rest: the layer stack (ShellLayerStack), the status
// and navigation bars with the floating back button (ShellBars), the hosting of one app
// screen at a time with its transitions and back navigation (AppHost), and the push banners
// with the notification taps (BannerQueue). The shell keeps the calls others make and hands
// them to its parts.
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
    static constexpr int NAV_BAR_HEIGHT = ShellBars::NAV_BAR_HEIGHT;
    static constexpr int MAX_BANNER_QUEUE_SIZE = BannerQueue::MAX_BANNER_QUEUE_SIZE;

    static constexpr const char* GROUP = "phone_shell";

    using AppFactory = AppHost::AppFactory;
    using StageProbe = BannerQueue::StageProbe;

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
    QWidget* lock_screen() const { return _lock_screen; }
    QWidget* home() const { return _home; }

    // The parts.
    ShellLayerStack* layers() const { return _layers.get(); }
    ShellBars* bars() const { return _bars.get(); }
    AppHost* app_host() const { return _host.get(); }
    BannerQueue* banners() const { return _banners.get(); }

    // A named layer (StatusBarLayer, NavBarLayer, MobileControlsLayer, MediaOverlayLayer,
    // DebugLayer, PushNotifLayer); PushNotifLayer is made on first use.
    QWidget* layer(const QString& name);

    // Recomputes mobile mode and re-applies the frame layout and the bar visibility.
    void refresh_device_mode() override;
    // The home screen's grid and an open settings app's device-dependent buttons, after a
    // change of device mode.
    void refresh_platform_layout() override;
    void refresh_platform_ui() override;
    // Re-places the floating back button from the stored position (mobile mode only).
    void _apply_mobile_back_position() { _bars->place_floating_back(); }

    // Leaves the lock screen for the home screen (once per run).
    void unlock();

    // ---- app hosting (AppHost) ----
    QString current_app_id() const { return _host->current_app_id(); }
    AppScreen* current_app() const { return _host->current_app(); }
    bool is_dismissing() const { return _host->is_dismissing(); }
    // Opens an app from code; an empty context means none.
    void open_app(const QString& app_id, const AppContext& context = {}) { _host->open_app(app_id, context); }
    // The back request of BackBtn, FloatingBackBtn and Escape.
    void request_back() { _host->request_back(); }
    // The home request of HomeBtn.
    void request_home() { _host->request_home(); }
    // Closes the hosted app (also an app's back_pressed).
    void request_close() { _host->request_close(); }
    // Replaces, for this shell only, the screen made for an app id.
    void set_app_factory(const QString& app_id, AppFactory factory) { _host->set_app_factory(app_id, std::move(factory)); }
    // The screens of the built apps (register_apps fills it); an id without one, and
    // without a factory set above, opens the placeholder app.
    AppScreenRegistry& app_screens() { return _host->app_screens(); }

    // ---- bars (ShellBars) ----
    QLabel* clock_label() const { return _bars->clock_label(); }
    QPushButton* back_button() const { return _bars->back_button(); }
    QPushButton* home_button() const { return _bars->home_button(); }
    QPushButton* floating_back_button() const { return _bars->floating_back_button(); }
    // Status and navigation bars stay hidden while any owner holds them (the visual-novel
    // stage, the gallery preview); an owner that is destroyed lets go by itself. Screens that
    // do not know the shell reach them through ShellServices.
    void hide_bars_for(QObject* owner) { _bars->hide_for(owner); }
    void release_bars_for(QObject* owner) { _bars->release_for(owner); }
    bool bars_held() const { return _bars->held(); }

    // ---- push banners and notification taps (BannerQueue) ----
    const QList<json::object>& banner_queue() const { return _banners->queue(); }
    PushBanner* active_banner() const { return _banners->active_banner(); }
    void on_notification_added(const json::object& record) { _banners->on_notification_added(record); }
    void notification_tap(const json::object& record) { _banners->notification_tap(record); }
    void set_stage_probe(StageProbe probe) { _banners->set_stage_probe(std::move(probe)); }
    bool is_stage_playing() const { return _banners->is_stage_playing(); }
    void stage_ended() { _banners->stage_ended(); }

    // Debug builds get the developer layer with the panel the factory makes and its toggle
    // button. Whether this is a debug build is fixed when the program is compiled; tests
    // set it. Both are set before start().
    void set_debug_build(bool debug) { _debug_build = debug; }
    void set_debug_panel_factory(DebugPanelFactory factory) { _debug_factory = std::move(factory); }

    // Handles Escape for the whole window: offered to the top overlay first, then a back
    // request while an app is open. Returns whether the key was consumed.
    bool route_key(QKeyEvent* event);

signals:
    void boot_completed();
    void state_changed_to(PhoneShell::ShellState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class AppHost;
    // The state, then the bars for it (the app host moves between home and app).
    void enter_state(ShellState state);

    void apply_frame_layout();
    void layout_children();
    void refresh_status_clock();
    void register_services();
    void build_debug_layer();

    void show_language_select();
    void after_language();
    void show_age_gate();
    void after_age_gate();
    void show_splash();
    void after_splash();
    void show_initial_setup();
    void finish_startup();
    void add_plain_child(QWidget* child);

    QWidget* _window = nullptr;
    ShellState _state = ShellState::LOCKED;
    bool _started = false;
    bool _booted = false;
    bool _is_mobile = false;
    bool _debug_build = false;
    DebugPanelFactory _debug_factory;
    DebugPanel* _debug_panel = nullptr;
    bool _state_subscribed = false;
    bool _time_jump_subscribed = false;

    QPointer<QWidget> _lock_screen;
    QPointer<Home> _home;
    ShellLayer* _media_layer = nullptr;
    QKeyEvent* _routing = nullptr;

    // The parts, freed in reverse order before the shell's children go.
    std::unique_ptr<ShellLayerStack> _layers;
    std::unique_ptr<ShellBars> _bars;
    std::unique_ptr<AppHost> _host;
    std::unique_ptr<BannerQueue> _banners;
    // Registered on the engine while the shell lives.
    PhoneShellServices _services{this};
};
