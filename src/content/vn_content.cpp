/*
 * Reads visual-novel scene records and derives what is needed to show them: the entry node,
 * endings, sprite layers, backgrounds, speaker names and colours. Scenes and characters come from
 * the content loader and progress from the game state; both are fetched from StoryContext on each
 * call, and when one is absent the methods fall back to empty or default results. compute_stage_at
 * brings the parts together: it starts at entry_node, interprets nodes with _bg_of and
 * normalize_layer, and returns the layers as records. Progress is stored in story variables named
 * by a prefix plus the scene id exactly as passed, so marking and querying must use the same
 * spelling.
 */
#include "content/vn_content.h"

#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/story_context.h"
#include "platform/color_util.h"

#include <QSet>

#include <algorithm>

namespace {

GameState* state() { return StoryContext::game_state(); }

// A blank id or a missing loader gives an empty record, so callers read empty texts from it and
// take their own fallbacks.
json::object load_character(const QString& character_id, const QString& protagonist) {
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader || character_id.trimmed().isEmpty()) return {};
    return loader->load_character(character_id.trimmed(), protagonist);
}

bool has_key(const json::object& obj, std::string_view key) { return rec::find(obj, key) != nullptr; }

}  // namespace

// ---- VNLayer ----

json::object VNLayer::to_record() const {
    // These are the same keys and units that normalize_layer reads from a node.
    json::object r;
    r["character_id"] = rec::str(character_id);
    r["media"] = rec::str(media);
    r["x"] = x;
    r["y"] = y;
    r["height"] = height;
    r["flip"] = flip;
    return r;
}

// ---- scenes ----

double VNContent::position_preset(const QString& pos) {
    const QString p = pos.trimmed().toLower();
    if (p == QLatin1String("left")) return POSITION_LEFT;
    if (p == QLatin1String("right")) return POSITION_RIGHT;
    return POSITION_CENTER;
}

json::object VNContent::load_vn(const QString& scene_id, const QString& protagonist) {
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader || scene_id.trimmed().isEmpty()) return {};
    // The loader guards the id as a path and refuses one that would leave the content.
    return loader->load_vn(scene_id, protagonist);
}

json::array VNContent::list_vns(const QString& protagonist) {
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader) return {};
    std::vector<std::pair<QString, json::object>> found;
    for (const QString& id : loader->list_vn_ids(protagonist)) {
        json::object scene = load_vn(id, protagonist);
        if (scene.empty()) continue;
        const json::value* own = rec::find(scene, "id");
        // own points into scene. Its text is built while the arguments are evaluated, and
        // std::move is only a cast, so the scene is moved from inside emplace_back, after the id
        // has been read. A scene without an id gets "" and sorts first.
        found.emplace_back(own ? rec::text_of(*own) : QString(), std::move(scene));
    }
    // Code point order; UTF-16 order differs only for characters beyond the basic plane.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        // The sort is stable, so scenes with equal ids stay in the order the loader listed them.
        return a.first.toUcs4() < b.first.toUcs4();
    });
    json::array out;
    for (auto& [id, scene] : found) out.emplace_back(std::move(scene));
    return out;
}

QString VNContent::title(const json::object& scene) {
    const QString t = rec::text(rec::object(scene, "meta"), "title");
    if (!t.isEmpty()) return t;
    const json::value* id = rec::find(scene, "id");
    return id ? rec::text_of(*id) : QString();
}

QString VNContent::poster_ref(const json::object& scene) { return rec::text(rec::object(scene, "meta"), "poster"); }

QString VNContent::entry_node(const json::object& scene) {
    const json::object& nodes = rec::object(scene, "nodes");
    const QString start = rec::text(scene, "start_node");
    // A start_node that names no existing node is ignored, and the search below decides instead.
    if (!start.isEmpty() && nodes.contains(rec::str(start))) return start;

    // Collects the ids that some node leads to, through its own next or through one of its
    // options. With a -> b and c -> a the set is {b, a}, so c is the entry. A node that points to
    // itself counts as referenced as well.
    QSet<QString> referenced;
    for (const auto& kv : nodes) {
        if (!kv.value().is_object()) continue;
        const json::object& node = kv.value().get_object();
        const QString next = rec::text(node, "next");
        if (!next.isEmpty()) referenced.insert(next);
        for (const json::value& option : rec::array(node, "options")) {
            if (!option.is_object()) continue;
            const QString target = rec::raw_text(option.get_object(), "next");
            if (!target.isEmpty()) referenced.insert(target);
        }
    }
    for (const auto& kv : nodes) {
        const QString id = rec::qs(kv.key());
        if (!referenced.contains(id)) return id;
    }
    // Reached when every node is referenced, as in the loop a -> b -> a; the first node in
    // iteration order is taken.
    return nodes.empty() ? QString() : rec::qs(nodes.begin()->key());
}

