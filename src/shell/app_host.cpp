/*
 * Opens and closes app screens on top of the home screen and animates the change. Opening requests
 * end in show_app(), and the closing ones pass through request_close() to close_app(). Both raise
 * _transition_gen, kill the running tween and start a new one through run_tween(), whose follow-up
 * callback compares its saved generation to see whether its transition is still the current one.
 * _current_app is the hosted screen; a closing screen is detached from it at once and freed by its
 * callback.
 */
#include "shell/app_host.h"

#include "apps/placeholder/placeholder_app.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/transform_effect.h"
#include "platform/widgets/tween.h"
#include "shell/phone_shell.h"
#include "shell/shell_layer_stack.h"
#include "shell/shell_support.h"
#include "ui/home_apps_util.h"

namespace {
// The null check matters in the tween setters, which pass guarded pointers that become null when
// the widget is destroyed.
void set_look_scale(QWidget* w, double scale) {
    if (w) TransformEffect::of(w)->set_uniform_scale(scale);
}

void set_look_opacity(QWidget* w, double opacity) {
    if (w) TransformEffect::of(w)->set_opacity(opacity);
}

void set_look_pivot(QWidget* w, const QPointF& pivot) {
    if (w) TransformEffect::of(w)->set_pivot(pivot);
}

// Deletion is deferred because the screen may still be on the call stack: without animation, its
// back_pressed signal leads through close_app() straight to here.
void free_screen(QWidget* screen) { DeferredFree::free_later(screen); }
}  // namespace

AppHost::AppHost(PhoneShell* shell) : _shell(shell) { setObjectName(QStringLiteral("AppHost")); }

AppHost::~AppHost() { kill_tween(); }

void AppHost::set_app_factory(const QString& app_id, AppFactory factory) {
    // Passing an empty factory removes the entry, so the app is again created from _app_screens.
    if (factory) _app_factories.insert(app_id, std::move(factory));
    else _app_factories.remove(app_id);
}

void AppHost::open_from_home(const QString& app_id) {
    // The state is already HOME while the closing animation runs, so _is_dismissing is needed to
    // refuse taps during that time.
    if (_shell->state() != PhoneShell::ShellState::HOME || _is_dismissing) return;
    open_screen(app_id);
}

void AppHost::open_screen(const QString& app_id) {
    _shell->enter_state(PhoneShell::ShellState::APP);
    show_app(app_id, {});
}

void AppHost::open_app(const QString& app_id, const AppContext& context) {
    if (!_shell->lock_screen()) return;
    if (_shell->state() == PhoneShell::ShellState::LOCKED) {
        _shell->unlock();
        if (Clock* clock = Engine::clock()) {
            // After an unlock the opening waits for the next frame, so the id and the context are
            // captured by value. Without a clock the app opens at once.
            clock->next_frame(this, [this, app_id, context] { open_app_now(app_id, context); });
            return;
        }
    }
    open_app_now(app_id, context);
}

void AppHost::open_app_now(const QString& app_id, const AppContext& context) {
    // Replaces an open app without a closing animation. The old screen is dropped first, so
    // _current_app is already null when enter_state() runs.
    if (_shell->state() == PhoneShell::ShellState::APP && _current_app) {
        kill_tween();
        free_screen(_current_app);
        _current_app = nullptr;
        _current_app_id.clear();
    }
    _shell->enter_state(PhoneShell::ShellState::APP);
    show_app(app_id, context);
}

// Tries the registered factory first and _app_screens only when there is none. If the chosen
// source returns null, a placeholder takes over, so callers always get a screen.
AppScreen* AppHost::create_app_screen(const QString& app_id) {
    AppScreen* screen = nullptr;
    if (auto it = _app_factories.constFind(app_id); it != _app_factories.constEnd()) {
        screen = (*it)(_shell);
    } else {
        screen = _app_screens.create(app_id, _shell);
    }
    if (!screen) {
        auto* placeholder = new PlaceholderApp(_shell);
        placeholder->setup(app_id, HomeAppsUtil::label_of(app_id));
        screen = placeholder;
    }
    // A factory may have used another parent. Reparenting hides a widget, which does no harm here
    // because show_app() shows it afterwards.
    if (screen->parentWidget() != _shell) screen->setParent(_shell);
    return screen;
}

