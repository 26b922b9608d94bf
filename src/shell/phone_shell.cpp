/*
 * Builds the phone's parts inside its window, then carries the player from the first screen to the
 * unlocked home screen. The constructor makes the layer stack, bars, app host and banner queue,
 * and start() then sets off a chain in which each screen's closing signal calls the next step,
 * until finish_startup() builds the lock and home screens and emits boot_completed. State changes
 * go through enter_state(), so the bars follow the state. Resize, key and close events of the
 * window arrive through eventFilter(). The destructor drops the parts first, and the event
 * handlers test _bars for that reason.
 */
#include "shell/phone_shell.h"

#include "apps/settings/settings_app.h"
#include "content/age_gate_manager.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "platform/group_registry.h"
#include "platform/user_preferences.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "shell/age_gate.h"
#include "shell/home.h"
#include "shell/initial_setup.h"
#include "shell/language_select.h"
#include "shell/lock_screen.h"
#include "shell/save_notice.h"
#include "shell/shell_layer.h"
#include "shell/shell_support.h"
#include "shell/splash_screen.h"
#include "ui/phone_theme_util.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

PhoneShell::PhoneShell(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("PhoneShell"));
    StyleSheet::set_panel(this, StyleBox::of(PhoneThemeUtil::COLOR_BG_DEEP));
#ifndef NDEBUG
    _debug_build = true;
#endif
    _window = window ? window : this;
    _window->installEventFilter(this);
    GroupRegistry::add(QString::fromLatin1(GROUP), this);
    _layers = std::make_unique<ShellLayerStack>(this);
    _bars = std::make_unique<ShellBars>(this, _layers.get());
    _media_layer = _layers->add(QStringLiteral("MediaOverlayLayer"), ShellLayerStack::MEDIA_OVERLAY_LEVEL, true);
    _host = std::make_unique<AppHost>(this);
    _banners = std::make_unique<BannerQueue>(this);
    connect(_bars.get(), &ShellBars::back_requested, this, &PhoneShell::request_back);
    connect(_bars.get(), &ShellBars::home_requested, this, &PhoneShell::request_home);
    connect(_bars.get(), &ShellBars::clock_refreshed, this, [this] {
        if (auto* lock = qobject_cast<LockScreen*>(_lock_screen.data())) lock->refresh_clock();
    });
    layout_children();
    _layers->raise_all();
    apply_frame_layout();
    register_services();
}

void PhoneShell::register_services() {
    if (Engine* engine = Engine::instance()) {
        engine->set_shell_services(&_services, this);
        connect(this, &PhoneShell::boot_completed, engine, &Engine::boot_completed);
    }
}

PhoneShell::~PhoneShell() {
    // Another shell may have registered its own services since, so the engine is cleared only if
    // it still points at this one.
    if (Engine::shell_services() == &_services) Engine::instance()->set_shell_services(nullptr, nullptr);
    // The parts go before the shell's children: a bar holder or a stage freed with them
    // finds nothing to call.
    _banners.reset();
    _host.reset();
    _bars.reset();
    _layers.reset();
    if (_window && _window != this) _window->removeEventFilter(this);
    GroupRegistry::remove(QString::fromLatin1(GROUP), this);
}

PhoneShell* PhoneShell::find(const QObject* from) {
    // A null from skips the walk and goes straight to the group. An ancestor with the right name
    // but another class is passed over, and the walk goes on upwards.
    for (const QObject* o = from; o; o = o->parent()) {
        if (o->objectName() == QLatin1String("PhoneShell")) {
            if (auto* shell = qobject_cast<PhoneShell*>(const_cast<QObject*>(o))) return shell;
        }
    }
    return qobject_cast<PhoneShell*>(GroupRegistry::first(QString::fromLatin1(GROUP)));
}

QWidget* PhoneShell::layer(const QString& name) {
    if (!_layers) return nullptr;
    if (ShellLayer* found = _layers->find(name)) return found;
    if (name == QLatin1String("PushNotifLayer")) return _layers->add(name, ShellLayerStack::PUSH_NOTIF_LEVEL, true);
    return nullptr;
}

// ---- frame layout ----

void PhoneShell::apply_frame_layout() {
    if (_window != this) {
        const QSize size = _window->size();
        // Narrow or portrait windows are filled; wider ones get a centred column. With PHONE_WIDTH
        // 590 the limit is 650: a 1280 by 720 window gives x = 640 - 295 = 345 and a frame 590
        // wide and 720 high, while 800 by 1000 is filled because it is taller than wide.
        const bool full = size.width() <= PHONE_WIDTH + 60 || size.height() > size.width();
        const QRect target = full ? QRect(0, 0, size.width(), size.height())
                                  : QRect(size.width() / 2 - PHONE_WIDTH / 2, 0, PHONE_WIDTH, size.height());
        if (geometry() != target) setGeometry(target);
    }
    _bars->place_floating_back();
}

