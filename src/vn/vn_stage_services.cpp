#include "vn/vn_stage_services.h"

#include "core/content_loader.h"
#include "core/engine.h"
#include "core/game_state.h"
#include "platform/safe_path.h"

#include <QFileInfo>

// Until the dialogue runner offers chat_speed_scale, evaluate_condition and apply_effects,
// and the sound manager and the asset helper exist in the engine, these stand-ins keep the
// stage playable: the chat speed and set_flag effects go straight to the story variables,
// a condition is a story variable's truth, music and sounds are silent, and pictures are
// read from the packaged media folder.
namespace vn_services {

double chat_speed_scale() {
    GameState* gs = Engine::game_state();
    if (!gs) return 1.0;
    const QString speed = rec::text_of(gs->get_variable(QStringLiteral("settings:chat_speed"), "normal"));
    if (speed == QLatin1String("fast")) return 0.4;
    if (speed == QLatin1String("extra")) return 0.0;
    return 1.0;
}

bool evaluate_condition(const QString& condition) {
    const QString key = condition.trimmed();
    if (key.isEmpty()) return true;
    GameState* gs = Engine::game_state();
    if (!gs) return false;
    const json::value v = gs->get_variable(key);
    if (v.is_string()) {
        const QString t = rec::text_of(v).toLower();
        return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes");
    }
    if (rec::is_number(v)) return rec::to_real(v) > 0.0;
    return v.is_bool() && v.get_bool();
}

void apply_effects(const json::value& effects) {
    GameState* gs = Engine::game_state();
    if (!gs || !effects.is_array()) return;
    for (const json::value& e : effects.get_array()) {
        if (!e.is_object()) continue;
        const json::object& effect = e.get_object();
        const QString action = rec::text(effect, "action", rec::text(effect, "type"));
        if (action != QLatin1String("set_flag")) continue;
        const QString key = rec::text(effect, "key");
        if (key.isEmpty()) continue;
        const json::value* value = rec::find(effect, "value");
        gs->set_variable(key, value ? *value : json::value(true));
    }
}

void play_music(const QString&) {}
void stop_music() {}
void play_sfx(const QString&) {}

QImage load_texture(const QString& ref) {
    const QString r = ref.trimmed();
    ContentLoader* loader = Engine::content_loader();
    if (r.isEmpty() || !loader) return {};
    const QString root = loader->packaged_root();
    QString path;
    if (r.startsWith(QLatin1String("asset:"))) {
        const json::object manifest = loader->load_asset_manifest();
        const QString id = r.mid(6).trimmed();
        const json::value* entry = rec::find(manifest, rec::str(id));
        if (!entry || !entry->is_object()) return {};
        const QString file = rec::text(entry->get_object(), "file");
        for (const char* layer : {"premium", "free"}) {
            const QString candidate = SafePath::join(root + QStringLiteral("/assets/") + QLatin1String(layer), file);
            if (!candidate.isEmpty() && QFileInfo::exists(candidate)) {
                path = candidate;
                break;
            }
        }
    } else {
        QString rel = r;
        if (rel.startsWith(QLatin1String("res://"))) rel = rel.mid(6);
        if (rel.startsWith(QLatin1String("assets/"))) path = SafePath::join(root, rel);
    }
    if (path.isEmpty()) return {};
    QImage image(path);
    return image;
}

}  // namespace vn_services
