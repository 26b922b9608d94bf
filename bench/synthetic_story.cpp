/*
 * Generates a benchmark story piece by piece and writes it as JSON under a packaged and a per-user
 * root. Generator first fills the lists of variable keys and characters, and the dialogues then
 * draw from those lists, so that order must stay. Its random choices come from one seeded engine,
 * which makes a story repeatable for the same options and build but also means that one extra draw
 * changes what follows it. The returned SyntheticStory collects the roots, ids and totals along
 * the way.
 */
#include "synthetic_story.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <random>

namespace {

// The two word lists are parallel: one index gives a Spanish word and its English counterpart, so
// entry 3 is "café" and "coffee". Add or remove words in both at the same position, because
// kWordCount is taken from this list alone and bounds the index into both.
const char* const kWords[] = {
    "hola",   "mañana", "noche",   "café",    "ciudad", "vecina", "mensaje", "foto",    "correo", "secreto",
    "puerta", "llave",  "tejado",  "lluvia",  "tren",   "último", "nunca",   "siempre", "quizá",  "después",
    "perdón", "gracias", "espera", "ahora",   "mira",   "escucha", "verdad", "mentira", "viaje",  "estación",
};
const char* const kEnglish[] = {
    "hello", "tomorrow", "night", "coffee", "city",   "neighbour", "message", "photo",  "mail",  "secret",
    "door",  "key",      "roof",  "rain",   "train",  "last",      "never",   "always", "maybe", "later",
    "sorry", "thanks",   "wait",  "now",    "look",   "listen",    "truth",   "lie",    "trip",  "station",
};
constexpr int kWordCount = int(std::size(kWords));

// Story-variable keys: flags, counters, route texts and relation bars.
QString variable_key(int i) {
    // The remainder by 4 picks the kind, and synthetic_variables() switches on the same remainder
    // to give a value that suits the key. For i = 27 the remainder is 3 and 27 % 24 is 3, which
    // gives "relation:char003:bar_27".
    switch (i % 4) {
    case 0: return QStringLiteral("flag_%1").arg(i);
    case 1: return QStringLiteral("trust_%1").arg(i);
    case 2: return QStringLiteral("route_%1").arg(i);
    default: return QStringLiteral("relation:char%1:bar_%2").arg(i % 24, 3, 10, QChar(u'0')).arg(i);
    }
}

class Generator {
public:
    Generator(const SyntheticStoryOptions& o, SyntheticStory& story) : _o(o), _story(story), _rng(o.seed) {}

    void run() {
        for (int i = 0; i < _o.variables; ++i) _story.variable_keys << variable_key(i);
        for (int c = 0; c < _o.characters; ++c) {
            const QString id = QStringLiteral("char%1").arg(c, 3, 10, QChar(u'0'));
            _story.characters << id;
            write(_story.packaged_root, QStringLiteral("data/free/characters/") + id + ".json", character(id));
        }
        json::object protagonists;
        for (int p = 0; p < _o.protagonists; ++p) {
            const QString pov = QStringLiteral("pov%1").arg(p);
            _story.protagonists << pov;
            protagonists[rec::str(pov)] = json::object{{"display_name", rec::str(pov.toUpper())}};
            for (int d = 0; d < _o.dialogues_per_protagonist; ++d) dialogue(pov, d);
        }
        write(_story.packaged_root, "data/free/config/protagonists.json",
              json::object{{"protagonists", protagonists}, {"default_protagonist", rec::str(_story.protagonists.value(0))}});
        write(_story.packaged_root, "data/free/config/languages.json",
              json::object{{"languages", json::array{json::object{{"code", "es"}, {"name", "Español"}, {"source", true}},
                                                      json::object{{"code", "en"}, {"name", "English"}}}}});
        write(_story.packaged_root, "data/translations/es.json", json::object{{"app.messaging", "Mensajes"}});
        write(_story.packaged_root, "data/translations/en.json", json::object{{"app.messaging", "Messages"}});
        // synthetic_variables() runs its own engine from the same seed, so this file takes no
        // draws from _rng.
        write(_story.packaged_root, "data/free/config/synthetic_variables.json",
              json::object{{"variables", synthetic_variables(_o.variables, _o.seed)}});
    }

private:
    // Gives a number from 0 to n - 1. n must be at least 1, so var() needs a filled key list.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rng); }

