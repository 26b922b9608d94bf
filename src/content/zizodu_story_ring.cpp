/*
 * Decides how an account's round avatar looks: the ring around it, the picture inside and the crop
 * of that picture. The ring colour comes from the stories, checked against the viewed ids held in
 * a game variable, and falls back to a fixed colour per kind. Avatar pictures are tried in order,
 * the last one belonging to the character that resolve_character_id finds, whose search results
 * are cached between calls. The loader and the game state come from StoryContext, and each use
 * allows for either being absent.
 */
#include "content/zizodu_story_ring.h"

#include "content/asset_content.h"
#include "core/content_loader.h"
#include "core/story_context.h"
#include "platform/platform_context.h"
#include "core/game_state.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Account id to character id, for one protagonist, until the content changes.
class CharacterCache : public QObject {
public:
    // The connection has the cache itself as context object, so Qt drops it when the cache is
    // destroyed and the lambda cannot touch a dead map.
    explicit CharacterCache(QObject* parent) : QObject(parent) {
        if (ContentLoader* loader = StoryContext::content_loader())
            connect(loader, &ContentLoader::content_changed, this, [this] { characters.clear(); });
    }
    // The protagonist the entries were resolved for; resolve_character_id empties the map when it
    // differs from the current one.
    QString protagonist;
    // An empty value is a real entry: the search ran and found no character for that account.
    QHash<QString, QString> characters;
};

QString story_id(const json::object& story) {
    const json::value* v = rec::find(story, "id");
    return v ? rec::text_of(*v).trimmed() : QString();
}

// A story without a type counts as "normal".
bool is_close_friends(const json::object& story) { return rec::text(story, "type", QStringLiteral("normal")) == QLatin1String("close_friends"); }

bool character_exists(ContentLoader* loader, const QString& id) { return !id.isEmpty() && !loader->load_character(id).empty(); }

}  // namespace

QStringList ZizoduStoryRing::viewed_story_ids() {
    GameState* gs = StoryContext::game_state();
    if (!gs) return {};
    const json::value v = gs->get_variable(QLatin1String(VIEWED_STORIES_KEY));
    // A variable that is not a list reads as no viewed stories, so each story then counts as
    // unviewed.
    return v.is_array() ? rec::text_list(v) : QStringList();
}

QString ZizoduStoryRing::resolve_kind(const json::array& stories, bool has_unviewed_story, bool is_following) {
    if (!has_unviewed_story) return QLatin1String(VIEWED);
    if (is_following) {
        const QStringList viewed = viewed_story_ids();
        for (const json::value& v : stories) {
            // The caller's has_unviewed_story flag is taken as given; this loop only looks for an
            // unviewed close-friends story among the account's stories.
            if (v.is_object() && !viewed.contains(story_id(v.get_object())) && is_close_friends(v.get_object()))
                return QLatin1String(CLOSE_FRIENDS);
        }
    }
    return QLatin1String(NORMAL);
}

QColor ZizoduStoryRing::resolve_ring_color(const json::array& stories, bool has_unviewed_story, bool is_following) {
    if (!has_unviewed_story) return color_for_kind(QLatin1String(VIEWED));
    const QStringList viewed = viewed_story_ids();
    for (const json::value& v : stories) {
        if (!v.is_object()) continue;
        const json::object& story = v.get_object();
        // A close-friends story must not lend its colour to the ring of an account that is not
        // followed, so it is passed over like a viewed one.
        if (viewed.contains(story_id(story)) || (is_close_friends(story) && !is_following)) continue;
        const QString own = rec::text(story, "ring_color");
        if (is_valid_ring_color(own)) return QColor(own);
        // The first eligible story decides alone: if its colour is missing or malformed, the ring
        // takes the colour of its kind even when a later story has a valid one.
        break;  // later stories are not looked at
    }
    return color_for_kind(resolve_kind(stories, has_unviewed_story, is_following));
}

