/*
 * Passes each request on to an engine service or an interface helper and keeps no state. Services
 * are looked up through Engine on every call, so one that appears or goes away later is noticed.
 * Where a service is missing, the caller gets a plain substitute such as an empty text, false or
 * an empty record, and not an error.
 */
#include "shell/shell_support.h"

#include "content/dialogue_content.h"
#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "engine/notification_manager.h"
#include "platform/user_preferences.h"
#include "ui/app_safe_area_util.h"
#include "ui/media_inspector.h"
#include "ui/motion_prefs.h"

QString ShellSupport::tr_text(const QString& key, const QString& fallback) {
    return I18n::translate(key, fallback);
}

QStringList ShellSupport::supported_languages() {
    if (I18n* i18n = Engine::i18n()) {
        const QStringList codes = i18n->get_supported_languages();
        // An empty list from the service is treated like a missing service, so the language list
        // always has entries.
        if (!codes.isEmpty()) return codes;
    }
    return {QStringLiteral("es"), QStringLiteral("en")};
}

QString ShellSupport::language_name(const QString& code) {
    I18n* i18n = Engine::i18n();
    // Without the service the bare code serves as the name, so a list row still has a text.
    return i18n ? i18n->get_language_name(code) : code;
}

QString ShellSupport::language_flag(const QString& code) {
    I18n* i18n = Engine::i18n();
    return i18n ? i18n->get_language_flag(code) : QString();
}

bool ShellSupport::language_is_new(const QString& code) {
    I18n* i18n = Engine::i18n();
    return i18n && i18n->is_language_new(code);
}

bool ShellSupport::language_is_ui_only(const QString& code) {
    I18n* i18n = Engine::i18n();
    return i18n && i18n->is_language_ui_only(code);
}

void ShellSupport::set_language(const QString& code) {
    if (I18n* i18n = Engine::i18n()) {
        // The service is given the language when it exists. Without it the code goes straight into
        // the preferences, and nothing here switches the interface.
        i18n->set_language(code);
    } else if (UserPreferences* prefs = Engine::user_preferences()) {
        prefs->set_language(code);
    }
}

bool ShellSupport::should_animate(const QString& category) { return MotionPrefs::should_animate(category); }

QString ShellSupport::game_time() {
    GameState* state = Engine::game_state();
    // Before a game state exists the clock shows the default start time instead of staying blank.
    return state ? state->current_game_time : QString::fromLatin1(GameState::DEFAULT_TIME);
}

QString ShellSupport::current_protagonist_id() {
    GameState* state = Engine::game_state();
    return state ? state->current_protagonist_id : QString();
}

QString ShellSupport::dialogue_contact_id(const QString& dialogue_id, const json::object& dialogue) {
    return DialogueContent::dialogue_contact_id(dialogue_id, dialogue);
}

json::object ShellSupport::load_dialogue(const QString& dialogue_id, const QString& protagonist_id) {
    ContentLoader* loader = Engine::content_loader();
    // A missing loader gives an empty record, so callers must be ready for a dialogue without
    // fields.
    if (!loader) return {};
    return loader->load_dialogue(dialogue_id, protagonist_id);
}

void ShellSupport::clear_notifications_for_app(const QString& app_id) {
    if (NotificationManager* notifications = Engine::notification_manager()) notifications->clear_for_app(app_id);
}

void ShellSupport::dismiss_media_inspector() { MediaInspector::_dismiss_active(); }

void ShellSupport::autosave() {
    // Without a game state nothing is written, and the caller is not told.
    if (GameState* state = Engine::game_state()) state->autosave();
}

void ShellSupport::apply_safe_area(QWidget* app_screen) { AppSafeAreaUtil::apply_to_app(app_screen); }