    // A sentence of 6 to 18 words, in Spanish or in the matching English words.
    std::pair<std::string, std::string> sentence() {
        std::string es, en;
        const int n = 6 + pick(13);
        for (int i = 0; i < n; ++i) {
            const int w = pick(kWordCount);
            if (i) {
                es += ' ';
                en += ' ';
            }
            es += kWords[w];
            en += kEnglish[w];
        }
        es[0] = char(std::toupper(es[0]));
        en[0] = char(std::toupper(en[0]));
        es += pick(3) ? "." : "?";
        en += es.back();
        return {es, en};
    }

    json::string var() { return json::string(rec::str(_story.variable_keys[pick(int(_story.variable_keys.size()))])); }

    // Gives none, one or two effects. The key may be of any kind, so a route or relation variable
    // can also be set to true or to a number from 0 to 9.
    json::array effects() {
        json::array out;
        const int n = pick(3);
        for (int i = 0; i < n; ++i) {
            out.push_back(json::object{{"action", "set_flag"}, {"key", var()}, {"value", pick(2) ? json::value(true) : json::value(pick(10))}});
        }
        return out;
    }

    // One condition in three is a bare key; the others compare a key with a number from 0 to 9, as
    // in "trust_5 >= 3".
    std::string condition() {
        static const char* const ops[] = {"==", "!=", ">=", "<=", ">", "<"};
        if (pick(3) == 0) return std::string(var());
        return std::string(var()) + " " + ops[pick(6)] + " " + std::to_string(pick(10));
    }

    json::object character(const QString& id) {
        return json::object{
            {"display_name", rec::str(id.toUpper())},
            {"avatar", rec::str("asset:avatar_" + id)},
            {"bubble_color", "#2f6fde"},
            {"bubble_text_color", "#ffffff"},
            {"relation_defaults", json::object{{"relation", "Conocido"}, {"trust", 1}, {"affinity", 0}}},
        };
    }

    // Builds one dialogue as a chain n0, n1 and so on, where links lead only to later nodes. A
    // path therefore moves forward until it stops at the last node, the only one of type "end". At
    // least one character must exist, as the index wraps round their number.
    void dialogue(const QString& pov, int index) {
        const QString stem = QStringLiteral("chat_%1").arg(index, 4, 10, QChar(u'0'));
        const QString character = _story.characters[index % _story.characters.size()];
        const int n = _o.nodes_per_dialogue;
        auto node_id = [](int i) { return std::string("n") + std::to_string(i); };
        json::object nodes, en_nodes;
        for (int i = 0; i < n; ++i) {
            const std::string next = i + 1 < n ? node_id(i + 1) : std::string();
            // The jump lands one to five nodes ahead and is held at the last node: with 300 nodes,
            // i = 297 and a pick of 4 give 302, which becomes n299.
            const std::string jump = node_id(std::min(n - 1, i + 1 + pick(5)));
            json::object node, en;
            auto [es_text, en_text] = sentence();
            // The last node is forced to be the end. The others draw 0 to 19, so of twenty nodes
            // about nine are messages, three groups, three choices, two conditions, and one each
            // status, narration and action.
            const int kind = i + 1 == n ? -1 : pick(20);
            if (kind < 0) {
                node = {{"type", "end"}, {"effects", effects()}};
            } else if (kind < 9) {
                // Hours run from 8 to 21 and minutes from 10 to 59, so the minutes have two digits
                // without padding; i = 30 gives "10:40".
                node = {{"type", "message"}, {"sender", pick(3) ? rec::str(character) : "player"}, {"text", es_text},
                        {"timestamp", std::to_string(8 + i % 14) + ":" + std::to_string(10 + i % 50)},
                        {"typing_indicator", pick(2) == 1}, {"delay", pick(4) * 0.5}, {"effects", effects()}, {"next", next}};
                en = {{"text", en_text}};
            } else if (kind < 12) {
                json::array messages, en_messages;
                for (int m = 0, count = 2 + pick(4); m < count; ++m) {
                    auto [es_m, en_m] = sentence();
                    messages.push_back(json::object{{"sender", rec::str(character)}, {"text", es_m}, {"typing_indicator", true}});
                    // The English entries carry no id, so their position in the list ties them to
                    // the Spanish message.
                    en_messages.push_back(json::object{{"text", en_m}});
                }
                node = {{"type", "group"}, {"messages", messages}, {"delay_between", 1.5}, {"next", next}};
                en = {{"messages", en_messages}};
            } else if (kind < 15) {
                json::array options, en_options;
                for (int k = 0, count = 2 + pick(2); k < count; ++k) {
                    auto [es_o, en_o] = sentence();
                    // The first option goes on to the next node and the others share the jump
                    // target. Each option may get a condition, so fallback_next below names the
                    // next node without one.
                    json::object option{{"text", es_o}, {"next", k == 0 ? next : jump}, {"effects", effects()}};
                    if (pick(3) == 0) option["condition"] = condition();
                    options.push_back(std::move(option));
                    en_options.push_back(json::object{{"text", en_o}});
                }
                node = {{"type", "choice"}, {"options", options}, {"fallback_next", next}};
                en = {{"options", en_options}};
            } else if (kind < 17) {
                node = {{"type", "condition"}, {"condition", condition()}, {"true_next", next}, {"false_next", jump}};
            } else if (kind < 18) {
                node = {{"type", "status"}, {"character_id", rec::str(character)}, {"relation", "Amistad"}, {"text", es_text},
                        {"bars", json::object{{"trust", pick(10)}, {"affinity", pick(10)}}}, {"next", next}};
                en = {{"relation", "Friendship"}, {"text", en_text}};
            } else if (kind < 19) {
                node = {{"type", "narration"}, {"text", es_text}, {"delay", 2.5}, {"next", next}};
                en = {{"text", en_text}};
            } else {
                node = {{"type", "action"}, {"effects", effects()}, {"next", next}};
            }
            if (i % 25 == 0) node["checkpoint"] = true;
            nodes[node_id(i)] = std::move(node);
            // End, condition and action nodes leave en empty and so have no entry in the variant.
            if (!en.empty()) en_nodes[node_id(i)] = std::move(en);
        }
        json::object file{{"id", rec::str(stem)},
                          {"start_node", "n0"},
                          {"meta", json::object{{"title", rec::str(character.toUpper())}, {"character", rec::str(character)},
                                                {"priority", 1 + index % 9}, {"time", "08:00"}}},
                          {"nodes", std::move(nodes)}};
        json::object variant{{"meta", json::object{{"title", rec::str(character.toUpper())}}}, {"nodes", std::move(en_nodes)}};

        const QString chats = QStringLiteral("data/free/povs/") + pov + QStringLiteral("/chats/");
        write(_story.packaged_root, chats + stem + ".json", file);
        const bool has_variant = _o.without_variant_every <= 0 || index % _o.without_variant_every != 0;
        if (has_variant) write(_story.packaged_root, chats + stem + "_en.json", variant);
        // With a setting of 10 the copies fall on dialogues 3, 13, 23 and so on; a setting of 3 or
        // less never gives the remainder 3. The packaged file is already written, so the new title
        // appears only in the user's copy.
        if (_o.override_every > 0 && index % _o.override_every == 3) {
            file["meta"].as_object()["title"] = "Override";
            write(_story.user_root, chats + stem + ".json", file);
        }
        // A variant is copied only where the packaged one exists: with the defaults dialogues 5
        // and 18 get a copy, but 70 does not, as it is a multiple of 7.
        if (has_variant && _o.variant_override_every > 0 && index % _o.variant_override_every == 5) {
            write(_story.user_root, chats + stem + "_en.json", variant);
        }
        _story.dialogues[pov] << QStringLiteral("chats/") + stem;
    }