QColor ZizoduStoryRing::color_for_kind(const QString& kind) {
    if (kind == QLatin1String(NORMAL)) return QColor(0x30, 0xB5, 0xF6);
    if (kind == QLatin1String(CLOSE_FRIENDS)) return QColor(0x2E, 0xD1, 0x61);
    if (kind == QLatin1String(SPY)) return QColor(0x9E, 0x61, 0xEB);
    // Reached by "viewed" and by unknown kinds alike: a grey at 75% opacity.
    QColor viewed(0x80, 0x80, 0x8A);
    viewed.setAlphaF(0.75f);
    return viewed;
}

bool ZizoduStoryRing::is_valid_ring_color(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return hex.match(text.trimmed()).hasMatch();
}

ZizoduStoryRing::RingGeometry ZizoduStoryRing::ring_geometry(const QSizeF& container_size) {
    // The floor of 1 keeps an unsized container from giving a side of zero or less; the radius can
    // still come out negative, at 0.5 - 1 = -0.5, while the width stays at 2.5.
    const double side = std::max(1.0, std::min(container_size.width(), container_size.height()));
    RingGeometry ring;
    ring.radius = side * 0.5 - 1.0;
    // A 64 px container gives radius 31 and width 31 * 0.11 = 3.41.
    ring.width = std::clamp(ring.radius * 0.11, 2.5, 5.5);
    return ring;
}

double ZizoduStoryRing::photo_radius_normalized(const QSizeF& container_size, const QSizeF& texture_size, double padding) {
    const RingGeometry ring = ring_geometry(container_size);
    const double image_side = std::max(1.0, std::min(texture_size.width(), texture_size.height()));
    // With a 64 px container, padding 4 and a 64 px picture this is 31 - 3.41 - 4 = 23.59, and the
    // result 23.59 / 64 = 0.369. A 256 px picture would give 0.092, which is raised to 0.18.
    const double photo = std::max(2.0, ring.radius - ring.width - padding);
    return std::clamp(photo / image_side, 0.18, 0.48);
}

QStringList ZizoduStoryRing::avatar_texture_paths(const json::object& account, const QString& account_id) {
    QStringList out;
    auto add = [&out](const QString& ref) {
        // The order of adding is the order of preference, since load_avatar_texture stops at the
        // first source that loads.
        if (!ref.isEmpty() && !out.contains(ref)) out << ref;
    };
    add(rec::text(account, "social_avatar"));
    add(rec::text(account, "avatar"));
    const QString character = resolve_character_id(account_id, account);
    ContentLoader* loader = StoryContext::content_loader();
    if (!character.isEmpty() && loader) add(rec::text(loader->load_character(character), "avatar"));
    return out;
}

QImage ZizoduStoryRing::load_avatar_texture(const json::object& account, const QString& account_id) {
    for (const QString& ref : avatar_texture_paths(account, account_id)) {
        const QImage picture = AssetContent::load_texture(ref);
        if (!picture.isNull()) return center_square_texture(picture);
    }
    return {};
}