void PhoneShell::layout_children() {
    const QRect full = rect();
    for (QObject* obj : children()) {
        if (!obj->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(obj);
        // Top-level windows can be children too, but their geometry is in screen coordinates and
        // is left alone.
        if (w->isWindow()) continue;
        if (w == _bars->status_layer()) {
            w->setGeometry(0, 0, full.width(), ShellBars::STATUS_BAR_HEIGHT);
        } else if (w == _bars->nav_layer()) {
            w->setGeometry(0, full.height() - ShellBars::NAV_BAR_HEIGHT, full.width(), ShellBars::NAV_BAR_HEIGHT);
        } else {
            w->setGeometry(full);
        }
    }
}

void PhoneShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The parts are gone while the shell is destroyed.
    if (!_bars) return;
    layout_children();
    _bars->place_floating_back();
}

void PhoneShell::refresh_device_mode() {
    RuntimeDeviceMode* mode = Engine::device_mode();
    UserPreferences* prefs = Engine::user_preferences();
    // A missing device mode means not mobile, while missing preferences count as phone mode
    // switched on.
    _is_mobile = mode && mode->is_android_mode() && (prefs ? prefs->get_phone_mode() : true);
    apply_frame_layout();
    _bars->apply_visibility();
}

void PhoneShell::refresh_platform_layout() {
    if (auto* home = findChild<Home*>(QStringLiteral("Home"))) home->refresh_platform_layout();
}

void PhoneShell::refresh_platform_ui() {
    if (auto* settings = findChild<SettingsApp*>(QStringLiteral("App_settings"))) settings->refresh_platform_ui();
}

// ---- states ----

void PhoneShell::enter_state(ShellState state) {
    // The new state is stored before the signal, so listeners that read state() see it. Entering
    // the current state again emits nothing but still updates the bars.
    if (_state != state) {
        _state = state;
        emit state_changed_to(state);
    }
    _bars->apply_visibility();
}

void PhoneShell::refresh_status_clock() { _bars->refresh_clock(); }

// ---- start-up road ----

void PhoneShell::start() {
    if (_started) return;
    _started = true;
    register_services();
    apply_frame_layout();
    _bars->status_layer()->hide();
    _bars->nav_layer()->hide();
    _bars->setup_floating_back_button();
    refresh_device_mode();
    UserPreferences* prefs = Engine::user_preferences();
    // An empty language means none has been chosen yet; without preferences the picker is skipped.
    if (prefs && prefs->get_language().isEmpty()) {
        show_language_select();
    } else {
        after_language();
    }
}

// Shows a full-size start-up screen. Qt stacks a new child above its siblings and keeps it hidden
// if the parent is already visible, so the child needs show() and the layers have to be raised
// over it again.
void PhoneShell::add_plain_child(QWidget* child) {
    child->setGeometry(rect());
    child->show();
    _layers->raise_all();
}

void PhoneShell::show_language_select() {
    auto* picker = new LanguageSelect(this);
    connect(picker, &LanguageSelect::language_selected, this, [this](const QString&) { after_language(); });
    add_plain_child(picker);
}

void PhoneShell::after_language() {
    if (!AgeGateManager::is_verified()) {
        show_age_gate();
    } else {
        after_age_gate();
    }
}

void PhoneShell::show_age_gate() {
    auto* gate = new AgeGate(this);
    connect(gate, &AgeGate::age_gate_passed, this, [this] {
        AgeGateManager::set_verified();
        after_age_gate();
    });
    add_plain_child(gate);
}

void PhoneShell::after_age_gate() { show_splash(); }

void PhoneShell::show_splash() {
    auto* splash = new SplashScreen(this);
    connect(splash, &SplashScreen::splash_done, this, [this] { after_splash(); });
    add_plain_child(splash);
}

void PhoneShell::after_splash() {
    RuntimeDeviceMode* mode = Engine::device_mode();
    UserPreferences* prefs = Engine::user_preferences();
    // First-run setup needs both the Android mode and preferences that say it is not done; if
    // either object is missing, start-up goes straight on.
    if (mode && mode->is_android_mode() && prefs && !prefs->get_initial_setup_done()) {
        show_initial_setup();
    } else {
        finish_startup();
    }
}

void PhoneShell::show_initial_setup() {
    auto* setup = new InitialSetup(this);
    connect(setup, &InitialSetup::setup_done, this, [this] { finish_startup(); });
    add_plain_child(setup);
}

void PhoneShell::finish_startup() {
    // A second closing signal from a start-up screen must not build another lock and home screen.
    if (_booted) return;
    refresh_device_mode();

    auto* lock = new LockScreen(this);
    connect(lock, &LockScreen::unlocked, this, &PhoneShell::unlock);
    connect(lock, &LockScreen::notification_tapped, _banners.get(), &BannerQueue::notification_tap);
    add_plain_child(lock);
    _lock_screen = lock;

    // Home is the later child and so stacks above the lock screen; it has to start hidden or it
    // would cover it.
    auto* home = new Home(this);
    home->setObjectName(QStringLiteral("Home"));
    home->setGeometry(rect());
    home->hide();
    connect(home, &Home::app_opened, _host.get(), &AppHost::open_from_home);
    _layers->raise_all();
    _home = home;

    _bars->wire_nav_buttons();
    if (!_state_subscribed) {
        if (GameState* state = Engine::game_state()) {
            _state_subscribed = true;
            connect(state, &GameState::state_changed, this, [this] { refresh_status_clock(); });
            new SaveNotice(this, state);  // failed saves reach the player
        }
    }
    if (!_time_jump_subscribed) {
        if (DialogueManager* dm = Engine::dialogue_manager()) {
            _time_jump_subscribed = true;
            connect(dm, &DialogueManager::time_jumped, this, [this] { refresh_status_clock(); });
        }
    }
    refresh_status_clock();
    _bars->apply_visibility();
    _bars->apply_styles();
    if (_debug_build && _debug_factory) build_debug_layer();

    _banners->subscribe_notifications();
    _booted = true;
    emit boot_completed();
}