    // Creates missing folders and replaces an older file of the same name. A file that cannot be
    // opened is skipped and left out of the totals.
    void write(const QString& root, const QString& relative, const json::object& record) {
        const QString path = root + QChar(u'/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        const std::string text = rec::write(record);
        file.write(text.data(), qint64(text.size()));
        ++_story.files;
        _story.bytes += qint64(text.size());
    }

    // The options and the story are held by reference, so both must outlive the generator.
    const SyntheticStoryOptions& _o;
    SyntheticStory& _story;
    std::mt19937 _rng;
};

}  // namespace

SyntheticStory write_synthetic_story(const QString& folder, const SyntheticStoryOptions& options) {
    SyntheticStory story;
    story.packaged_root = QDir::cleanPath(folder + QStringLiteral("/packaged"));
    story.user_root = QDir::cleanPath(folder + QStringLiteral("/user"));
    QDir().mkpath(story.packaged_root + QStringLiteral("/data"));
    QDir().mkpath(story.user_root);
    Generator(options, story).run();
    return story;
}

// Each case makes one draw, so a shorter map holds the same values as the start of a longer one
// with the same seed.
json::object synthetic_variables(int count, unsigned seed) {
    std::mt19937 rng(seed);
    json::object out;
    // count must not be negative, because size_t would turn it into a huge number.
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::string key = rec::str(variable_key(i));
        switch (i % 4) {
        case 0: out[key] = bool(rng() & 1); break;
        case 1: out[key] = double(rng() % 10); break;
        case 2: out[key] = (rng() & 1) ? "vivav" : "zozeda"; break;
        default: out[key] = json::array{double(rng() % 100), "nota"}; break;
        }
    }
    return out;
}