void AppHost::show_app(const QString& app_id, const AppContext& context) {
    // Raised before anything else, so that callbacks left from an earlier transition see a
    // different number and leave the home screen alone.
    ++_transition_gen;
    const int gen = _transition_gen;
    kill_tween();
    _is_dismissing = false;
    if (_current_app) free_screen(_current_app);
    _current_app = nullptr;
    _current_app_id.clear();

    AppScreen* app = create_app_screen(app_id);
    app->setObjectName(QStringLiteral("App_") + app_id);
    _current_app_id = app_id;
    connect(app, &AppScreen::back_pressed, this, &AppHost::request_close);
    // Stretched over the shell (anchored to all four edges), then its top-anchored content is
    // pushed below the status bar.
    Anchors::set(app, AnchorSpec::full_rect());
    ShellSupport::apply_safe_area(app);
    app->show();
    app->raise();
    // Raising the app has put it above its siblings in the shell, so the layers have to be raised
    // over it again.
    _shell->layers()->raise_all();
    _current_app = app;
    const QPointer<AppScreen> guard(app);

    apply_context(app, app_id, context);
    // Applying the context runs the app's own code; if the screen is destroyed by then, nothing
    // further may touch it.
    if (!guard) return;
    ShellSupport::clear_notifications_for_app(app_id);
    // A closing animation cut short can leave home partly scaled and faded; the opening starts
    // from a clean look.
    reset_home_look();
    app->move(0, 0);
    set_look_pivot(app, QPointF(_shell->width() / 2.0, _shell->height() / 2.0));

    // Home stays visible behind the app until the animation is over. It is hidden only if no other
    // transition has begun and the shell still shows an app.
    auto after = [this, gen] {
        if (gen != _transition_gen || _shell->state() != PhoneShell::ShellState::APP) return;
        if (QWidget* home = _shell->home()) home->hide();
    };
    if (!ShellSupport::should_animate(QStringLiteral("spring"))) {
        set_look_scale(app, 1.0);
        set_look_opacity(app, 1.0);
        after();
        return;
    }
    // The fade takes 180 ms and the growth 250, so the app is opaque before it reaches full size,
    // while home recedes to 0.95 behind it.
    set_look_scale(app, 0.88);
    set_look_opacity(app, 0.0);
    auto* tween = new Tween(this);
    const QPointer<QWidget> home = _shell->home();
    if (home) {
        tween->add(home, 250, TransformEffect::scale_of(home), 0.95, Tween::Ease::CubicOut,
                   [home](double v) { set_look_scale(home, v); });
        tween->add(home, 180, TransformEffect::opacity_of(home), 0.45, Tween::Ease::Linear,
                   [home](double v) { set_look_opacity(home, v); });
    }
    tween->add(app, 250, 0.88, 1.0, Tween::Ease::CubicOut, [guard](double v) { set_look_scale(guard, v); });
    tween->add(app, 180, 0.0, 1.0, Tween::Ease::Linear, [guard](double v) { set_look_opacity(guard, v); });
    run_tween(tween, after);
}

void AppHost::apply_context(AppScreen* app, const QString& app_id, const AppContext& context) {
    if (context.empty()) return;
    // focus_dialogue() is tried only when the app did not take the context itself. The messaging
    // steps below run in either case.
    if (!app->apply_context(context)) {
        if (const json::value* id = rec::find(context, "dialogue_id")) app->focus_dialogue(rec::text_of(*id));
    }
    if (app_id != QLatin1String("messaging")) return;
    const QString dialogue_id = rec::text(context, "dialogue_id");
    if (dialogue_id.isEmpty()) return;
    const json::object dialogue = ShellSupport::load_dialogue(dialogue_id, ShellSupport::current_protagonist_id());
    const QString contact = ShellSupport::dialogue_contact_id(dialogue_id, dialogue);
    const QString mode = rec::text(context, "mode");
    const QString node_id = rec::text(context, "node_id");
    const int group_index = int(rec::integer(context, "group_index", -1));
    // Rewind and resume need a node id and a successful call. Otherwise control falls through to
    // open_chat(), so a node that cannot be opened still brings up the conversation.
    if (mode == QLatin1String("rewind") && !node_id.isEmpty() && app->open_chat_at_node(dialogue_id, node_id, group_index)) {
        return;
    }
    if (mode == QLatin1String("resume") && !node_id.isEmpty() &&
        app->open_chat_at_node_resume(dialogue_id, node_id, group_index)) {
        return;
    }
    app->open_chat(dialogue_id, contact);
}

// The field dialogue_id carries the item for each app handled here, whether chat, mail, post or
// thread. Without an item, or with another app id, nothing happens.
void AppHost::apply_deep_link(const json::object& record) {
    AppScreen* app = _current_app;
    if (!app) return;
    const QString app_id = rec::text(record, "app_id");
    const QString item = rec::text(record, "dialogue_id");
    const QString second = rec::text(record, "character_id");
    if (item.isEmpty()) return;
    if (app_id == QLatin1String("messaging")) {
        app->open_chat(item, second);
    } else if (app_id == QLatin1String("email")) {
        app->open_email(item);
    } else if (app_id == QLatin1String("zizodu")) {
        app->open_post(item, second);
    } else if (app_id == QLatin1String("forums")) {
        // The argument order is reversed compared with the chat and post calls: character_id comes
        // first here.
        app->open_thread(second, item);
    }
}

