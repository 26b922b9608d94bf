/*
 * Runs the chat's text bar: both the button and the Return key lead to send, which hands the text
 * on as a signal. The constructor sets neither the enabled state nor the placeholder, so refresh
 * and retranslate must be called for those.
 */
#include "apps/messaging/chat_input_bar.h"

#include "apps/messaging/chat_header.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "ui/label_util.h"
#include "ui/press_fx.h"
#include "ui/ui_icons_util.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

ChatInputBar::ChatInputBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("InputArea"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(8);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("InputField"));
    UiIconsUtil::style_pill_input(_field);
    LabelUtil::set_font(_field, 14);
    row->addWidget(_field, 1);
    _send = new QPushButton(this);
    _send->setObjectName(QStringLiteral("SendBtn"));
    ChatHeader::style_button(_send);
    UiIconsUtil::apply_button_icon(_send, QStringLiteral("send"), 18);
    PressFx::attach(_send);
    row->addWidget(_send);
    connect(_send, &QPushButton::clicked, this, &ChatInputBar::send);
    connect(_field, &QLineEdit::returnPressed, this, &ChatInputBar::send);
}

void ChatInputBar::refresh() {
    GameState* state = Engine::game_state();
    // A missing game state counts as off, just like an unset variable.
    const bool input_on = state && rec::truthy(state->get_variable(QStringLiteral("settings:chat_input"), false));
    _field->setReadOnly(!input_on);
    _field->setEnabled(input_on);
    _send->setEnabled(input_on);
    if (!input_on) _field->clear();
}

void ChatInputBar::retranslate() {
    _field->setPlaceholderText(
        I18n::translate(QStringLiteral("messaging.input_placeholder"), QStringLiteral("Escribe un mensaje...")));
}

void ChatInputBar::send() {
    const QString text = _field->text().trimmed();
    // Return reaches this method without passing through the button, so the button's enabled state
    // is checked here too.
    if (text.isEmpty() || !_send->isEnabled()) return;
    // The text was copied above, so the field can be emptied first and receivers of the signal
    // find it ready for new input.
    _field->clear();
    emit text_sent(text);
}