QString VNContent::ending_of(const json::object& end_node) {
    // The presence of the key decides, not its content: {"ending_id": "", "ending": "bad"} gives
    // "default", because "ending" is not consulted.
    const QString id = has_key(end_node, "ending_id") ? rec::text(end_node, "ending_id") : rec::text(end_node, "ending");
    return id.isEmpty() ? QString::fromLatin1(DEFAULT_ENDING) : id;
}

QStringList VNContent::endings(const json::object& scene) {
    QStringList out;
    for (const auto& kv : rec::object(scene, "nodes")) {
        if (!kv.value().is_object()) continue;
        const json::object& node = kv.value().get_object();
        if (rec::text(node, "type") != QLatin1String("end")) continue;
        const QString id = ending_of(node);
        // End nodes without an ending id all resolve to "default" and so count as one ending
        // together.
        if (!out.contains(id)) out << id;
    }
    return out;
}

// ---- sprites and backgrounds ----

QString VNContent::character_sprite_ref(const QString& character_id, const QString& explicit_ref,
                                        const QString& protagonist) {
    const QString given = explicit_ref.trimmed();
    // An explicit reference wins before the character is loaded at all.
    if (!given.isEmpty()) return given;
    const json::object character = load_character(character_id, protagonist);
    // The order is the priority: the first of these fields that is not blank is used, and an
    // unknown character has none of them.
    for (const char* key : {"vn_sprite", "relation_image", "avatar"}) {
        const QString ref = rec::text(character, key);
        if (!ref.isEmpty()) return ref;
    }
    return {};
}

VNLayer VNContent::normalize_layer(const json::object& node, const QString& protagonist) {
    VNLayer layer;
    layer.character_id = has_key(node, "character_id") ? rec::text(node, "character_id") : rec::text(node, "id");
    // Needs layer.character_id set above, since a node without media takes its sprite from that
    // character.
    layer.media = character_sprite_ref(layer.character_id, rec::text(node, "media"), protagonist);

    const json::value* x = rec::find(node, "x");
    // -1.0 lies outside 0 to 1, so a missing or non-numeric x falls through to the named position.
    // An x of 0.3 wins over pos "left", while 1.4 with pos "left" gives 0.24.
    const double xv = x && rec::is_number(*x) ? rec::to_real(*x) : -1.0;
    layer.x = (xv >= 0.0 && xv <= 1.0) ? xv : position_preset(rec::text(node, "pos"));

    layer.y = std::clamp(rec::real(node, "y", 1.0), MIN_FEET_LINE, MAX_FEET_LINE);

    const double h = rec::real(node, "height", DEFAULT_SPRITE_HEIGHT);
    // Unlike y, which is clamped to the nearest limit (0.1 becomes 0.3), a height out of range is
    // replaced by the default: 1.5 gives 0.85, not 1.2. Exactly 1.2 is kept, exactly 0.05 is not.
    layer.height = (h <= 0.05 || h > 1.2) ? DEFAULT_SPRITE_HEIGHT : h;

    layer.flip = rec::flag(node, "flip", false);
    return layer;
}

QString VNContent::_bg_of(const json::object& node) {
    // A media key hides background even when it is blank, but image is still tried: {"media": "",
    // "background": "a", "image": "b"} gives "b".
    QString ref = has_key(node, "media") ? rec::text(node, "media") : rec::text(node, "background");
    if (ref.isEmpty()) ref = rec::text(node, "image");
    return ref;
}

// ---- speakers ----

QString VNContent::title_case_id(const QString& id) {
    QString spaced;
    spaced.reserve(id.size() + 8);
    for (qsizetype i = 0; i < id.size(); ++i) {
        const QChar c = id.at(i);
        if (c == u'_') {
            spaced += QChar(u' ');
            continue;
        }
        if (!spaced.isEmpty()) {
            // Compares with the last character written, not the last one read, so the space put in
            // for an underscore never triggers a second break. "old_manB7" becomes "old man B 7".
            // A run of capitals has no break: "NPCguard" ends up as "Npcguard".
            const QChar prev = spaced.back();
            const bool case_break = prev.isLower() && c.isUpper();
            const bool digit_break = (prev.isLetter() && c.isDigit()) || (prev.isDigit() && c.isLetter());
            if (case_break || digit_break) spaced += QChar(u' ');
        }
        spaced += c;
    }
    QStringList words;
    // Doubled or leading underscores leave empty parts; skipping them guarantees that lower[0]
    // below exists.
    for (const QString& w : spaced.split(QChar(u' '), Qt::SkipEmptyParts)) {
        QString lower = w.toLower();
        lower[0] = lower[0].toUpper();
        words << lower;
    }
    return words.join(QChar(u' '));
}

QString VNContent::speaker_name(const QString& speaker_id, const QString& protagonist) {
    const QString id = speaker_id.trimmed();
    if (id.isEmpty()) return {};
    // "player" is a reserved id: its name comes from the game state and no character is loaded for
    // it.
    if (id == QLatin1String("player")) {
        GameState* gs = state();
        return gs ? gs->get_current_protagonist_display_name() : QString();
    }
    const QString name = rec::text(load_character(id, protagonist), "display_name");
    return name.isEmpty() ? title_case_id(id) : name;
}

