#include "shell/phone_shell.h"

#include "apps/placeholder/placeholder_app.h"
#include "apps/settings/settings_app.h"
#include "content/age_gate_manager.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/color_util.h"
#include "platform/group_registry.h"
#include "platform/user_preferences.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/style_sheet.h"
#include "platform/widgets/transform_effect.h"
#include "shell/age_gate.h"
#include "shell/home.h"
#include "shell/initial_setup.h"
#include "shell/language_select.h"
#include "shell/lock_screen.h"
#include "shell/save_notice.h"
#include "shell/shell_layer.h"
#include "shell/shell_support.h"
#include "platform/widgets/tween.h"
#include "shell/splash_screen.h"
#include "ui/home_apps_util.h"
#include "ui/app_safe_area_util.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_icons_util.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPainter>
#include <QRadialGradient>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace {
// A soft round shadow: black at 40 % at the edge of the disc it surrounds, fading out over
// the margin.
class RoundShadow : public QWidget {
public:
    RoundShadow(int margin, QWidget* parent) : QWidget(parent), _margin(margin) {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QPointF centre = QRectF(rect()).center();
        const double outer = std::min(width(), height()) / 2.0;
        const double inner = std::max(0.0, outer - _margin);
        QRadialGradient gradient(centre, outer);
        gradient.setColorAt(0.0, QColor(0, 0, 0, 102));
        gradient.setColorAt(outer > 0 ? inner / outer : 0.0, QColor(0, 0, 0, 102));
        gradient.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(centre, outer, outer);
    }

private:
    int _margin;
};

void set_look_scale(QWidget* w, double scale) {
    if (w) TransformEffect::of(w)->set_uniform_scale(scale);
}

void set_look_opacity(QWidget* w, double opacity) {
    if (w) TransformEffect::of(w)->set_opacity(opacity);
}

void set_look_pivot(QWidget* w, const QPointF& pivot) {
    if (w) TransformEffect::of(w)->set_pivot(pivot);
}
}  // namespace

PhoneShell::PhoneShell(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("PhoneShell"));
    StyleSheet::set_panel(this, StyleBox::of(PhoneThemeUtil::COLOR_BG_DEEP));
#ifndef NDEBUG
    _debug_build = true;
#endif
    _window = window ? window : this;
    _window->installEventFilter(this);
    GroupRegistry::add(QString::fromLatin1(GROUP), this);
    build_layers();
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
    for (const auto& c : _holder_connections) disconnect(c);
    _holder_connections.clear();
    kill_shell_tween();
    if (Engine::shell_services() == &_services) Engine::instance()->set_shell_services(nullptr, nullptr);
    if (_window && _window != this) _window->removeEventFilter(this);
    GroupRegistry::remove(QString::fromLatin1(GROUP), this);
}

PhoneShell* PhoneShell::find(const QObject* from) {
    for (const QObject* o = from; o; o = o->parent()) {
        if (o->objectName() == QLatin1String("PhoneShell")) {
            if (auto* shell = qobject_cast<PhoneShell*>(const_cast<QObject*>(o))) return shell;
        }
    }
    return qobject_cast<PhoneShell*>(GroupRegistry::first(QString::fromLatin1(GROUP)));
}

// ---- layers and bars ----

void PhoneShell::build_layers() {
    _status_layer = new ShellLayer(QStringLiteral("StatusBarLayer"), BAR_LEVEL, false, this);
    _nav_layer = new ShellLayer(QStringLiteral("NavBarLayer"), BAR_LEVEL, false, this);
    _mobile_layer = new ShellLayer(QStringLiteral("MobileControlsLayer"), MOBILE_CONTROLS_LEVEL, false, this);
    _media_layer = new ShellLayer(QStringLiteral("MediaOverlayLayer"), MEDIA_OVERLAY_LEVEL, true, this);
    _layers = {_status_layer, _nav_layer, _mobile_layer, _media_layer};
    build_status_bar();
    build_nav_bar();
    build_mobile_controls();
    layout_children();
    raise_layers();
}

