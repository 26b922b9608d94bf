#pragma once

#include "platform/json_record.h"

#include <QColor>
#include <QString>
#include <QStringList>

// One character sprite on the visual-novel stage, normalised from an `add_char` node.
// `x` is the sprite's centre line and `y` the line of its feet, both as fractions of the
// stage; `height` is a fraction of the stage height.
struct VNLayer {
    QString character_id;
    QString media;
    double x = 0.5;
    double y = 1.0;
    double height = 0.85;
    bool flip = false;

    json::object to_record() const;
    bool operator==(const VNLayer& other) const = default;
};

// Visual-novel scenes: loading and listing scene scripts, their titles, posters, entry node
// and endings, sprite layers, speaker names and colours, and the two story variables kept
// per scene (watched, endings seen). Stateless; a protagonist id of "" means the current one.
class VNContent {
public:
    static constexpr double DEFAULT_SPRITE_HEIGHT = 0.85;
    static constexpr double POSITION_LEFT = 0.24;
    static constexpr double POSITION_CENTER = 0.5;
    static constexpr double POSITION_RIGHT = 0.76;
    static constexpr double SPEAKER_DIM = 0.55;
    static constexpr double NARRATOR_DIM = 0.78;
    static constexpr double MIN_FEET_LINE = 0.3;
    static constexpr double MAX_FEET_LINE = 1.0;
    static constexpr int STAGE_WALK_LIMIT = 4096;
    static constexpr const char* WATCHED_PREFIX = "vn_watched:";
    static constexpr const char* ENDINGS_SEEN_PREFIX = "vn_endings_seen:";
    static constexpr const char* DEFAULT_ENDING = "default";
    static QColor default_name_color() { return QColor::fromRgbF(0.92f, 0.92f, 0.96f, 1.0f); }
    // The horizontal centre of a named position (trimmed, case-insensitive); centre otherwise.
    static double position_preset(const QString& pos);

    // The scene script of the id in the protagonist's vn/ folder; {} when there is none.
    static json::object load_vn(const QString& scene_id, const QString& protagonist = {});
    // Every scene of the protagonist that loads, sorted by id.
    static json::array list_vns(const QString& protagonist = {});

    static QString title(const json::object& scene);
    static QString poster_ref(const json::object& scene);
    // start_node when it names a node; else the first node no next / option next refers to;
    // else the first node; "" without nodes.
    static QString entry_node(const json::object& scene);
    // The ending ids of the scene's end nodes, each once, in node order.
    static QStringList endings(const json::object& scene);
    // An end node's ending id: ending_id (or ending when that key is absent), trimmed;
    // "default" when blank.
    static QString ending_of(const json::object& end_node);

    static VNLayer normalize_layer(const json::object& node, const QString& protagonist = {});
    static QString character_sprite_ref(const QString& character_id, const QString& explicit_ref = {},
                                        const QString& protagonist = {});
    // The background reference of a bg node.
    static QString _bg_of(const json::object& node);

    static QString speaker_name(const QString& speaker_id, const QString& protagonist = {});
    static QColor speaker_color(const QString& speaker_id, const QString& protagonist = {});
    // An id in title case: "old_man" -> "Old Man", "bigBoss2" -> "Big Boss 2".
    static QString title_case_id(const QString& id);

    static bool is_watched(const QString& scene_id);
    static void mark_watched(const QString& scene_id);
    static int seen_endings(const QString& scene_id);
    static QStringList seen_ending_ids(const QString& scene_id);
    static void mark_ending_seen(const QString& scene_id, const QString& ending_id);

    // What is on stage once the target node has played, following next from the entry:
    // {background, music, layers}. An empty target walks to the end of the next chain.
    static json::object compute_stage_at(const json::object& scene, const QString& target_node,
                                         const QString& protagonist = {});
};