QColor VNContent::speaker_color(const QString& speaker_id, const QString& protagonist) {
    const QString id = speaker_id.trimmed();
    if (id.isEmpty()) return default_name_color();
    const json::object character = load_character(id, protagonist);
    QString text = rec::text(character, "text_color");
    // Only a blank text_color leads to timeline_color; one that is present but spells no colour
    // goes straight to the default.
    if (text.isEmpty()) text = rec::text(character, "timeline_color");
    // A text that spells no colour is treated like a missing one.
    return ColorUtil::parse(text, default_name_color());
}

// ---- story variables ----

bool VNContent::is_watched(const QString& scene_id) {
    GameState* gs = state();
    if (!gs) return false;
    return rec::truthy(gs->get_variable(QLatin1String(WATCHED_PREFIX) + scene_id, false));
}

void VNContent::mark_watched(const QString& scene_id) {
    if (GameState* gs = state()) gs->set_variable(QLatin1String(WATCHED_PREFIX) + scene_id, true);
}

QStringList VNContent::seen_ending_ids(const QString& scene_id) {
    GameState* gs = state();
    if (!gs) return {};
    const json::value v = gs->get_variable(QLatin1String(ENDINGS_SEEN_PREFIX) + scene_id);
    return v.is_array() ? rec::text_list(v) : QStringList();
}

int VNContent::seen_endings(const QString& scene_id) {
    GameState* gs = state();
    if (!gs) return 0;
    const json::value v = gs->get_variable(QLatin1String(ENDINGS_SEEN_PREFIX) + scene_id);
    // Counts the stored elements as they are. mark_ending_seen adds no id twice, so for lists it
    // wrote this is the number of different endings.
    return v.is_array() ? int(v.get_array().size()) : 0;
}

void VNContent::mark_ending_seen(const QString& scene_id, const QString& ending_id) {
    GameState* gs = state();
    if (!gs) return;
    QString id = ending_id.trimmed();
    // The same substitute that ending_of uses, so a blank ending is stored under the id that
    // endings() lists for it.
    if (id.isEmpty()) id = QString::fromLatin1(DEFAULT_ENDING);
    const QString key = QLatin1String(ENDINGS_SEEN_PREFIX) + scene_id;
    const json::value stored = gs->get_variable(key);
    // Works on a copy, which is written back whole at the end. A stored value that is not an array
    // is replaced by a new list.
    json::array list = stored.is_array() ? stored.get_array() : json::array();
    const std::string wanted = rec::str(id);
    for (const json::value& v : list) {
        // An ending already in the list returns before set_variable, so seeing it again writes
        // nothing.
        if (v.is_string() && v.get_string() == wanted) return;
    }
    list.emplace_back(json::string(wanted));
    gs->set_variable(key, std::move(list));
}

// ---- stage state at a node ----

json::object VNContent::compute_stage_at(const json::object& scene, const QString& target_node,
                                         const QString& protagonist) {
    QString background;
    QString music;
    std::vector<VNLayer> layers;
    const json::object& nodes = rec::object(scene, "nodes");
    QString current = entry_node(scene);
    int steps = 0;
    // The step limit ends a walk whose next links form a loop that does not pass through the
    // target. Until then each pass applies its nodes again, so an add_char inside the loop adds
    // another layer every time.
    while (!current.isEmpty() && steps < STAGE_WALK_LIMIT) {
        const json::value* v = rec::find(nodes, rec::str(current));
        // A next that names no node ends the walk, and the stage built so far is returned.
        if (!v || !v->is_object()) break;
        ++steps;
        const json::object& node = v->get_object();
        const QString type = rec::text(node, "type");
        if (type == QLatin1String("bg")) {
            background = _bg_of(node);
        } else if (type == QLatin1String("add_char")) {
            // Layers stay in the order they were added, and adding a character twice keeps both
            // until a remove_char takes them away.
            layers.push_back(normalize_layer(node, protagonist));
        } else if (type == QLatin1String("remove_char")) {
            // Like the stage: every layer of the character leaves (all layers for "").
            const QString who = rec::text(node, "character_id");
            std::erase_if(layers, [&](const VNLayer& l) { return who.isEmpty() || l.character_id == who; });
        } else if (type == QLatin1String("music")) {
            // A music node without media stores "", which clears the track set earlier.
            music = rec::text(node, "media");
        }
        // Tested after the node's effect, so the target's own change is included. Option targets
        // are not followed: a target reachable only through a choice is not met, and the walk runs
        // on to the end of the next chain.
        if (!target_node.isEmpty() && current == target_node) break;
        current = rec::text(node, "next");
    }
    json::array layer_records;
    for (const VNLayer& l : layers) layer_records.emplace_back(l.to_record());
    json::object out;
    out["background"] = rec::str(background);
    out["music"] = rec::str(music);
    out["layers"] = std::move(layer_records);
    return out;
}
