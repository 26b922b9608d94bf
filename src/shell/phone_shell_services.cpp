/*
 * Passes the engine's requests on to the shell, and gives an empty id or does nothing when the
 * shell pointer is null. The two messaging questions bypass the shell and go to MessagingFocus.
 */
#include "shell/phone_shell_services.h"

#include "engine/messaging_focus.h"
#include "shell/home.h"
#include "shell/phone_shell.h"

QString PhoneShellServices::current_app_id() const { return _shell ? _shell->current_app_id() : QString(); }

bool PhoneShellServices::is_messaging_in_chat_view() const { return MessagingFocus::any_member_in_chat_view(); }

bool PhoneShellServices::is_messaging_viewing_chat(const QString& dialogue_id) const {
    return MessagingFocus::any_member_viewing_chat(dialogue_id);
}

void PhoneShellServices::hide_bars_for(QObject* owner) {
    if (_shell) _shell->hide_bars_for(owner);
}

void PhoneShellServices::release_bars_for(QObject* owner) {
    if (_shell) _shell->release_bars_for(owner);
}

void PhoneShellServices::apply_mobile_back_position() {
    if (_shell) _shell->_apply_mobile_back_position();
}

void PhoneShellServices::refresh_device_mode() {
    if (_shell) _shell->refresh_device_mode();
}

void PhoneShellServices::refresh_home_layout() {
    // Until finish_startup() has built the home screen, home() is null; the cast passes that on
    // and nothing is refreshed.
    if (auto* home = _shell ? qobject_cast<Home*>(_shell->home()) : nullptr) home->refresh_platform_layout();
}
