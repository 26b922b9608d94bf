#include "vn/vn_stage_services.h"

#include "content/asset_content.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "engine/sound_manager.h"
#include "platform/sfx_player.h"

#include <QDir>

// The stage asks the engine's own services: the runner's chat speed, its condition reader
// and effect applier, the sound manager's music, the packaged sound player and the asset
// helper's pictures. Without the service the step is skipped (normal speed, only a blank
// condition holds, no effects, silence, no picture).
namespace vn_services {

double chat_speed_scale() {
    DialogueManager* dm = Engine::dialogue_manager();
    return dm ? dm->chat_speed_scale() : 1.0;
}

bool evaluate_condition(const QString& condition) {
    if (condition.trimmed().isEmpty()) return true;
    DialogueManager* dm = Engine::dialogue_manager();
    return dm && dm->evaluate_condition(condition);
}

void apply_effects(const json::value& effects) {
    if (DialogueManager* dm = Engine::dialogue_manager()) dm->_apply_effects(effects);
}

void play_music(const QString& ref) {
    if (SoundManager* sound = Engine::sound_manager()) sound->play_music(ref);
}

void stop_music() {
    if (SoundManager* sound = Engine::sound_manager()) sound->stop_music();
}

void play_sfx(const QString& ref) {
    Engine* engine = Engine::instance();
    const QString file = AssetContent::resolve(ref);
    if (!engine || file.isEmpty()) return;
    // The player takes packaged paths; the resolved file lies inside the packaged media folder.
    SfxPlayer::play(QDir(engine->config().packaged_root).relativeFilePath(file));
}

namespace {
const QString AUTO_KEY = QStringLiteral("settings:vn_auto");
const QString AUTO_SPEED_KEY = QStringLiteral("settings:vn_auto_speed");
}  // namespace

bool auto_mode() {
    GameState* gs = Engine::game_state();
    return gs && rec::truthy(gs->get_variable(AUTO_KEY, json::value(false)));
}

void set_auto_mode(bool on) {
    if (GameState* gs = Engine::game_state()) gs->set_variable(AUTO_KEY, json::value(on));
}

QString auto_speed() {
    GameState* gs = Engine::game_state();
    return gs ? rec::text_of(gs->get_variable(AUTO_SPEED_KEY, json::value(json::string("normal")))) : QString();
}

QImage load_texture(const QString& ref) { return AssetContent::load_texture(ref); }

}  // namespace vn_services
