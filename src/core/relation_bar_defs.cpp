/*
 * Stores relation bar definitions per namespace in story variables and works out which ones apply
 * to a character. Registering rewrites the stored list of a namespace, and reading it back depends
 * on the namespace: a stored global list takes the place of three built-in bars, while a
 * character's list is merged over the definitions from the character file. Definitions are matched
 * by the text of their id throughout.
 */
#include "core/relation_bar_defs.h"

#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/story_context.h"

#include <QSet>

#include <tuple>

void RelationBarDefs::register_def(GameState& gs, const QString& name_space, const json::object& def) {
    if (gs.current_protagonist_id.isEmpty()) return;
    const QString key = QStringLiteral("relation_bar_defs:") + name_space;
    // The list is edited as a local value and takes effect only through set_variable() below. A
    // stored value that is not a list counts as an empty one.
    json::value stored = gs.get_variable(key);
    json::array list = stored.is_array() ? std::move(stored.get_array()) : json::array();
    const json::value* id_value = rec::find(def, "id");
    const QString id = id_value ? rec::text_of(*id_value) : QString();
    bool replaced = false;
    for (auto& e : list) {
        if (!e.is_object()) continue;
        const json::value* other = rec::find(e.get_object(), "id");
        if ((other ? rec::text_of(*other) : QString()) == id) {
            // Replaced in place, so a bar that is registered again keeps its position.
            e = def;
            replaced = true;
            break;
        }
    }
    // A definition without an id is never appended, since nothing could find it again.
    if (!replaced && !id.isEmpty()) list.emplace_back(def);
    gs.set_variable(key, std::move(list));
    emit gs.state_changed({});
}

QString RelationBarDefs::title_case(const QString& key) {
    QString spaced;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const QChar c = key.at(i);
        if (c == u'_') {
            spaced += u' ';
            continue;
        }
        // Looks only at the previous character: in "maxHP2" a space goes in before H and before 2
        // but not between H and P, giving "max HP 2". After an underscore neither test holds, so
        // "love_2nd" becomes "love 2 nd".
        if (i > 0) {
            const QChar prev = key.at(i - 1);
            const bool lower_to_upper = prev.isLower() && c.isUpper();
            const bool letter_digit = (prev.isLetter() && c.isDigit()) || (prev.isDigit() && c.isLetter());
            if (lower_to_upper || letter_digit) spaced += u' ';
        }
        spaced += c;
    }
    QStringList words;
    // Skipping empty parts removes the gaps left by leading or doubled underscores. Lowering the
    // tail of each word is what turns "HP" into "Hp".
    for (const auto& w : spaced.split(u' ', Qt::SkipEmptyParts)) words << w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(u' ');
}

json::array RelationBarDefs::defs_for(const GameState& gs, const QString& character_id) {
    if (character_id.isEmpty() || character_id == QLatin1String("global")) {
        const json::value stored = gs.get_variable(QStringLiteral("relation_bar_defs:global"));
        // No merging here: once a single global definition such as "mood" is registered, it is the
        // only bar returned and the three built-in ones are gone.
        if (stored.is_array() && !stored.get_array().empty()) return stored.get_array();
        json::array defaults;
        const std::tuple<const char*, const char*, const char*> base[] = {
            {"love", "Love", "#e91e8c"}, {"trust", "Trust", "#4fc3f7"}, {"desire", "Desire", "#ab47bc"}};
        for (const auto& [id, label, color] : base) {
            defaults.emplace_back(json::object{{"id", id}, {"label", label}, {"color", color}, {"default", 0}});
        }
        return defaults;
    }

    json::array merged;
    // Without a loader the merge starts from an empty list, and only the registered definitions
    // are returned.
    if (ContentLoader* loader = StoryContext::content_loader()) {
        const json::object character = loader->load_character(character_id);
        const json::array& defs = rec::array(character, "relation_bar_defs");
        // The file's own definitions win outright; the relation defaults are turned into bars only
        // when there are none.
        if (!defs.empty()) {
            merged = defs;
        } else {
            // These keys of the relation defaults do not become bars.
            static const QSet<QString> skipped = {QStringLiteral("always_visible"), QStringLiteral("relation"),
                                                  QStringLiteral("desc"), QStringLiteral("image")};
            for (const auto& kv : rec::object(character, "relation_defaults")) {
                const QString id = rec::qs(kv.key());
                if (skipped.contains(id)) continue;
                merged.emplace_back(json::object{{"id", kv.key()},
                                                 {"label", rec::str(title_case(id))},
                                                 {"color", "#888888"},
                                                 {"default", kv.value()}});
            }
        }
    }
    const json::value stored = gs.get_variable(QStringLiteral("relation_bar_defs:") + character_id);
    if (!stored.is_array()) return merged;
    for (const auto& e : stored.get_array()) {
        if (!e.is_object()) continue;
        const json::value* idv = rec::find(e.get_object(), "id");
        const QString id = idv ? rec::text_of(*idv) : QString();
        if (id.isEmpty()) continue;
        // A stored definition takes the place of the file's one with the same id, and a new id
        // goes to the end: love and trust from the file with trust and fear registered give love,
        // the registered trust, fear.
        bool replaced = false;
        for (auto& m : merged) {
            if (!m.is_object()) continue;
            const json::value* mid = rec::find(m.get_object(), "id");
            if (mid && rec::text_of(*mid) == id) {
                m = e;
                replaced = true;
                break;
            }
        }
        if (!replaced) merged.push_back(e);
    }
    return merged;
}