// In debug builds only: the developer overlay on its layer and its "DBG" toggle.
void PhoneShell::build_debug_layer() {
    ShellLayer* debug = _layers->add(QStringLiteral("DebugLayer"), ShellLayerStack::DEBUG_LEVEL, true);
    // As a child of the navigation layer the toggle disappears with that bar. It takes no focus,
    // so a click does not pull the keyboard away from the open screen.
    auto* toggle = new QPushButton(QStringLiteral("DBG"), _bars->nav_layer());
    toggle->setObjectName(QStringLiteral("DebugToggleBtn"));
    toggle->setFocusPolicy(Qt::NoFocus);
    toggle->setMinimumSize(32, 18);
    QFont small = toggle->font();
    small.setPixelSize(10);
    toggle->setFont(small);
    toggle->move(2, 2);
    toggle->resize(toggle->minimumSize());
    TransformEffect::of(toggle)->set_opacity(0.3);
    toggle->raise();
    toggle->show();
    _debug_panel = _debug_factory(debug, this);
    connect(toggle, &QPushButton::clicked, this, [this] {
        if (_debug_panel) _debug_panel->toggle();
    });
    _layers->raise_all();
}

// ---- unlock ----

void PhoneShell::unlock() {
    // The state leaves LOCKED before the slide begins, so a second unlocked signal during the
    // animation stops here.
    if (_state != ShellState::LOCKED || !_lock_screen) return;
    enter_state(ShellState::HOME);
    const QPointer<QWidget> lock = _lock_screen;
    auto after = [this, lock] {
        if (lock) lock->hide();
        _host->reset_home_look();
        if (_home) _home->play_entrance();
    };
    if (!ShellSupport::should_animate(QStringLiteral("slide"))) {
        after();
        return;
    }
    auto* tween = new Tween(this);
    const int height = this->height();
    // The lock screen ends one shell height up: at y 0 in a shell 800 high it moves from 0 to
    // -800, just out of sight, and a second track takes its opacity to zero.
    tween->add(lock, 350, lock->y(), -height, Tween::Ease::QuadOut, [lock](double v) {
        if (lock) lock->move(lock->x(), int(v));
    });
    tween->add(lock, 250, TransformEffect::opacity_of(lock), 0.0, Tween::Ease::Linear,
               [lock](double v) {
                   if (lock) TransformEffect::of(lock)->set_opacity(v);
               });
    connect(tween, &Tween::finished, this, [tween, after] {
        // The tween is still emitting its signal here, so it is removed later rather than deleted
        // at once.
        after();
        tween->deleteLater();
    });
    tween->start();
}

// ---- keys and window ----

bool PhoneShell::route_key(QKeyEvent* event) {
    if (!event || event->type() != QEvent::KeyPress) return false;
    // Auto-repeat is ignored so that holding Escape does not run through several back steps.
    if (event->key() != Qt::Key_Escape || event->isAutoRepeat()) return false;
    if (_routing) return false;  // the copy offered to an overlay travels back up here
    if (_media_layer->isVisible()) {
        if (QWidget* top = _media_layer->top_child()) {
            // The overlay gets a copy so that its answer can be read. A new key event starts out
            // accepted, hence the reset: afterwards an accepted copy means the key was used, and
            // an untouched one leaves the key to the open app below.
            QKeyEvent offered(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
            offered.setAccepted(false);
            _routing = &offered;
            QCoreApplication::sendEvent(top, &offered);
            _routing = nullptr;
            if (offered.isAccepted()) {
                event->accept();
                return true;
            }
        }
    }
    // During a dismissal, and on the lock and home screens, Escape stays unconsumed and goes on to
    // the window's normal handling.
    if (_state == ShellState::APP && !_host->is_dismissing()) {
        event->accept();
        request_back();
        return true;
    }
    return false;
}

bool PhoneShell::eventFilter(QObject* watched, QEvent* event) {
    // The parts are gone while the shell is destroyed.
    if (watched == _window && _bars) {
        switch (event->type()) {
        case QEvent::Resize:
            if (_window != this) apply_frame_layout();
            break;
        case QEvent::KeyPress:
            if (route_key(static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::Close:
            // A filter runs before the window's own close handling, so the save is requested first
            // and the close then goes on as usual.
            ShellSupport::autosave();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
