#pragma once

#include "support/test_roots.h"

#include "core/game_state.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/user_preferences.h"
#include "platform/widgets/manual_animation_driver.h"
#include "shell/phone_shell.h"

#include <QCoreApplication>
#include <QWidget>

#include <functional>
#include <memory>

// A started engine on a manual clock, a shown window of the given size and a phone shell in
// it (not started; debug layer off).
class ShellHarness {
public:
    // prepare writes content into the roots before the engine starts.
    explicit ShellHarness(QSize window_size = QSize(1000, 800), bool android = false,
                          const std::function<void(const TestRoots&)>& prepare = {});
    ~ShellHarness();

    PhoneShell* shell() const { return _shell; }
    QWidget* window() const { return _window.get(); }
    Engine* engine() const { return _engine.get(); }
    UserPreferences* prefs() const { return Engine::user_preferences(); }
    const TestRoots& roots() const { return _roots; }

    // Moves the game clock (and Qt's animations with it) and delivers deferred deletions.
    void advance(int ms);
    void flush();
    // Writes a valid age marker.
    void write_age_marker() const;
    // Starts the shell and answers every start-up screen until boot_completed.
    void boot();
    // boot() and then unlock, ending in the home state.
    void boot_to_home();
    // Switches a motion category ("spring", "slide", "fade") on or off.
    void set_motion(const QString& category, bool on);
    // Whether the device preferences keep what is stored in them.
    bool prefs_store_values() const;

    // The direct child of the shell with that name, or null.
    QWidget* child(const QString& name) const;
    // How many direct children of the shell are named App_...
    int app_screen_count() const;
    // Sends a key press (and release) to the window, as the keyboard does.
    bool press_key(int key, bool auto_repeat = false) const;

private:
    TestRoots _roots;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<ManualAnimationDriver> _driver;
    std::unique_ptr<QWidget> _window;
    PhoneShell* _shell = nullptr;
};

// The scale and opacity a screen is drawn with (1 when it has no transform effect).
double look_scale(const QWidget* w);
double look_opacity(const QWidget* w);

// Counts the emissions of a signal: auto n = count_signal(obj, &Class::signal); ... *n
template <typename Sender, typename Signal>
std::shared_ptr<int> count_signal(Sender* sender, Signal signal) {
    auto n = std::make_shared<int>(0);
    QObject::connect(sender, signal, sender, [n](auto&&...) { ++*n; });
    return n;
}
