#pragma once

#include "platform/json_record.h"

#include <QString>
#include <QStringList>

// Gallery collection: which assets the player has met, where, and the wallpaper choice.
// Stateless: every call reads the story variables of the current protagonist through
// GameState and the content through ContentLoader.
//
// This holds the collection rules, the viewed marker, the item helpers and the wallpaper
// choice that the media viewers need; the player gallery index and the albums belong here
// too and are added with the gallery app.
class GalleryContent {
public:
    static constexpr const char* COLLECTED_PREFIX = "gallery_collected:";
    static constexpr const char* COLLECT_SOURCE_PREFIX = "gallery_source:";
    static constexpr const char* VIEWED_PREFIX = "gallery_viewed:";
    static constexpr const char* CHEAT_KEY = "settings:gallery_cheat";
    static constexpr const char* WALLPAPER_KEY = "settings:wallpaper_asset";
    // Sources that never collect, and manifest tags that keep an asset out of the gallery.
    static const QStringList EXCLUDED_COLLECT_SOURCES;
    static const QStringList EXCLUDED_ASSET_TAGS;

    // Whether the asset may be collected now (blank id, refused source, excluded tag,
    // protagonist restriction, hidden account, not a media kind: refused).
    static bool can_collect(const QString& asset_id, const QString& source = {}, const QString& account_id = {});
    // Marks a collectable asset collected (every call writes) and records the first source.
    static void mark_collected(const QString& asset_id, const QString& source = {}, const QString& account_id = {});
    // Collected mark, or any non-blank id while the collect-all setting is on.
    static bool is_collected(const QString& asset_id);
    // The recorded source, trimmed; "" when none.
    static QString collect_source(const QString& asset_id);
    // gallery_viewed:<item id> = true; nothing for a blank id.
    static void mark_viewed(const QString& item_id);

    // The item's trimmed asset_id, else the id inside an "asset:" media_path, else "".
    static QString item_asset_id(const json::object& item);
    // "asset:" + item_asset_id when there is one, else the trimmed media_path.
    static QString item_media_ref(const json::object& item);

    // Stores a collected asset as the home wallpaper; anything else is ignored.
    static void set_wallpaper(const QString& asset_id);
    // The chosen wallpaper asset, else the protagonist's default_wallpaper (as an asset id).
    static QString get_wallpaper_asset();

    // Rule 4: a blank id is not indexable; one without a manifest entry is; one tagged
    // "hidden" or "spy" is not.
    static bool _asset_indexable(const QString& asset_id);
};
