#pragma once

#include "platform/json_record.h"
#include "ui/app_screen.h"
#include "ui/app_screen_registry.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class PhoneShell;
class Tween;

// Hosts one app screen at a time in the phone shell: makes the screen of an app id (a
// factory set for this shell, else the registered screen, else the placeholder app), lays
// it out under the status bar, hands it its opening context, zooms it in over the home
// screen and out again, asks it to handle back requests, and frees it when it is replaced or
// its close has ended. Openings and closes are guarded by one generation counter, so a stale
// transition leaves the home screen alone.
class AppHost : public QObject {
    Q_OBJECT
public:
    using AppFactory = std::function<AppScreen*(QWidget* parent)>;

    explicit AppHost(PhoneShell* shell);
    ~AppHost() override;

    QString current_app_id() const { return _current_app_id; }
    AppScreen* current_app() const { return _current_app; }
    bool is_dismissing() const { return _is_dismissing; }

    // Replaces, for this shell only, the screen made for an app id.
    void set_app_factory(const QString& app_id, AppFactory factory);
    AppScreenRegistry& app_screens() { return _app_screens; }

    // Opens an app from code (unlocking first when locked); an empty context means none.
    void open_app(const QString& app_id, const AppContext& context);
    // A home icon was tapped: the app opens while the home screen shows.
    void open_from_home(const QString& app_id);
    // State APP, the bars for it, and the app shown without context.
    void open_screen(const QString& app_id);
    void request_back();
    void request_home();
    void request_close();
    // The deep link of a notification record into the hosted app.
    void apply_deep_link(const json::object& record);
    // The home screen visible, unshifted, at scale 1 around the shell's centre and opaque.
    void reset_home_look();

private:
    void open_app_now(const QString& app_id, const AppContext& context);
    void show_app(const QString& app_id, const AppContext& context);
    AppScreen* create_app_screen(const QString& app_id);
    void apply_context(AppScreen* app, const QString& app_id, const AppContext& context);
    void close_app();
    void kill_tween();
    void run_tween(Tween* tween, std::function<void()> then);
    void wait_for_tween(std::function<void()> then);

    PhoneShell* _shell;
    QPointer<AppScreen> _current_app;
    QString _current_app_id;
    QHash<QString, AppFactory> _app_factories;
    AppScreenRegistry _app_screens;

    int _transition_gen = 0;
    QPointer<Tween> _shell_tween;
    bool _tween_done = true;
    bool _is_dismissing = false;
};