void PhoneShell::build_status_bar() {
    auto* bar = new QWidget(_status_layer);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    auto* fill = new QHBoxLayout(_status_layer);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(bar);
    auto* hbox_widget = new QWidget(bar);
    hbox_widget->setObjectName(QStringLiteral("HBox"));
    auto* bar_fill = new QHBoxLayout(bar);
    bar_fill->setContentsMargins(12, 0, 12, 0);
    bar_fill->addWidget(hbox_widget);
    auto* hbox = new QHBoxLayout(hbox_widget);
    hbox->setContentsMargins(0, 0, 0, 0);
    hbox->setSpacing(6);

    auto* left = new QWidget(hbox_widget);
    left->setObjectName(QStringLiteral("Left"));
    auto* left_row = new QHBoxLayout(left);
    left_row->setContentsMargins(0, 0, 0, 0);
    _clock_label = new QLabel(left);
    _clock_label->setObjectName(QStringLiteral("ClockLabel"));
    _clock_label->setTextFormat(Qt::PlainText);
    left_row->addWidget(_clock_label);
    hbox->addWidget(left);
    hbox->addStretch(1);

    auto* right = new QWidget(hbox_widget);
    right->setObjectName(QStringLiteral("Right"));
    auto* right_row = new QHBoxLayout(right);
    right_row->setContentsMargins(0, 0, 0, 0);
    right_row->setSpacing(4);
    auto* battery = new QLabel(QString::fromLatin1(UiIconsUtil::BATTERY_TEXT), right);
    battery->setObjectName(QStringLiteral("BatteryLabel"));
    battery->setTextFormat(Qt::PlainText);
    right_row->addWidget(battery);
    // The status icons keep their 14 px however tall the bar is.
    right->setFixedHeight(14);
    hbox->addWidget(right, 0, Qt::AlignVCenter);
}

