/*
 * Runs a list of effect records in order, so a later record sees the state an earlier one left.
 * Each record is first offered to the state writers for flags and offsets, which need nothing but
 * the story state. What they decline runs as a story event when its action is trigger_event, and
 * any other action is passed over in silence. An event is announced on the runner's signal first,
 * then its story variable is written, then its hook is called, so a hook that reads the variable
 * finds it set.
 */
#include "core/dialogue_effects.h"

#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/story_context.h"

void DialogueEffects::apply(const json::value& effects) {
    if (!effects.is_array()) return;
    // A copy: an effect may replace the running file that holds this list.
    const json::array list = effects.get_array();
    for (const auto& e : list) {
        if (!e.is_object()) continue;
        const json::object& effect = e.get_object();
        if (apply_state_effect(effect)) continue;
        if (rec::text(effect, "action") == QLatin1String("trigger_event")) trigger_event(effect);
    }
}

// True means the action was recognised, not that something was written: a record with an empty
// key, or one met without a game state, is still used up here and goes no further.
bool DialogueEffects::apply_state_effect(const json::object& effect) {
    const QString action = rec::text(effect, "action");
    GameState* gs = StoryContext::game_state();
    if (action == QLatin1String("set_flag")) {
        const QString key = rec::text(effect, "key");
        if (key.isEmpty() || !gs) return true;
        const json::value* value = rec::find(effect, "value");
        // A missing value means true, so a record with only the key "met" turns met on. An
        // explicit null is passed on as null.
        gs->set_variable(key, value ? *value : json::value(true));
        return true;
    }
    if (action == QLatin1String("set_global_offset")) {
        const QString app = rec::text(effect, "app");
        if (app.isEmpty() || !gs) return true;
        gs->set_global_offset(app, rec::integer(effect, "offset", 0));
        return true;
    }
    return false;
}

void DialogueEffects::trigger_event(const json::object& effect) {
    const QString event = rec::text(effect, "event");
    const QString target = rec::text(effect, "target");
    const bool interrupt = rec::flag(effect, "interrupt");
    // Emitted for every event name. A name that matches no branch below ends with this signal.
    emit _dm.event_triggered(event, target);
    GameState* gs = StoryContext::game_state();
    // The variable name is the prefix followed by the target: unlock_app with target "mail" writes
    // "app_unlocked:mail". Without a game state the write is skipped but the hook still runs.
    auto set = [&](const char* prefix, const json::value& value) {
        if (gs) gs->set_variable(QString::fromLatin1(prefix) + target, value);
    };
    // Calling an empty std::function throws, so an unset hook is reported with the whole record
    // instead.
    auto call = [&](const std::function<void(const QString&)>& hook) {
        if (hook) hook(target);
        else _dm._unhandled(event, target, effect);
    };
    if (event == QLatin1String("unlock_dialogue")) {
        if (_dm._hooks.unlock_dialogue) _dm._hooks.unlock_dialogue(target, interrupt, false, QString());
        else _dm._unhandled(event, target, effect);
    } else if (event == QLatin1String("unlock_forum")) {
        set("forum_unlocked:", true);
        call(_dm._hooks.forum_trigger_post_unlock);
    } else if (event == QLatin1String("unlock_forum_board")) {
        set("forum_board_unlocked:", true);
    } else if (event == QLatin1String("unlock_forum_post")) {
        call(_dm._hooks.forum_trigger_post_unlock);
    } else if (event == QLatin1String("unlock_social")) {
        set("social_unlocked:", true);
    } else if (event == QLatin1String("unlock_social_post")) {
        call(_dm._hooks.social_unlock_post);
    } else if (event == QLatin1String("unlock_social_story")) {
        set("social_story_unlocked:", true);
    } else if (event == QLatin1String("unlock_app")) {
        // Unlike in set_flag, a null value here counts as missing and gives true; an explicit
        // false is kept.
        const json::value* value = rec::find(effect, "value");
        set("app_unlocked:", (value && !value->is_null()) ? *value : json::value(true));
    } else if (event == QLatin1String("unlock_relation")) {
        set("relation_unlocked:", true);
    } else if (event == QLatin1String("unlock_email")) {
        set("email_unlocked:", true);
        call(_dm._hooks.email_on_mail_unlocked);
    } else if (event == QLatin1String("notify_email")) {
        call(_dm._hooks.email_notify);
    } else if (event == QLatin1String("set_social_bio") || event == QLatin1String("set_social_display_name")) {
        const json::value* value = rec::find(effect, "value");
        // The social hook takes a list of effects, so the event is rebuilt as a list of one, with
        // the event name as its action and the target as its account. A missing or null value
        // becomes empty text.
        json::object single;
        single["action"] = rec::str(event);
        single["account_id"] = rec::str(target);
        single["value"] = (value && !value->is_null()) ? *value : json::value(json::string());
        json::object context{{"account_id", rec::str(target)}, {"source", "dialogue"}};
        if (_dm._hooks.social_apply_effects) _dm._hooks.social_apply_effects(json::array{single}, context);
        else _dm._unhandled(event, target, effect);
    }
}
