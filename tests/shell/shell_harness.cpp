/*
 * Builds a complete phone for a test: content files first, then the engine, the manual animation
 * driver, the window and the shell. Tests start the shell with boot or boot_to_home, then move
 * time with advance, which also delivers deferred deletions. Engine services are reached through
 * static accessors, so the engine has to outlive the widgets and the driver.
 */
#include "shell_harness.h"

#include "apps/register_apps.h"
#include "platform/widgets/transform_effect.h"
#include "shell/age_gate.h"
#include "shell/initial_setup.h"
#include "shell/language_select.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

ShellHarness::ShellHarness(QSize window_size, bool android, const std::function<void(const TestRoots&)>& prepare) {
    _roots.write_packaged(QStringLiteral("data/free/config/protagonists.json"),
                          R"({"protagonists": {"test_pov": {"display_name": "Test"}}, "default_protagonist": "test_pov"})");
    // Every app on the home screen; tests that need another registry write their own.
    _roots.write_packaged(QStringLiteral("data/free/config/home_apps.json"), R"({"apps": [
        {"id": "messaging", "label_key": "app.messaging", "dock_eligible": true},
        {"id": "zizodu", "label_key": "app.zizodu", "dock_eligible": true},
        {"id": "forums", "label_key": "app.forums"},
        {"id": "email", "label_key": "app.email", "dock_eligible": true},
        {"id": "gallery", "label_key": "app.gallery", "dock_eligible": true},
        {"id": "relations", "label_key": "app.relations"},
        {"id": "spy", "label_key": "app.spy"},
        {"id": "timeline", "label_key": "app.timeline"},
        {"id": "pov", "label_key": "app.pov"},
        {"id": "settings", "label_key": "app.settings", "dock_eligible": true}],
        "dock_defaults": ["messaging", "settings"]})");
    // Runs after the default files are written and before the engine starts, so a test can replace
    // them under the same path.
    if (prepare) prepare(_roots);
    _engine = _roots.make_engine();
    _engine->start();
    _driver = std::make_unique<ManualAnimationDriver>(Engine::clock());
    // The override is set before the shell is constructed, so the shell meets the chosen mode from
    // the beginning.
    if (android) Engine::device_mode()->set_override(RuntimeDeviceMode::ANDROID);
    _window = std::make_unique<QWidget>();
    _window->setObjectName(QStringLiteral("Root"));
    _window->resize(window_size);
    _shell = new PhoneShell(_window.get());
    register_apps(_shell->app_screens());
    _shell->set_debug_build(false);
    _window->show();
}

// The window goes first and takes its child shell along. Deletions still pending are delivered
// while the driver and engine exist, and the engine goes last because the driver was built on its
// clock.
ShellHarness::~ShellHarness() {
    _window.reset();
    flush();
    _driver.reset();
    _engine.reset();
}

void ShellHarness::advance(int ms) {
    _driver->advance_clock(ms);
    flush();
}

// The null receiver covers all objects; only deleteLater requests are delivered, other posted
// events stay queued.
void ShellHarness::flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void ShellHarness::write_age_marker() const {
    _roots.write_user(QStringLiteral("age_verified.sav"), R"({"timestamp":1700000000.5,"verified":true})");
}

// Each round answers the one start-up screen it finds, or lets time pass if there is none. Ten
// rounds are the limit, so a start-up that never completes ends the loop instead of hanging the
// test.
void ShellHarness::boot() {
    _shell->start();
    for (int guard = 0; guard < 10 && !_shell->is_booted(); ++guard) {
        if (auto* picker = _shell->findChild<LanguageSelect*>(QStringLiteral("LanguageSelect"))) {
            picker->choose(QStringLiteral("es"));
        } else if (auto* gate = _shell->findChild<AgeGate*>(QStringLiteral("AgeGate"))) {
            gate->yes_button()->click();
        } else if (auto* setup = _shell->findChild<InitialSetup*>(QStringLiteral("InitialSetup"))) {
            setup->continue_button()->click();
        } else {
            advance(3400);  // the splash
        }
        // An answered screen awaiting deferred deletion would otherwise be found by name again in
        // the next round.
        flush();
    }
}

// With slides off, unlock reaches home without advancing the clock. Slides are on afterwards,
// whatever the setting was before.
void ShellHarness::boot_to_home() {
    boot();
    set_motion(QStringLiteral("slide"), false);
    _shell->unlock();
    set_motion(QStringLiteral("slide"), true);
}

void ShellHarness::set_motion(const QString& category, bool on) {
    Engine::game_state()->set_variable(QStringLiteral("settings:fx_") + category, on);
}

// The probe must differ from the current value, or an ignored write would look stored: with
// top_left in place it writes top_right. The old position is put back only if the probe was kept.
bool ShellHarness::prefs_store_values() const {
    UserPreferences* p = prefs();
    const QString before = p->get_back_button_position();
    const QString probe = before == QLatin1String("top_left") ? QStringLiteral("top_right") : QStringLiteral("top_left");
    p->set_back_button_position(probe);
    const bool stored = p->get_back_button_position() == probe;
    if (stored) p->set_back_button_position(before);
    return stored;
}

QWidget* ShellHarness::child(const QString& name) const {
    return _shell->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

int ShellHarness::app_screen_count() const {
    int count = 0;
    for (QObject* o : _shell->children()) {
        if (o->objectName().startsWith(QLatin1String("App_"))) ++count;
    }
    return count;
}

// Keys go to the focused widget if it belongs to this window, else to the window itself, which
// also covers having no focus. The result reports whether the press was accepted; the release does
// not count.
bool ShellHarness::press_key(int key, bool auto_repeat) const {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != _window.get()) target = _window.get();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), auto_repeat);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), auto_repeat);
    QCoreApplication::sendEvent(target, &release);
    return press.isAccepted();
}

double look_scale(const QWidget* w) { return TransformEffect::scale_of(w); }

double look_opacity(const QWidget* w) { return TransformEffect::opacity_of(w); }
