#pragma once

#include "engine/shell_services.h"

class PhoneShell;

// The shell's answers to the engine: the hosted app's id, the messaging questions asked of
// the "messaging_app" group the same way MessagingFocus asks them, the bars held hidden, and
// the device settings the settings app changes, applied to the frame, the bars and the home
// screen.
class PhoneShellServices : public ShellServices {
public:
    explicit PhoneShellServices(PhoneShell* shell) : _shell(shell) {}

    QString current_app_id() const override;
    bool is_messaging_in_chat_view() const override;
    bool is_messaging_viewing_chat(const QString& dialogue_id) const override;
    void hide_bars_for(QObject* owner) override;
    void release_bars_for(QObject* owner) override;
    void apply_mobile_back_position() override;
    void refresh_device_mode() override;
    void refresh_home_layout() override;

private:
    PhoneShell* _shell;
};