void AppHost::request_back() {
    if (_is_dismissing) return;
    if (_shell->state() == PhoneShell::ShellState::APP && _current_app) {
        // The app gets the first chance to step back within itself; the screen closes only if it
        // did not handle the request.
        if (_current_app->go_back() == AppScreen::BackResult::Handled) return;
    }
    request_close();
}

void AppHost::request_home() {
    if (_shell->state() != PhoneShell::ShellState::APP || _is_dismissing) return;
    request_close();
}

void AppHost::request_close() {
    if (_shell->state() != PhoneShell::ShellState::APP || _is_dismissing) return;
    // Set before the animation starts, so during closing the shell already counts as being at
    // home.
    _shell->enter_state(PhoneShell::ShellState::HOME);
    close_app();
}

void AppHost::close_app() {
    ShellSupport::dismiss_media_inspector();
    ++_transition_gen;
    const int gen = _transition_gen;
    kill_tween();
    _is_dismissing = true;
    // Only this guarded local and the callback hold the closing screen from here on, which leaves
    // _current_app free for another app to open during the animation.
    const QPointer<AppScreen> app = _current_app;
    const QString app_id = _current_app_id;
    _current_app = nullptr;
    _current_app_id.clear();
    // The closing screen is no longer the hosted one: a new App_<id> may open over it.
    if (app) app->setObjectName(QStringLiteral("Closing_App_") + app_id);
    reset_home_look();
    if (!app) {
        _is_dismissing = false;
        return;
    }
    set_look_pivot(app, QPointF(_shell->width() / 2.0, _shell->height() / 2.0));
    auto after = [this, app, gen] {
        _is_dismissing = false;
        // Freed even when a newer transition has begun, since nothing else would free this screen.
        // Only the reset of home depends on the generation.
        if (app) free_screen(app);
        if (gen == _transition_gen) reset_home_look();
    };
    if (!ShellSupport::should_animate(QStringLiteral("spring"))) {
        after();
        return;
    }
    const QPointer<QWidget> home = _shell->home();
    if (home) {
        // reset_home_look() has just put home at full size and opacity, so the receded values that
        // opening ends on are set again as the starting point.
        set_look_scale(home, 0.95);
        set_look_opacity(home, 0.45);
    }
    auto* tween = new Tween(this);
    if (home) {
        tween->add(home, 250, 0.95, 1.0, Tween::Ease::CubicOut, [home](double v) { set_look_scale(home, v); });
        tween->add(home, 180, 0.45, 1.0, Tween::Ease::Linear, [home](double v) { set_look_opacity(home, v); });
    }
    // Starts from the scale the screen has now, so closing during the opening animation, say at
    // 0.94, goes on from there without a jump.
    tween->add(app, 220, TransformEffect::scale_of(app), 0.92, Tween::Ease::CubicOut,
               [app](double v) { set_look_scale(app, v); });
    tween->add(app, 160, TransformEffect::opacity_of(app), 0.0, Tween::Ease::Linear,
               [app](double v) { set_look_opacity(app, v); });
    run_tween(tween, after);
}

void AppHost::reset_home_look() {
    QWidget* home = _shell->home();
    if (!home) return;
    home->show();
    // Only the horizontal position is reset; the vertical one is kept.
    home->move(0, home->y());
    set_look_scale(home, 1.0);
    set_look_pivot(home, QPointF(_shell->width() / 2.0, _shell->height() / 2.0));
    set_look_opacity(home, 1.0);
}

// kill() emits nothing, so _tween_done stays as it is. Clearing the pointer makes a pending
// wait_for_tween() run its callback on the next frame.
void AppHost::kill_tween() {
    if (!_shell_tween) return;
    _shell_tween->kill();
    _shell_tween->deleteLater();
    _shell_tween = nullptr;
}

void AppHost::run_tween(Tween* tween, std::function<void()> then) {
    _tween_done = false;
    // Stored and connected before start(), because a tween without a clock finishes inside that
    // call and its signal would be missed.
    _shell_tween = tween;
    connect(tween, &Tween::finished, this, [this, tween] {
        // A signal from a tween that has since been replaced is ignored.
        if (tween == _shell_tween) _tween_done = true;
    });
    tween->start();
    wait_for_tween(std::move(then));
}

// Checks once per frame and runs the callback when the tween has finished, was killed or is gone,
// so interrupted transitions still get their cleanup. If a new tween has taken its place, the wait
// extends to that one.
void AppHost::wait_for_tween(std::function<void()> then) {
    Clock* clock = Engine::clock();
    if (!clock) {
        then();
        return;
    }
    // The lambda is mutable so that the callback can be moved on into the next round of waiting
    // instead of being copied every frame.
    clock->next_frame(this, [this, then = std::move(then)]() mutable {
        if (_tween_done || !_shell_tween || !_shell_tween->is_running()) {
            then();
        } else {
            wait_for_tween(std::move(then));
        }
    });
}
