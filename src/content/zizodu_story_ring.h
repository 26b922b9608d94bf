#pragma once

#include "platform/json_record.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The rules of the photo network's round avatars: the ring kind and colour of an account
// with stories, the mask radius that fits a photo inside its ring, the avatar sources of an
// account, the square crop, the character behind an account and the story highlights. The
// widgets that draw them live in the interface kit (RoundAvatar, StoryRing).
class ZizoduStoryRing {
public:
    static constexpr const char* NORMAL = "normal";
    static constexpr const char* CLOSE_FRIENDS = "close_friends";
    static constexpr const char* SPY = "spy";
    static constexpr const char* VIEWED = "viewed";
    static constexpr double DEFAULT_RING_PADDING_PX = 4.0;
    // The size assumed for a control that has no usable size yet.
    static constexpr int FALLBACK_SIDE = 64;
    static constexpr const char* VIEWED_STORIES_KEY = "social_viewed_stories";

    // "viewed" without an unviewed story; "close_friends" when following and an unviewed
    // story is a close-friends one; else "normal" ("spy" is never chosen).
    static QString resolve_kind(const json::array& stories, bool has_unviewed_story, bool is_following);
    // The first eligible unviewed story's valid ring colour, else the kind's colour.
    static QColor resolve_ring_color(const json::array& stories, bool has_unviewed_story, bool is_following);
    // An unknown kind gets the "viewed" colour.
    static QColor color_for_kind(const QString& kind);
    // "#" and six hexadecimal digits after trimming.
    static bool is_valid_ring_color(const QString& text);

    // The ring drawn in a container: its outer radius r (half the smaller side less 1 px)
    // and its width (r x 0.11 within [2.5, 5.5]).
    struct RingGeometry {
        double radius = 0.0;
        double width = 0.0;
    };
    static RingGeometry ring_geometry(const QSizeF& container_size);
    // The photo's radius inside its ring as a fraction of the image view's side, within
    // [0.18, 0.48].
    static double photo_radius_normalized(const QSizeF& container_size, const QSizeF& texture_size,
                                          double padding = DEFAULT_RING_PADDING_PX);

    // social_avatar, avatar, then the avatar of the character behind the account: trimmed,
    // non-empty, each once.
    static QStringList avatar_texture_paths(const json::object& account, const QString& account_id = {});
    // The first source that loads, cropped square; a null image for none.
    static QImage load_avatar_texture(const json::object& account, const QString& account_id = {});
    // The centred square of a size: at x = (w - side) / 2, y = (h - side) / 2, rounded down.
    static QRect center_square_rect(const QSize& size);
    // The centred square of a picture, sharing the source's pixels; unchanged when square
    // or empty.
    static QImage center_square_texture(const QImage& picture);

    // The account's character_id; else (cached per account until the content changes or the
    // protagonist switches) the character whose app_profiles.social names the account, the
    // character named by the id's part before "_", the character named by the id; else "".
    static QString resolve_character_id(const QString& account_id, const json::object& account);

    // The trimmed cover_media; else the media_path of the first listed story; else "".
    static QString highlight_cover_path(const json::object& highlight, const json::object& account);
    static QColor highlight_ring_color(const json::object& highlight);
    static QImage load_media_texture(const QString& media_path);

    // The story ids the protagonist has viewed (the screens' list).
    static QStringList viewed_story_ids();
};
