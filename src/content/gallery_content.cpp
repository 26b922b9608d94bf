#include "content/gallery_content.h"

#include "content/asset_content.h"
#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/story_context.h"

const QStringList GalleryContent::EXCLUDED_COLLECT_SOURCES{QStringLiteral("spy")};
const QStringList GalleryContent::EXCLUDED_ASSET_TAGS{QStringLiteral("hidden"), QStringLiteral("spy")};

namespace {

QString key(const char* prefix, const QString& id) { return QLatin1String(prefix) + id; }

QString current_protagonist() {
    GameState* state = StoryContext::game_state();
    return state ? state->current_protagonist_id : QString();
}

}  // namespace

bool GalleryContent::_asset_indexable(const QString& asset_id) {
    const QString id = asset_id.trimmed();
    if (id.isEmpty()) return false;
    const json::object entry = AssetContent::get_entry(id);
    if (entry.empty()) return true;
    const json::value* tags = rec::find(entry, "tags");
    if (!tags) return true;
    for (const QString& tag : rec::text_list(*tags)) {
        if (EXCLUDED_ASSET_TAGS.contains(tag)) return false;
    }
    return true;
}

bool GalleryContent::can_collect(const QString& asset_id, const QString& source, const QString& account_id) {
    const QString id = asset_id.trimmed();
    if (id.isEmpty()) return false;
    if (EXCLUDED_COLLECT_SOURCES.contains(source.trimmed())) return false;
    if (!_asset_indexable(id)) return false;
    const json::object entry = AssetContent::get_entry(id);
    if (!entry.empty() && !AssetContent::visible_for_pov(entry, current_protagonist())) return false;
    const QString account = account_id.trimmed();
    if (!account.isEmpty()) {
        if (ContentLoader* loader = StoryContext::content_loader()) {
            const json::object record = loader->load_social_account(account);
            if (!record.empty() && rec::flag(record, "is_hidden")) return false;
        }
    }
    const QString ref = AssetContent::ref_from_id(id);
    return AssetContent::is_image(ref) || AssetContent::is_audio(ref) || AssetContent::is_video(ref);
}

void GalleryContent::mark_collected(const QString& asset_id, const QString& source, const QString& account_id) {
    GameState* state = StoryContext::game_state();
    const QString id = asset_id.trimmed();
    if (!state || !can_collect(id, source, account_id)) return;
    state->set_variable(key(COLLECTED_PREFIX, id), true);
    const QString from = source.trimmed();
    if (!from.isEmpty() && collect_source(id).isEmpty()) state->set_variable(key(COLLECT_SOURCE_PREFIX, id), json::string(rec::str(from)));
}

bool GalleryContent::is_collected(const QString& asset_id) {
    GameState* state = StoryContext::game_state();
    const QString id = asset_id.trimmed();
    if (!state || id.isEmpty()) return false;
    const json::value cheat = state->get_variable(QLatin1String(CHEAT_KEY), false);
    if (cheat.is_bool() && cheat.get_bool()) return true;
    return rec::truthy(state->get_variable(key(COLLECTED_PREFIX, id), false));
}

QString GalleryContent::collect_source(const QString& asset_id) {
    GameState* state = StoryContext::game_state();
    const QString id = asset_id.trimmed();
    if (!state || id.isEmpty()) return {};
    return rec::text_of(state->get_variable(key(COLLECT_SOURCE_PREFIX, id), "")).trimmed();
}

void GalleryContent::mark_viewed(const QString& item_id) {
    GameState* state = StoryContext::game_state();
    if (!state || item_id.isEmpty()) return;
    state->set_variable(key(VIEWED_PREFIX, item_id), true);
}

QString GalleryContent::item_asset_id(const json::object& item) {
    const QString own = rec::text(item, "asset_id");
    if (!own.isEmpty()) return own;
    return AssetContent::asset_id_from_ref(rec::text(item, "media_path")).trimmed();
}

QString GalleryContent::item_media_ref(const json::object& item) {
    const QString id = item_asset_id(item);
    if (!id.isEmpty()) return AssetContent::ref_from_id(id);
    return rec::text(item, "media_path");
}

void GalleryContent::set_wallpaper(const QString& asset_id) {
    GameState* state = StoryContext::game_state();
    const QString id = asset_id.trimmed();
    if (!state || id.isEmpty() || !is_collected(id)) return;
    state->set_variable(QLatin1String(WALLPAPER_KEY), json::string(rec::str(id)));
}

QString GalleryContent::get_wallpaper_asset() {
    GameState* state = StoryContext::game_state();
    if (!state) return {};
    const QString chosen = rec::text_of(state->get_variable(QLatin1String(WALLPAPER_KEY), "")).trimmed();
    if (!chosen.isEmpty()) return chosen;
    ContentLoader* loader = StoryContext::content_loader();
    const QString protagonist = state->current_protagonist_id;
    if (!loader || protagonist.isEmpty()) return {};
    const json::object config = loader->load_protagonists();
    const json::object& all = rec::object(config, "protagonists");
    const json::object& entry = rec::object(all, rec::str(protagonist));
    const QString fallback = rec::text(entry, "default_wallpaper");
    if (fallback.isEmpty()) return {};
    const QString from_ref = AssetContent::asset_id_from_ref(fallback).trimmed();
    if (fallback.startsWith(QLatin1String(AssetContent::ASSET_PREFIX))) return from_ref;
    return fallback;
}