void PhoneShell::build_nav_bar() {
    auto* bar = new QWidget(_nav_layer);
    bar->setObjectName(QStringLiteral("NavBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    auto* fill = new QHBoxLayout(_nav_layer);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(bar);
    auto* hbox_widget = new QWidget(bar);
    hbox_widget->setObjectName(QStringLiteral("HBox"));
    auto* bar_fill = new QHBoxLayout(bar);
    bar_fill->setContentsMargins(0, 0, 0, 0);
    bar_fill->addWidget(hbox_widget);
    auto* hbox = new QHBoxLayout(hbox_widget);
    hbox->setContentsMargins(0, 0, 0, 0);
    hbox->setSpacing(0);
    _back_btn = new QPushButton(QStringLiteral("◀"), hbox_widget);
    _back_btn->setObjectName(QStringLiteral("BackBtn"));
    _home_btn = new QPushButton(QStringLiteral("●"), hbox_widget);
    _home_btn->setObjectName(QStringLiteral("HomeBtn"));
    for (QPushButton* b : {_back_btn, _home_btn}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        policy.setRetainSizeWhenHidden(true);  // home stays centred when back is hidden
        b->setSizePolicy(policy);
        hbox->addWidget(b, 1);
    }
    // An empty third cell keeps home in the middle.
    auto* spacer = new QWidget(hbox_widget);
    spacer->setObjectName(QStringLiteral("NavSpacer"));
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    hbox->addWidget(spacer, 1);
    apply_bar_styles();
}

void PhoneShell::build_mobile_controls() {
    _mobile_root = new QWidget(_mobile_layer);
    _mobile_root->setObjectName(QStringLiteral("MobileControlsRoot"));
    _floating_back = new QPushButton(_mobile_root);
    _floating_back->setObjectName(QStringLiteral("FloatingBackBtn"));
    _floating_back->setFixedSize(MOBILE_BACK_SIZE, MOBILE_BACK_SIZE);
    _mobile_layer->hide();
}

void PhoneShell::apply_bar_styles() {
    if (auto* bar = _status_layer->findChild<QWidget*>(QStringLiteral("StatusBar"))) {
        StyleSheet::set_panel(bar, PhoneThemeUtil::style_status_bar());
        PhoneThemeUtil::hide_panel_bg(bar);
    }
    if (auto* bar = _nav_layer->findChild<QWidget*>(QStringLiteral("NavBar"))) {
        StyleSheet::set_panel(bar, PhoneThemeUtil::style_nav_bar());
        PhoneThemeUtil::hide_panel_bg(bar);
    }
    PhoneThemeUtil::apply_status_label(_clock_label);
    if (auto* right = _status_layer->findChild<QWidget*>(QStringLiteral("Right"))) {
        auto* battery = right->findChild<QLabel*>(QStringLiteral("BatteryLabel"));
        UiIconsUtil::setup_status_row(right, battery, 14);
        PhoneThemeUtil::apply_status_label(battery, true);
    }
    for (QPushButton* b : {_back_btn, _home_btn}) {
        PhoneThemeUtil::apply_shell_nav_button(b);
        PressFx::attach(b);
    }
    UiIconsUtil::apply_button_icon(_back_btn, QStringLiteral("nav_back"), 18);
    UiIconsUtil::apply_button_icon(_home_btn, QStringLiteral("nav_home"), 18);
}

void PhoneShell::setup_floating_back_button() {
    if (_floating_wired) return;
    _floating_wired = true;
    using Theme = PhoneThemeUtil;
    const int radius = MOBILE_BACK_SIZE / 2;
    auto circle = [radius](const QColor& bg) {
        StyleBox box = Theme::flat(bg, radius, Theme::COLOR_BORDER, 1);
        box.set_margins_all(0);
        return box;
    };
    ControlLook look;
    look.box({ControlLook::NORMAL, ControlLook::FOCUS}, circle(Theme::COLOR_BG_ELEVATED))
        .box(ControlLook::HOVER, circle(ColorUtil::lightened(Theme::COLOR_BG_SURFACE, 0.08)))
        .box(ControlLook::PRESSED, circle(Theme::COLOR_ACCENT_SOFT))
        .text({ControlLook::NORMAL, ControlLook::HOVER, ControlLook::FOCUS}, Theme::COLOR_TEXT)
        .text(ControlLook::PRESSED, Theme::COLOR_ACCENT);
    StyleSheet::apply(_floating_back, look);
    UiIconsUtil::apply_button_icon(_floating_back, QStringLiteral("nav_back"), 30);
    QFont font = _floating_back->font();
    font.setPixelSize(24);
    _floating_back->setFont(font);
    PressFx::attach(_floating_back);
    _floating_back->setCursor(Qt::PointingHandCursor);
    _floating_back->setFocusPolicy(Qt::NoFocus);
    // The button carries the press effect; its soft shadow is a disc drawn under it.
    _floating_shadow = new RoundShadow(SHADOW_MARGIN, _mobile_root);
    _floating_shadow->setObjectName(QStringLiteral("FloatingBackShadow"));
    _floating_shadow->stackUnder(_floating_back);
    connect(_floating_back, &QPushButton::clicked, this, &PhoneShell::request_back);
}

QWidget* PhoneShell::layer(const QString& name) {
    for (ShellLayer* l : _layers) {
        if (l->objectName() == name) return l;
    }
    if (name == QLatin1String("PushNotifLayer")) {
        auto* banners = new ShellLayer(name, PUSH_NOTIF_LEVEL, true, this);
        _layers.append(banners);
        raise_layers();
        return banners;
    }
    return nullptr;
}

void PhoneShell::raise_layers() {
    QList<ShellLayer*> ordered = _layers;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ShellLayer* a, const ShellLayer* b) { return a->level() < b->level(); });
    for (ShellLayer* l : ordered) l->raise();
}

void PhoneShell::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType()) raise_layers();
}

// ---- frame layout ----

void PhoneShell::apply_frame_layout() {
    if (_window != this) {
        const QSize size = _window->size();
        const bool full = size.width() <= PHONE_WIDTH + 60 || size.height() > size.width();
        const QRect target = full ? QRect(0, 0, size.width(), size.height())
                                  : QRect(size.width() / 2 - PHONE_WIDTH / 2, 0, PHONE_WIDTH, size.height());
        if (geometry() != target) setGeometry(target);
    }
    _apply_mobile_back_position();
}

void PhoneShell::layout_children() {
    const QRect full = rect();
    for (QObject* obj : children()) {
        if (!obj->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(obj);
        if (w->isWindow()) continue;
        if (w == _status_layer) {
            w->setGeometry(0, 0, full.width(), STATUS_BAR_HEIGHT);
        } else if (w == _nav_layer) {
            w->setGeometry(0, full.height() - NAV_BAR_HEIGHT, full.width(), NAV_BAR_HEIGHT);
        } else {
            w->setGeometry(full);
        }
    }
}

void PhoneShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layout_children();
    _apply_mobile_back_position();
}

