#pragma once

#include <QString>

class QObject;

// What the story engine asks of the phone shell and the apps it hosts. The engine cannot
// reach the widget tree, so the shell registers an implementation on the engine
// (Engine::set_shell_services) when it is built and withdraws it when it goes away;
// without one the engine treats no app as shown and no chat as on screen.
class ShellServices {
public:
    virtual ~ShellServices() = default;

    // The AppId of the app screen the shell shows, "" while none is shown.
    virtual QString current_app_id() const = 0;
    // Whether any member of the messaging app's group shows a chat (rather than its list).
    virtual bool is_messaging_in_chat_view() const = 0;
    // Whether any member of the messaging app's group shows the chat of this dialogue id.
    virtual bool is_messaging_viewing_chat(const QString& dialogue_id) const = 0;
    // Hides the status and navigation bars while the owner holds them (a full-screen stage
    // or preview); they come back when the last holder releases them or is destroyed.
    virtual void hide_bars_for(QObject* owner) = 0;
    virtual void release_bars_for(QObject* owner) = 0;

    // Device settings changed from the settings app, applied at once. The defaults do
    // nothing (no shell to follow them).
    // Re-places the floating back button from the stored position.
    virtual void apply_mobile_back_position() {}
    // Recomputes the mobile mode and lays out the frame and the bars again.
    virtual void refresh_device_mode() {}
    // Rebuilds the home screen's grid for the stored layout.
    virtual void refresh_home_layout() {}
};
