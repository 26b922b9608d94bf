/*
 * Builds the chat's header bar and keeps its widgets in step with the contact, the speed setting
 * and the pause state. Presses on the back, step-back and pause buttons and on the avatar leave as
 * signals, while a press on the speed button is handled here. The speed itself is not kept in this
 * object: it is read from the game state each time, so the setting stays the one source. The
 * constructor leaves the title and the speed text empty, so show_contact and refresh_speed must
 * run before the bar reads correctly.
 */
#include "apps/messaging/chat_header.h"

#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/color_util.h"
#include "platform/widgets/style_sheet.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/round_avatar.h"
#include "ui/ui_icons_util.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using S = ControlLook::State;

namespace {

constexpr const char* SPEED_KEY = "settings:chat_speed";

}  // namespace

// Hover and pressed use a copy of the flat box, taken after its margins are set, so the label does
// not shift when the faint disc of light appears behind it.
void ChatHeader::style_button(QPushButton* button) {
    StyleBox flat = StyleBox::empty();
    flat.set_margins(6, 6, 4, 4);
    StyleBox down = flat;
    down.background = ColorUtil::rgb(1.0, 1.0, 1.0, 0.08);
    down.set_radius_all(8);
    StyleSheet::apply(button, ControlLook()
                                  .box({S::NORMAL, S::FOCUS, S::DISABLED}, flat)
                                  .box({S::HOVER, S::PRESSED}, down)
                                  .text({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, PhoneThemeUtil::COLOR_TEXT)
                                  .text(S::DISABLED, PhoneThemeUtil::COLOR_TEXT_MUTED));
    // Without a focus policy a click does not take keyboard focus away from another widget, such
    // as the chat's text field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    LabelUtil::set_font(button, 16, true);
}

ChatHeader::ChatHeader(QWidget* screen, int height) : QObject(screen) {
    _bar = PhoneThemeUtil::make_header_bar(screen, QStringLiteral("Header"), height);
    auto* row = new QHBoxLayout(_bar);
    row->setContentsMargins(6, 6, 10, 6);
    row->setSpacing(6);

    _back = new QPushButton(_bar);
    _back->setObjectName(QStringLiteral("BackBtn"));
    style_button(_back);
    UiIconsUtil::apply_button_icon(_back, QStringLiteral("chevron_left"), 20);
    PressFx::attach(_back, PressFx::ICON_PRESS_SCALE);
    row->addWidget(_back);
    connect(_back, &QPushButton::clicked, this, &ChatHeader::back_pressed);

    _avatar_area = new QWidget(_bar);
    _avatar_area->setObjectName(QStringLiteral("AvatarArea"));
    // The picture and the fallback disc both fill this 44 px square and take turns being visible.
    // The disc's corner radius of 22 is half of 44, which makes it a circle.
    _avatar_area->setFixedSize(44, 44);
    _avatar_area->setCursor(Qt::PointingHandCursor);
    _avatar = new RoundAvatar(_avatar_area, 44);
    _avatar->setObjectName(QStringLiteral("AvatarImage"));
    _avatar->set_mask_radius(0.5);
    _fallback_avatar = LabelUtil::make(_avatar_area, QStringLiteral("FallbackAvatar"), QString(), 18, QColor(), true);
    _fallback_avatar->setAlignment(Qt::AlignCenter);
    _fallback_avatar->setFixedSize(44, 44);
    StyleBox disc = StyleBox::of(PhoneThemeUtil::COLOR_ACCENT_SOFT);
    disc.set_radius_all(22);
    disc.set_border_all(1, PhoneThemeUtil::COLOR_ACCENT);
    disc.set_margins_all(0);
    StyleSheet::replace(_fallback_avatar, ControlLook().box(S::NORMAL, disc).text(S::NORMAL, PhoneThemeUtil::COLOR_TEXT));
    // No contact is known yet, so the bar starts with the fallback disc; show_contact then picks
    // one of the two.
    _avatar->hide();
    // Qt delivers a press to the innermost widget under the pointer, so the filter sits on the
    // area and on both widgets laid over it.
    _avatar_area->installEventFilter(this);
    _avatar->installEventFilter(this);
    _fallback_avatar->installEventFilter(this);
    row->addWidget(_avatar_area);

    _title = LabelUtil::make(_bar, QStringLiteral("Title"), QString(), 17, PhoneThemeUtil::COLOR_TEXT, true);
    _title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The stretch of 1 gives the title the spare width and keeps the buttons after it at the right
    // edge.
    row->addWidget(_title, 1);

    _speed = new QPushButton(_bar);
    _speed->setObjectName(QStringLiteral("SpeedBtn"));
    style_button(_speed);
    PressFx::attach(_speed);
    row->addWidget(_speed);
    connect(_speed, &QPushButton::clicked, this, &ChatHeader::cycle_speed);

    _step_back = new QPushButton(_bar);
    _step_back->setObjectName(QStringLiteral("StepBackBtn"));
    style_button(_step_back);
    _step_back->setText(QStringLiteral("↶"));
    PressFx::attach(_step_back);
    row->addWidget(_step_back);
    connect(_step_back, &QPushButton::clicked, this, &ChatHeader::step_back_pressed);

    _pause = new QPushButton(_bar);
    _pause->setObjectName(QStringLiteral("PauseBtn"));
    style_button(_pause);
    UiIconsUtil::apply_button_icon(_pause, QStringLiteral("audio_pause"), 16);
    PressFx::attach(_pause);
    row->addWidget(_pause);
    connect(_pause, &QPushButton::clicked, this, &ChatHeader::pause_pressed);
}

// Switches between picture and disc on whether the image is null. A title of "ana" puts "A" on the
// disc, and an empty title puts "?".
void ChatHeader::show_contact(const QString& title, const QImage& avatar) {
    _title->setText(title);
    // A null image sets an empty pixmap, so the previous contact's picture is not kept behind the
    // disc.
    _avatar->set_pixmap(avatar.isNull() ? QPixmap() : QPixmap::fromImage(avatar));
    _avatar->setVisible(!avatar.isNull());
    _fallback_avatar->setText(title.isEmpty() ? QStringLiteral("?") : title.left(1).toUpper());
    _fallback_avatar->setVisible(avatar.isNull());
}

// Reads the stored speed, writes the next one and redraws from the setting. Without a game state
// the press does nothing.
void ChatHeader::cycle_speed() {
    GameState* state = Engine::game_state();
    if (!state) return;
    const QString now = rec::text_of(state->get_variable(QString::fromLatin1(SPEED_KEY), "normal"));
    // The order is normal, fast, extra, then normal again. Any unknown stored value also goes to
    // normal, so a bad setting is repaired by one press.
    const QString next = now == QLatin1String("normal") ? QStringLiteral("fast")
                         : now == QLatin1String("fast") ? QStringLiteral("extra")
                                                         : QStringLiteral("normal");
    state->set_variable(QString::fromLatin1(SPEED_KEY), json::value(rec::str(next)));
    refresh_speed();
}

// Call this whenever the setting may have changed elsewhere, as nothing here watches it. With no
// game state the button shows normal.
void ChatHeader::refresh_speed() {
    GameState* state = Engine::game_state();
    const QString speed = state ? rec::text_of(state->get_variable(QString::fromLatin1(SPEED_KEY), "normal"))
                                : QStringLiteral("normal");
    QColor tint = PhoneThemeUtil::COLOR_TEXT;
    if (speed == QLatin1String("fast")) {
        _speed->setText(QStringLiteral("»»"));
    } else if (speed == QLatin1String("extra")) {
        // Fast and extra share the same text, so only the gold tint tells them apart.
        _speed->setText(QStringLiteral("»»"));
        tint = ColorUtil::rgb(1.0, 0.84, 0.31);
    } else {
        _speed->setText(QStringLiteral("→"));
    }
    StyleSheet::apply(_speed, ControlLook().text({S::NORMAL, S::HOVER, S::PRESSED, S::FOCUS}, tint));
    // The raw setting value is kept as a dynamic property on the button, so it can be read without
    // interpreting text and colour.
    _speed->setProperty("speed", speed);
}

void ChatHeader::show_paused(bool paused) {
    UiIconsUtil::apply_button_icon(_pause, paused ? QStringLiteral("audio_play") : QStringLiteral("audio_pause"), 16);
    _pause->setProperty("paused", paused);
}

// The tooltip explains why the button is disabled; once stepping back is possible, an empty string
// clears it.
void ChatHeader::set_step_back_available(bool available) {
    _step_back->setEnabled(available);
    _step_back->setToolTip(available ? QString()
                                     : I18n::translate(QStringLiteral("messaging.step_back_no_checkpoint"),
                                          QStringLiteral("Sin checkpoints en este chat: no hay punto al que volver")));
}

// Turns a left press or the start of a touch on the avatar into avatar_pressed. It fires on press,
// not on release.
bool ChatHeader::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == _avatar_area || watched == _avatar || watched == _fallback_avatar) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)) {
        // Other mouse buttons are let through to the widget untouched. The cast is valid because
        // the type was checked first.
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
            return false;
        }
        emit avatar_pressed();
        // Consuming the event stops it from travelling on to the parent area, where the same
        // filter would report the press a second time.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