void PhoneShell::refresh_device_mode() {
    RuntimeDeviceMode* mode = Engine::device_mode();
    UserPreferences* prefs = Engine::user_preferences();
    _is_mobile = mode && mode->is_android_mode() && (prefs ? prefs->get_phone_mode() : true);
    apply_frame_layout();
    apply_bar_visibility();
}

void PhoneShell::refresh_platform_layout() {
    if (auto* home = findChild<Home*>(QStringLiteral("Home"))) home->refresh_platform_layout();
}

void PhoneShell::refresh_platform_ui() {
    if (auto* settings = findChild<SettingsApp*>(QStringLiteral("App_settings"))) settings->refresh_platform_ui();
}

void PhoneShell::_apply_mobile_back_position() {
    if (!_is_mobile || !_mobile_root) return;
    _mobile_layer->setGeometry(rect());
    _mobile_root->setGeometry(_mobile_layer->rect());
    UserPreferences* prefs = Engine::user_preferences();
    const QString position = prefs ? prefs->get_back_button_position() : QString::fromLatin1(UserPreferences::BACK_BUTTON_DEFAULT);
    const bool left = position.endsWith(QLatin1String("left"));
    const QString vertical = position.section(QChar(u'_'), 0, 0);
    const int w = _mobile_root->width();
    const int h = _mobile_root->height();
    const int x = left ? MOBILE_BACK_MARGIN_X : w - MOBILE_BACK_MARGIN_X - MOBILE_BACK_SIZE;
    int y = 0;
    if (vertical == QLatin1String("top")) {
        y = AppSafeAreaUtil::TOP_INSET + MOBILE_BACK_MARGIN_TOP;
    } else if (vertical == QLatin1String("middle")) {
        y = (h - MOBILE_BACK_SIZE) / 2;
    } else {
        y = h - (AppSafeAreaUtil::BOTTOM_NAV_INSET + MOBILE_BACK_MARGIN_BOTTOM) - MOBILE_BACK_SIZE;
    }
    _floating_back->setGeometry(x, y, MOBILE_BACK_SIZE, MOBILE_BACK_SIZE);
    if (_floating_shadow) {
        _floating_shadow->setGeometry(
            _floating_back->geometry().adjusted(-SHADOW_MARGIN, -SHADOW_MARGIN, SHADOW_MARGIN, SHADOW_MARGIN));
    }
    // Only the button takes input; the rest of the layer lets it through to the app.
    _mobile_root->setMask(QRegion(_floating_back->geometry().adjusted(-SHADOW_MARGIN, -SHADOW_MARGIN, SHADOW_MARGIN, SHADOW_MARGIN)));
    _mobile_layer->refresh();
}

// ---- states and bars ----

void PhoneShell::set_state(ShellState state) {
    if (_state == state) return;
    _state = state;
    emit state_changed_to(state);
}

bool PhoneShell::bars_held() const {
    for (const auto& owner : _bar_holders) {
        if (owner) return true;
    }
    return false;
}

void PhoneShell::hide_bars_for(QObject* owner) {
    if (!owner) return;
    for (const auto& held : _bar_holders) {
        if (held == owner) return;
    }
    _bar_holders.append(owner);
    _holder_connections.insert(owner, connect(owner, &QObject::destroyed, this, [this, owner] {
        _holder_connections.remove(owner);
        _bar_holders.removeIf([owner](const QPointer<QObject>& p) { return p.isNull() || p.data() == owner; });
        apply_bar_visibility();
    }));
    apply_bar_visibility();
}

void PhoneShell::release_bars_for(QObject* owner) {
    if (auto it = _holder_connections.find(owner); it != _holder_connections.end()) {
        disconnect(*it);
        _holder_connections.erase(it);
    }
    const auto before = _bar_holders.size();
    _bar_holders.removeIf([owner](const QPointer<QObject>& p) { return p.isNull() || p.data() == owner; });
    if (_bar_holders.size() != before) apply_bar_visibility();
}

void PhoneShell::apply_bar_visibility() {
    const bool held = bars_held();
    _nav_layer->setVisible(_state != ShellState::LOCKED && !held);
    _status_layer->setVisible(_state == ShellState::APP && !held);
    _back_btn->setVisible(!_is_mobile);
    _back_btn->setEnabled(_state == ShellState::APP);
    const bool floating = _state == ShellState::APP && _is_mobile;
    _mobile_layer->setVisible(floating);
    _floating_back->setVisible(floating);
    if (floating) _apply_mobile_back_position();
    if (_state == ShellState::APP) refresh_status_clock();
}

