/*
 * Builds the frame shared by the sub-screens and supplies helpers for texts, story-variable
 * switches, buttons and confirmations. Derived screens put controls into the body, create them
 * with make_button and update them in refresh(), typically from stored_flag through set_toggle. A
 * confirmation is held in _modal while it is open, and SettingsApp reads it through modal() to
 * hold back the shell's back step.
 */
#include "apps/settings/settings_screen.h"

#include "apps/settings/settings_button.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/style_sheet.h"
#include "ui/confirmation_modal.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_icons_util.h"
#include "ui/ui_text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme = PhoneThemeUtil;

SettingsScreen::SettingsScreen(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(16, 8, 16, 8);
    _column->setSpacing(8);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("Header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    _back = new QPushButton(header);
    _back->setObjectName(QStringLiteral("BackBtn"));
    _back->setFixedSize(40, 40);
    _back->setCursor(Qt::PointingHandCursor);
    _back->setFocusPolicy(Qt::NoFocus);
    Theme::apply_shell_nav_button(_back);
    UiIconsUtil::apply_back_button(_back, tr_text(QStringLiteral("ui.back")));
    row->addWidget(_back);
    _title = LabelUtil::make(header, QStringLiteral("Title"), QString(), 20, Theme::COLOR_TEXT, true);
    _title->setWordWrap(true);
    row->addWidget(_title, 1);
    _column->addWidget(header);

    _hint = LabelUtil::make(this, QStringLiteral("Hint"), QString(), 13, Theme::COLOR_TEXT_SECONDARY);
    _hint->setWordWrap(true);
    _column->addWidget(_hint);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("Scroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    _scroll->viewport()->setAutoFillBackground(false);
    UiIconsUtil::thin_scrollbar(_scroll);
    _body = new QWidget();
    _body->setObjectName(QStringLiteral("Body"));
    _body_layout = new QVBoxLayout(_body);
    _body_layout->setContentsMargins(0, 4, 0, 4);
    _body_layout->setSpacing(10);
    _scroll->setWidget(_body);
    // The scroll area fills the body with the window colour; the screen's own shows through.
    _body->setAutoFillBackground(false);
    // Only the scroll area stretches, so header and hint keep their own height and long content
    // scrolls beneath them.
    _column->addWidget(_scroll, 1);

    connect(_back, &QPushButton::clicked, this, &SettingsScreen::back_pressed);
    // The lambda calls the virtual refresh() when the signal arrives, by which time the derived
    // screen is complete. Called directly from this constructor it would reach only the empty base
    // version, so derived screens must fill in their first texts themselves.
    if (I18n* i18n = Engine::i18n()) connect(i18n, &I18n::language_changed, this, [this] { refresh(); });
}

void SettingsScreen::set_header(const QString& title, const QString& hint) {
    _title->setText(title);
    _hint->setText(hint);
    _hint->setVisible(!hint.isEmpty());
}

QString SettingsScreen::tr_text(const QString& key, const QString& fallback) { return I18n::translate(key, fallback); }

QString SettingsScreen::tf_text(const QString& key, const I18n::Args& args, const QString& fallback) {
    QString text = tr_text(key, fallback);
    // Replaces each occurrence of the placeholder; with name set to "Ana", "Hola {name}" becomes
    // "Hola Ana". An argument without a placeholder changes nothing.
    for (const auto& [name, value] : args) text.replace(u'{' + name + u'}', value.toString());
    return text;
}

bool SettingsScreen::stored_flag(const char* key, bool fallback) {
    GameState* state = Engine::game_state();
    if (!state) return fallback;
    const json::value v = state->get_variable(QLatin1String(key), fallback);
    // A stored value that is not a boolean, such as a number, is judged by rec::truthy instead of
    // being replaced by the fallback.
    return v.is_bool() ? v.get_bool() : rec::truthy(v);
}

void SettingsScreen::store_flag(const char* key, bool value) {
    // Without a game state the write is dropped silently, matching stored_flag, which then returns
    // its fallback.
    if (GameState* state = Engine::game_state()) state->set_variable(QLatin1String(key), value);
}

QString SettingsScreen::state_text(const QString& label, const QString& state) {
    return label + QStringLiteral(": ") + state;
}

QString SettingsScreen::check_text(const QString& label, bool on) {
    return on ? label + QStringLiteral(" ✓") : label;
}

QPushButton* SettingsScreen::make_button(QWidget* parent, const QString& name, bool toggle) {
    auto* button = new SettingsButton(parent);
    button->setObjectName(name);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // set_toggle relies on this: a button made without toggle gets only its text there and never a
    // checked state.
    button->setCheckable(toggle);
    ControlLook look;
    look.box({ControlLook::NORMAL, ControlLook::FOCUS}, Theme::flat(Theme::COLOR_BG_SURFACE, Theme::RADIUS_MD))
        .box(ControlLook::HOVER, Theme::flat(Theme::COLOR_BG_ELEVATED, Theme::RADIUS_MD))
        .box(ControlLook::PRESSED, Theme::flat(Theme::COLOR_ACCENT_SOFT, Theme::RADIUS_MD, Theme::COLOR_ACCENT))
        .text({ControlLook::NORMAL, ControlLook::HOVER, ControlLook::PRESSED, ControlLook::FOCUS}, Theme::COLOR_TEXT)
        .text(ControlLook::DISABLED, Theme::COLOR_TEXT_MUTED);
    StyleSheet::apply(button, look);
    LabelUtil::set_font(button, 15);
    PressFx::attach(button);
    return button;
}

void SettingsScreen::set_toggle(QPushButton* button, const QString& text, bool on) {
    if (!button) return;
    button->setText(text);
    // Setting the state from code emits toggled but not clicked, so a handler on clicked does not
    // run again when a screen merely refreshes.
    if (button->isCheckable()) button->setChecked(on);
}

void SettingsScreen::confirm(const QString& title, const QString& message, const QString& confirm_text,
                             std::function<void()> on_confirm) {
    // Answered modals are freed once their own signal has returned.
    auto close = [this] {
        // The QPointer becomes null if the modal is destroyed some other way, so it is not handed
        // over for freeing a second time.
        if (_modal) DeferredFree::free_later(_modal);
        // Cleared at once, although the object lives a little longer, so that modal() reports no
        // open confirmation and back works again.
        _modal = nullptr;
    };
    // A confirmation still open is dropped without running its action, so at most one is tracked
    // at a time.
    close();
    auto* modal = new ConfirmationModal(this);
    _modal = modal;
    connect(modal, &ConfirmationModal::confirmed, this, [close, on_confirm] {
        // Closing comes first so that on_confirm may itself call confirm(); in the opposite order
        // this close would free the new modal.
        close();
        on_confirm();
    });
    connect(modal, &ConfirmationModal::cancelled, this, close);
    modal->show_modal(title, message, confirm_text, tr_text(QStringLiteral("ui.cancel")));
    modal->raise();
    // The modal did not exist when SettingsApp applied the text scale to its tree, so it needs a
    // pass of its own.
    UiTextScale::apply_to(modal);
}
