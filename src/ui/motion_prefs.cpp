/*
 * Decides from story variables whether a tween plays or jumps to its end. run asks should_animate,
 * which consults the master switch before the category's own. Switches are read afresh at each
 * question, so a change counts from the next one on.
 */
#include "ui/motion_prefs.h"

#include "core/game_state.h"
#include "engine/engine.h"
#include "platform/json_record.h"
#include "platform/widgets/tween.h"

namespace {

bool read_switch(const QString& key, bool fallback) {
    GameState* gs = Engine::game_state();
    if (!gs) return fallback;
    return rec::truthy(gs->get_variable(key, json::value(fallback)));
}

}  // namespace

QStringList MotionPrefs::categories() {
    return {QStringLiteral("fade"), QStringLiteral("slide"), QStringLiteral("spring"), QStringLiteral("typewriter"),
            QStringLiteral("shake")};
}

bool MotionPrefs::master_enabled() {
    // reduce_motion wins: if it is on, fx_master is not even read.
    if (read_switch(QString::fromLatin1(LEGACY_KEY), false)) return false;
    return read_switch(QString::fromLatin1(MASTER_KEY), true);
}

bool MotionPrefs::category_enabled(const QString& category) {
    return read_switch(QString::fromLatin1(CATEGORY_PREFIX) + category, true);
}

bool MotionPrefs::should_animate(const QString& category) {
    if (!master_enabled()) return false;
    // Returning here keeps "all" from being looked up as a switch named settings:fx_all.
    if (category.isEmpty() || category == QLatin1String(ALL)) return true;
    return category_enabled(category);
}

void MotionPrefs::set_master_enabled(bool enabled) {
    GameState* gs = Engine::game_state();
    if (!gs) return;
    gs->set_variable(QString::fromLatin1(MASTER_KEY), json::value(enabled));
    // Enabling must also clear reduce_motion, or master_enabled would go on answering false.
    gs->set_variable(QString::fromLatin1(LEGACY_KEY), json::value(!enabled));
}

void MotionPrefs::set_category_enabled(const QString& category, bool enabled) {
    GameState* gs = Engine::game_state();
    if (!gs) return;
    gs->set_variable(QString::fromLatin1(CATEGORY_PREFIX) + category, json::value(enabled));
}

bool MotionPrefs::run(Tween* tween, const QString& category) {
    if (!tween) return false;
    if (should_animate(category)) {
        tween->start();
        return true;
    }
    // Callers waiting for the end are still served when nothing moves.
    tween->finish();
    return false;
}