void PhoneShell::refresh_status_clock() {
    _clock_label->setText(ShellSupport::game_time());
    if (auto* lock = qobject_cast<LockScreen*>(_lock_screen.data())) lock->refresh_clock();
}

// ---- start-up road ----

void PhoneShell::start() {
    if (_started) return;
    _started = true;
    register_services();
    apply_frame_layout();
    _nav_layer->hide();
    _status_layer->hide();
    setup_floating_back_button();
    refresh_device_mode();
    UserPreferences* prefs = Engine::user_preferences();
    if (prefs && prefs->get_language().isEmpty()) {
        show_language_select();
    } else {
        after_language();
    }
}

void PhoneShell::add_plain_child(QWidget* child) {
    child->setGeometry(rect());
    child->show();
    raise_layers();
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
    if (_booted) return;
    refresh_device_mode();

    auto* lock = new LockScreen(this);
    connect(lock, &LockScreen::unlocked, this, &PhoneShell::unlock);
    connect(lock, &LockScreen::notification_tapped, this, &PhoneShell::notification_tap);
    add_plain_child(lock);
    _lock_screen = lock;

    auto* home = new Home(this);
    home->setObjectName(QStringLiteral("Home"));
    home->setGeometry(rect());
    home->hide();
    connect(home, &Home::app_opened, this, &PhoneShell::open_app_from_home);
    raise_layers();
    _home = home;

    if (!_nav_wired) {
        _nav_wired = true;
        connect(_back_btn, &QPushButton::clicked, this, &PhoneShell::request_back);
        connect(_home_btn, &QPushButton::clicked, this, &PhoneShell::request_home);
    }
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
    apply_bar_visibility();
    apply_bar_styles();

    if (_debug_build && _debug_factory) {
        auto* debug = new ShellLayer(QStringLiteral("DebugLayer"), DEBUG_LEVEL, true, this);
        _layers.append(debug);
        auto* toggle = new QPushButton(QStringLiteral("DBG"), _nav_layer);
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
        raise_layers();
    }

    subscribe_notifications();
    _booted = true;
    emit boot_completed();
}

// ---- unlock ----

void PhoneShell::unlock() {
    if (_state != ShellState::LOCKED || !_lock_screen) return;
    set_state(ShellState::HOME);
    apply_bar_visibility();
    const QPointer<QWidget> lock = _lock_screen;
    auto after = [this, lock] {
        if (lock) lock->hide();
        reset_home_look();
        if (_home) _home->play_entrance();
    };
    if (!ShellSupport::should_animate(QStringLiteral("slide"))) {
        after();
        return;
    }
    auto* tween = new Tween(this);
    const int height = this->height();
    tween->add(lock, 350, lock->y(), -height, Tween::Ease::QuadOut, [lock](double v) {
        if (lock) lock->move(lock->x(), int(v));
    });
    tween->add(lock, 250, TransformEffect::opacity_of(lock), 0.0, Tween::Ease::Linear,
               [lock](double v) { set_look_opacity(lock, v); });
    _unlock_tween = tween;
    connect(tween, &Tween::finished, this, [tween, after] {
        after();
        tween->deleteLater();
    });
    tween->start();
}

// ---- hosting ----

void PhoneShell::open_app_from_home(const QString& app_id) {
    if (_state != ShellState::HOME || _is_dismissing) return;
    set_state(ShellState::APP);
    apply_bar_visibility();
    show_app(app_id, {});
}

void PhoneShell::set_app_factory(const QString& app_id, AppFactory factory) {
    if (factory) _app_factories.insert(app_id, std::move(factory));
    else _app_factories.remove(app_id);
}

void PhoneShell::open_app(const QString& app_id, const AppContext& context) {
    if (!_lock_screen) return;
    if (_state == ShellState::LOCKED) {
        unlock();
        if (Clock* clock = Engine::clock()) {
            clock->next_frame(this, [this, app_id, context] { open_app_now(app_id, context); });
            return;
        }
    }
    open_app_now(app_id, context);
}

void PhoneShell::open_app_now(const QString& app_id, const AppContext& context) {
    if (_state == ShellState::APP && _current_app) {
        kill_shell_tween();
        free_screen(_current_app);
        _current_app = nullptr;
        _current_app_id.clear();
    }
    set_state(ShellState::APP);
    apply_bar_visibility();
    show_app(app_id, context);
}