QRect ZizoduStoryRing::center_square_rect(const QSize& size) {
    if (size.width() <= 0 || size.height() <= 0) return {};
    const int side = std::min(size.width(), size.height());
    // For 101 x 50 the side is 50 and x is 51 / 2 = 25, so the odd pixel is cut from the right.
    return QRect((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

QImage ZizoduStoryRing::center_square_texture(const QImage& picture) {
    if (picture.width() <= 0 || picture.height() <= 0 || picture.width() == picture.height()) return picture;
    const QRect square = center_square_rect(picture.size());
    // Below 8 bits a pixel need not start on a byte boundary, so no byte pointer can mark the
    // crop's corner and the pixels are copied.
    if (picture.depth() < 8) return picture.copy(square);
    // A view into the source's pixels: the image keeps a shared handle on its source, so
    // the pixels live as long as the view does.
    const int bytes_per_pixel = picture.depth() / 8;
    // Rows are stepped by bytesPerLine, which includes the padding at the end of each row, not by
    // width times pixel size. constBits is used because bits() could detach and copy the picture.
    const uchar* first = picture.constBits() + qsizetype(square.y()) * picture.bytesPerLine() +
                         qsizetype(square.x()) * bytes_per_pixel;
    // This heap handle holds a reference to the pixel data; the cleanup function given to the view
    // deletes it once the view's data is released.
    auto* keep = new QImage(picture);
    QImage view(first, square.width(), square.height(), picture.bytesPerLine(), picture.format(),
                [](void* info) { delete static_cast<QImage*>(info); }, keep);
    // The constructor takes only the format, so an indexed picture would lose its colours without
    // this table.
    view.setColorTable(picture.colorTable());
    view.setDevicePixelRatio(picture.devicePixelRatio());
    return view;
}

QString ZizoduStoryRing::resolve_character_id(const QString& account_id, const json::object& account) {
    const QString own = rec::text(account, "character_id");
    // An explicit character_id wins before the cache is consulted, so editing it takes effect at
    // once.
    if (!own.isEmpty()) return own;
    const QString id = account_id.trimmed();
    ContentLoader* loader = StoryContext::content_loader();
    if (id.isEmpty() || !loader) return {};
    CharacterCache* cache = PlatformContext::attachment<CharacterCache>("ZizoduCharacterCache");
    GameState* gs = StoryContext::game_state();
    const QString protagonist = gs ? gs->current_protagonist_id : QString();
    if (cache && cache->protagonist != protagonist) {
        // A protagonist's own character files may name other accounts.
        cache->characters.clear();
        cache->protagonist = protagonist;
    }
    // Without a cache the search below still runs, only anew on each call.
    if (cache) {
        const auto found = cache->characters.constFind(id);
        if (found != cache->characters.constEnd()) return found.value();
    }
    QString answer;
    for (const QString& character : loader->list_characters()) {
        const json::object file = loader->load_character(character);
        // The first match in the loader's order wins when several characters name the same
        // account.
        if (rec::text(rec::object(file, "app_profiles"), "social") == id) {
            answer = character;
            break;
        }
    }
    if (answer.isEmpty()) {
        // "anna_private" gives the head "anna". An id without "_" gives itself, and an id starting
        // with "_" gives an empty head; both go on to the test of the whole id.
        const QString head = id.section(QChar(u'_'), 0, 0);
        if (!head.isEmpty() && head != id && character_exists(loader, head)) answer = head;
        else if (character_exists(loader, id)) answer = id;
    }
    // Empty answers are stored too, so an account with no character does not load every character
    // file again on the next call.
    if (cache) cache->characters.insert(id, answer);
    return answer;
}

QString ZizoduStoryRing::highlight_cover_path(const json::object& highlight, const json::object& account) {
    const QString cover = rec::text(highlight, "cover_media");
    if (!cover.isEmpty()) return cover;
    const json::array& stories = rec::array(account, "stories");
    for (const json::value& id_value : rec::array(highlight, "story_ids")) {
        const QString wanted = rec::text_of(id_value).trimmed();
        if (wanted.isEmpty()) continue;
        for (const json::value& v : stories) {
            // The first listed id that matches a story ends the search, even if that story has no
            // media_path; ids that match no story are passed over.
            if (v.is_object() && story_id(v.get_object()) == wanted) return rec::text(v.get_object(), "media_path");
        }
    }
    return {};
}

QColor ZizoduStoryRing::highlight_ring_color(const json::object& highlight) {
    const QString own = rec::text(highlight, "ring_color");
    return is_valid_ring_color(own) ? QColor(own) : color_for_kind(QLatin1String(VIEWED));
}

QImage ZizoduStoryRing::load_media_texture(const QString& media_path) { return AssetContent::load_texture(media_path); }
