/*
 * Builds the phone's status bar, navigation bar and floating back button on three layers and
 * decides when each is seen. The constructor only makes the widgets; wire_nav_buttons and
 * setup_floating_back_button connect the clicks, so until they have run the buttons emit nothing.
 * What is visible follows from three things: the shell's state, its mobile mode and the list of
 * holders. A change to that list leads to apply_visibility, which also places the floating button
 * when it shows and refreshes the clock in the app state.
 */
#include "shell/shell_bars.h"

#include "engine/engine.h"
#include "platform/color_util.h"
#include "platform/user_preferences.h"
#include "platform/widgets/style_sheet.h"
#include "shell/phone_shell.h"
#include "shell/shell_layer.h"
#include "shell/shell_layer_stack.h"
#include "shell/shell_support.h"
#include "ui/app_safe_area_util.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_icons_util.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>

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
        // The disc stays evenly dark up to inner and fades from there to the rim. For the 64 px
        // button with a margin of 6 the widget is 76 px wide, so outer is 38, inner is 32 and the
        // fade starts at 32 / 38, about 0.84. The lower bound of 0 covers a widget smaller than
        // its margin.
        const double inner = std::max(0.0, outer - _margin);
        QRadialGradient gradient(centre, outer);
        gradient.setColorAt(0.0, QColor(0, 0, 0, 102));
        // A widget without a size has outer 0, and the check avoids dividing by it.
        gradient.setColorAt(outer > 0 ? inner / outer : 0.0, QColor(0, 0, 0, 102));
        gradient.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawEllipse(centre, outer, outer);
    }

private:
    int _margin;
};

// A bar panel named name filling layer, holding the row HBox inset by side_margin on the
// left and right; returns the row, laid out by an empty QHBoxLayout.
QWidget* add_bar_row(QWidget* layer, const QString& name, int side_margin) {
    auto* bar = new QWidget(layer);
    bar->setObjectName(name);
    bar->setAttribute(Qt::WA_StyledBackground, true);
    // The layouts are nested, layer around bar around row, so resizing the layer is enough to
    // resize everything in it.
    auto* fill = new QHBoxLayout(layer);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(bar);
    auto* row = new QWidget(bar);
    row->setObjectName(QStringLiteral("HBox"));
    auto* bar_fill = new QHBoxLayout(bar);
    bar_fill->setContentsMargins(side_margin, 0, side_margin, 0);
    bar_fill->addWidget(row);
    auto* hbox = new QHBoxLayout(row);
    hbox->setContentsMargins(0, 0, 0, 0);
    return row;
}
}  // namespace

ShellBars::ShellBars(PhoneShell* shell, ShellLayerStack* layers) : _shell(shell) {
    setObjectName(QStringLiteral("ShellBars"));
    // None of the three is an overlay layer, so ShellLayer::refresh only reshapes their masks and
    // leaves showing and hiding to this class.
    _status_layer = layers->add(QStringLiteral("StatusBarLayer"), ShellLayerStack::BAR_LEVEL, false);
    _nav_layer = layers->add(QStringLiteral("NavBarLayer"), ShellLayerStack::BAR_LEVEL, false);
    _mobile_layer = layers->add(QStringLiteral("MobileControlsLayer"), ShellLayerStack::MOBILE_CONTROLS_LEVEL, false);
    // The status bar has to be built first: build_nav_bar ends with apply_styles, which already
    // uses the clock label and the widgets of both bars.
    build_status_bar();
    build_nav_bar();
    build_mobile_controls();
}

// The member lists are destroyed before QObject drops this object's connections, so the lambdas
// made in hide_for, which use both lists, are cut off here first.
ShellBars::~ShellBars() {
    // A holder destroyed after the bars must not reach them.
    for (const auto& c : _holder_connections) disconnect(c);
    _holder_connections.clear();
}