AppScreen* PhoneShell::create_app_screen(const QString& app_id) {
    AppScreen* screen = nullptr;
    if (auto it = _app_factories.constFind(app_id); it != _app_factories.constEnd()) {
        screen = (*it)(this);
    } else {
        screen = _app_screens.create(app_id, this);
    }
    if (!screen) {
        auto* placeholder = new PlaceholderApp(this);
        placeholder->setup(app_id, HomeAppsUtil::label_of(app_id));
        screen = placeholder;
    }
    if (screen->parentWidget() != this) screen->setParent(this);
    return screen;
}

void PhoneShell::show_app(const QString& app_id, const AppContext& context) {
    ++_transition_gen;
    const int gen = _transition_gen;
    kill_shell_tween();
    _is_dismissing = false;
    if (_current_app) free_screen(_current_app);
    _current_app = nullptr;
    _current_app_id.clear();

    AppScreen* app = create_app_screen(app_id);
    app->setObjectName(QStringLiteral("App_") + app_id);
    _current_app_id = app_id;
    connect(app, &AppScreen::back_pressed, this, &PhoneShell::request_close);
    // Stretched over the shell (anchored to all four edges), then its top-anchored content is
    // pushed below the status bar.
    Anchors::set(app, AnchorSpec::full_rect());
    ShellSupport::apply_safe_area(app);
    app->show();
    app->raise();
    raise_layers();
    _current_app = app;
    const QPointer<AppScreen> guard(app);

    apply_context(app, app_id, context);
    if (!guard) return;
    ShellSupport::clear_notifications_for_app(app_id);
    reset_home_look();
    app->move(0, 0);
    set_look_pivot(app, QPointF(width() / 2.0, height() / 2.0));

    auto after = [this, gen] {
        if (gen != _transition_gen || _state != ShellState::APP) return;
        if (_home) _home->hide();
    };
    if (!ShellSupport::should_animate(QStringLiteral("spring"))) {
        set_look_scale(app, 1.0);
        set_look_opacity(app, 1.0);
        after();
        return;
    }
    set_look_scale(app, 0.88);
    set_look_opacity(app, 0.0);
    auto* tween = new Tween(this);
    const QPointer<Home> home = _home;
    if (home) {
        tween->add(home, 250, TransformEffect::scale_of(home), 0.95, Tween::Ease::CubicOut,
                   [home](double v) { set_look_scale(home, v); });
        tween->add(home, 180, TransformEffect::opacity_of(home), 0.45, Tween::Ease::Linear,
                   [home](double v) { set_look_opacity(home, v); });
    }
    tween->add(app, 250, 0.88, 1.0, Tween::Ease::CubicOut, [guard](double v) { set_look_scale(guard, v); });
    tween->add(app, 180, 0.0, 1.0, Tween::Ease::Linear, [guard](double v) { set_look_opacity(guard, v); });
    run_shell_tween(tween, after);
}

void PhoneShell::apply_context(AppScreen* app, const QString& app_id, const AppContext& context) {
    if (context.empty()) return;
    if (!app->apply_context(context)) {
        if (const json::value* id = rec::find(context, "dialogue_id")) app->focus_dialogue(rec::text_of(*id));
    }
    if (app_id != QLatin1String("messaging")) return;
    const QString dialogue_id = rec::text(context, "dialogue_id");
    if (dialogue_id.isEmpty()) return;
    const json::object dialogue = ShellSupport::load_dialogue(dialogue_id, ShellSupport::current_protagonist_id());
    const QString contact = ShellSupport::dialogue_contact_id(dialogue_id, dialogue);
    const QString mode = rec::text(context, "mode");
    const QString node_id = rec::text(context, "node_id");
    const int group_index = int(rec::integer(context, "group_index", -1));
    if (mode == QLatin1String("rewind") && !node_id.isEmpty() && app->open_chat_at_node(dialogue_id, node_id, group_index)) {
        return;
    }
    if (mode == QLatin1String("resume") && !node_id.isEmpty() &&
        app->open_chat_at_node_resume(dialogue_id, node_id, group_index)) {
        return;
    }
    app->open_chat(dialogue_id, contact);
}

void PhoneShell::request_back() {
    if (_is_dismissing) return;
    if (_state == ShellState::APP && _current_app) {
        if (_current_app->go_back() == AppScreen::BackResult::Handled) return;
    }
    request_close();
}