void ShellBars::build_status_bar() {
    QWidget* hbox_widget = add_bar_row(_status_layer, QStringLiteral("StatusBar"), 12);
    // The cast relies on add_bar_row giving the row a QHBoxLayout.
    auto* hbox = static_cast<QHBoxLayout*>(hbox_widget->layout());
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
    // The stretch takes all spare width, which pushes the clock to the left edge and the battery
    // group to the right.
    hbox->addStretch(1);

    auto* right = new QWidget(hbox_widget);
    // apply_styles finds this widget and its battery label by object name, so a name changed here
    // must change there too.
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

// Lays out three cells of equal stretch: back, home and an empty one. In a bar 360 px wide each
// gets 120 px, which puts the middle of home at 180.
void ShellBars::build_nav_bar() {
    QWidget* hbox_widget = add_bar_row(_nav_layer, QStringLiteral("NavBar"), 0);
    auto* hbox = static_cast<QHBoxLayout*>(hbox_widget->layout());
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
    apply_styles();
}

// The button has no layout, since place_floating_back sets its position by hand. It stays without
// a look or a click connection until setup_floating_back_button, and the layer stays hidden until
// apply_visibility shows it.
void ShellBars::build_mobile_controls() {
    _mobile_root = new QWidget(_mobile_layer);
    _mobile_root->setObjectName(QStringLiteral("MobileControlsRoot"));
    _floating_back = new QPushButton(_mobile_root);
    _floating_back->setObjectName(QStringLiteral("FloatingBackBtn"));
    _floating_back->setFixedSize(MOBILE_BACK_SIZE, MOBILE_BACK_SIZE);
    _mobile_layer->hide();
}

void ShellBars::apply_styles() {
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
        // The icon size matches the fixed height of 14 px that build_status_bar gives this row.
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

void ShellBars::setup_floating_back_button() {
    // A second run would add another shadow and another connection, and one click would then emit
    // back_requested twice.
    if (_floating_wired) return;
    _floating_wired = true;
    using Theme = PhoneThemeUtil;
    // Half the side as corner radius, 32 for 64 px, turns the square button into a circle.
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
    // The shadow is created after the button and would otherwise be stacked over it.
    _floating_shadow->stackUnder(_floating_back);
    // This forwards to the same signal as the back button in the navigation bar, so listeners need
    // not know which of the two was pressed.
    connect(_floating_back, &QPushButton::clicked, this, &ShellBars::back_requested);
}

void ShellBars::wire_nav_buttons() {
    // Connecting twice would emit each request twice for one click.
    if (_nav_wired) return;
    _nav_wired = true;
    connect(_back_btn, &QPushButton::clicked, this, &ShellBars::back_requested);
    connect(_home_btn, &QPushButton::clicked, this, &ShellBars::home_requested);
}

void ShellBars::place_floating_back() {
    if (!_shell->is_mobile() || !_mobile_root) return;
    // The layer and its root are sized first because the position below is worked out from the
    // root's width and height.
    _mobile_layer->setGeometry(_shell->rect());
    _mobile_root->setGeometry(_mobile_layer->rect());
    UserPreferences* prefs = Engine::user_preferences();
    const QString position = prefs ? prefs->get_back_button_position() : QString::fromLatin1(UserPreferences::BACK_BUTTON_DEFAULT);
    // The side is read from the end of the stored text and the height from the part before its
    // first underscore. So "middle_left" gives x = 24 and the vertical centre. A text that does
    // not end in "left" means the right side, and one that starts with neither "top" nor "middle"
    // means the bottom.
    const bool left = position.endsWith(QLatin1String("left"));
    const QString vertical = position.section(QChar(u'_'), 0, 0);
    const int w = _mobile_root->width();
    const int h = _mobile_root->height();
    // On the right the button's own width counts too: in a root 400 px wide, x is 400 - 24 - 64 =
    // 312.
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
    // The button's rectangle grown by 6 px on each side, 76 by 76 in all, is both the place of the
    // shadow and the shape of the mask.
    const QRect with_shadow =
        _floating_back->geometry().adjusted(-SHADOW_MARGIN, -SHADOW_MARGIN, SHADOW_MARGIN, SHADOW_MARGIN);
    if (_floating_shadow) _floating_shadow->setGeometry(with_shadow);
    // Only the button takes input; the rest of the layer lets it through to the app.
    _mobile_root->setMask(QRegion(with_shadow));
    // Setting a mask sends none of the events the layer watches for, so its own mask must be
    // recomputed by hand. It then takes over the root's mask instead of the root's full rectangle.
    _mobile_layer->refresh();
}

bool ShellBars::held() const {
    for (const auto& owner : _holders) {
        // The pointer of a destroyed owner reads as null, so such an entry does not keep the bars
        // hidden.
        if (owner) return true;
    }
    return false;
}

// Holds are not counted: an owner is listed once however often it asks, and a single release_for
// lets it go. The bars stay hidden until the last owner has gone.
void ShellBars::hide_for(QObject* owner) {
    if (!owner) return;
    for (const auto& held : _holders) {
        if (held == owner) return;
    }
    _holders.append(owner);
    // Qt clears QPointers before it emits destroyed, so the owner's entry is already null in this
    // lambda, and the null check is what removes it. The raw pointer serves only as a key and for
    // comparison and is not dereferenced.
    _holder_connections.insert(owner, connect(owner, &QObject::destroyed, this, [this, owner] {
        _holder_connections.remove(owner);
        _holders.removeIf([owner](const QPointer<QObject>& p) { return p.isNull() || p.data() == owner; });
        apply_visibility();
    }));
    apply_visibility();
}

void ShellBars::release_for(QObject* owner) {
    // The connection goes first, so the owner's later destruction no longer calls back for a hold
    // that has ended.
    if (auto it = _holder_connections.find(owner); it != _holder_connections.end()) {
        disconnect(*it);
        _holder_connections.erase(it);
    }
    const auto before = _holders.size();
    _holders.removeIf([owner](const QPointer<QObject>& p) { return p.isNull() || p.data() == owner; });
    // Releasing an owner that holds nothing leaves the bars untouched, unless entries of destroyed
    // owners were swept out as well.
    if (_holders.size() != before) apply_visibility();
}

// Derives every visibility afresh from the current state, so it can be called at any time and in
// any order with the holds. The navigation bar shows in all states but LOCKED, the status bar only
// in APP.
void ShellBars::apply_visibility() {
    using State = PhoneShell::ShellState;
    const State state = _shell->state();
    const bool mobile = _shell->is_mobile();
    const bool hidden = held();
    _nav_layer->setVisible(state != State::LOCKED && !hidden);
    _status_layer->setVisible(state == State::APP && !hidden);
    // In mobile mode the floating button replaces this one, whose cell stays reserved so that home
    // does not move.
    _back_btn->setVisible(!mobile);
    _back_btn->setEnabled(state == State::APP);
    // Holders do not count here: in a mobile app screen the floating back button stays visible
    // while the two bars are held hidden.
    const bool floating = state == State::APP && mobile;
    _mobile_layer->setVisible(floating);
    _floating_back->setVisible(floating);
    if (floating) place_floating_back();
    if (state == State::APP) refresh_clock();
}

void ShellBars::refresh_clock() {
    _clock_label->setText(ShellSupport::game_time());
    // The signal is sent on each refresh, even when the time text is the same as before.
    emit clock_refreshed();
}