void PhoneShell::request_home() {
    if (_state != ShellState::APP || _is_dismissing) return;
    request_close();
}

void PhoneShell::request_close() {
    if (_state != ShellState::APP || _is_dismissing) return;
    set_state(ShellState::HOME);
    apply_bar_visibility();
    close_app();
}

void PhoneShell::close_app() {
    ShellSupport::dismiss_media_inspector();
    ++_transition_gen;
    const int gen = _transition_gen;
    kill_shell_tween();
    _is_dismissing = true;
    const QPointer<AppScreen> app = _current_app;
    const QString app_id = _current_app_id;
    _current_app = nullptr;
    _current_app_id.clear();
    // The closing screen is no longer the hosted one: a new App_<id> may open over it.
    if (app) app->setObjectName(QStringLiteral("Closing_App_") + app_id);
    reset_home_look();
    if (!app) {
        _is_dismissing = false;
        return;
    }
    set_look_pivot(app, QPointF(width() / 2.0, height() / 2.0));
    auto after = [this, app, gen] {
        _is_dismissing = false;
        if (app) free_screen(app);
        if (gen == _transition_gen) reset_home_look();
    };
    if (!ShellSupport::should_animate(QStringLiteral("spring"))) {
        after();
        return;
    }
    const QPointer<Home> home = _home;
    if (home) {
        set_look_scale(home, 0.95);
        set_look_opacity(home, 0.45);
    }
    auto* tween = new Tween(this);
    if (home) {
        tween->add(home, 250, 0.95, 1.0, Tween::Ease::CubicOut, [home](double v) { set_look_scale(home, v); });
        tween->add(home, 180, 0.45, 1.0, Tween::Ease::Linear, [home](double v) { set_look_opacity(home, v); });
    }
    tween->add(app, 220, TransformEffect::scale_of(app), 0.92, Tween::Ease::CubicOut,
               [app](double v) { set_look_scale(app, v); });
    tween->add(app, 160, TransformEffect::opacity_of(app), 0.0, Tween::Ease::Linear,
               [app](double v) { set_look_opacity(app, v); });
    run_shell_tween(tween, after);
}

void PhoneShell::reset_home_look() {
    if (!_home) return;
    _home->show();
    _home->move(0, _home->y());
    set_look_scale(_home, 1.0);
    set_look_pivot(_home, QPointF(width() / 2.0, height() / 2.0));
    set_look_opacity(_home, 1.0);
}

void PhoneShell::kill_shell_tween() {
    if (!_shell_tween) return;
    _shell_tween->kill();
    _shell_tween->deleteLater();
    _shell_tween = nullptr;
}

void PhoneShell::run_shell_tween(Tween* tween, std::function<void()> then) {
    _tween_done = false;
    _shell_tween = tween;
    connect(tween, &Tween::finished, this, [this, tween] {
        if (tween == _shell_tween) _tween_done = true;
    });
    tween->start();
    wait_for_shell_tween(std::move(then));
}

void PhoneShell::wait_for_shell_tween(std::function<void()> then) {
    Clock* clock = Engine::clock();
    if (!clock) {
        then();
        return;
    }
    clock->next_frame(this, [this, then = std::move(then)]() mutable {
        if (_tween_done || !_shell_tween || !_shell_tween->is_running()) {
            then();
        } else {
            wait_for_shell_tween(std::move(then));
        }
    });
}

void PhoneShell::free_screen(QWidget* screen) { DeferredFree::free_later(screen); }

// ---- keys and window ----

bool PhoneShell::route_key(QKeyEvent* event) {
    if (!event || event->type() != QEvent::KeyPress) return false;
    if (event->key() != Qt::Key_Escape || event->isAutoRepeat()) return false;
    if (_routing) return false;  // the copy offered to an overlay travels back up here
    if (_media_layer->isVisible()) {
        if (QWidget* top = _media_layer->top_child()) {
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
    if (_state == ShellState::APP && !_is_dismissing) {
        event->accept();
        request_back();
        return true;
    }
    return false;
}

bool PhoneShell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window) {
        switch (event->type()) {
        case QEvent::Resize:
            if (_window != this) apply_frame_layout();
            break;
        case QEvent::KeyPress:
            if (route_key(static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::Close:
            ShellSupport::autosave();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
