/*
 * Picks a bubble's colours and avatar from the first source that applies: the player's setting,
 * the in-person panel, a per-character override, then the character's file. of() reads them
 * afresh, and cached() keeps its answers per sender and mode. A field left empty means the bubble
 * uses its default.
 */
#include "apps/messaging/bubble_colours.h"

#include "core/content_loader.h"
#include "core/game_state.h"
#include "engine/engine.h"
#include "platform/color_util.h"

namespace {

QString var_text(GameState* state, const QString& key, const QString& fallback) {
    const QString v = state ? rec::text_of(state->get_variable(key)) : QString();
    return v.isEmpty() ? fallback : v;
}

}  // namespace

QString BubbleColours::player_colour() {
    return var_text(Engine::game_state(), QString::fromLatin1(PLAYER_BUBBLE_KEY), QString::fromLatin1(PLAYER_DEFAULT));
}

BubbleColours::Set BubbleColours::of(const QString& sender, bool in_person) {
    Set out;
    GameState* state = Engine::game_state();
    if (sender == QLatin1String("player")) {
        out.bubble_color = player_colour();
        out.text_color = QStringLiteral("#FFFFFF");
        return out;
    }
    if (sender.isEmpty()) return out;
    ContentLoader* loader = Engine::content_loader();
    const json::object character = loader ? loader->load_character(sender) : json::object();
    out.avatar = rec::text(character, "avatar");
    // Tested before the settings, so neither the colour switch nor an override changes an
    // in-person bubble.
    if (in_person) {
        out.text_color = rec::text(character, "text_color");
        out.bubble_text_color = out.text_color;
        out.bubble_color = QStringLiteral("#0A0A0A");
        return out;
    }
    const bool colours_on = state ? rec::truthy(state->get_variable(QStringLiteral("settings:bubble_colors"), true)) : true;
    if (!colours_on) return out;
    const QString override_text = var_text(state, QString::fromLatin1(CHAR_BUBBLE_PREFIX) + sender, QString());
    QColor parsed;
    // A text that is no colour falls through to the character's own colours; a valid one also
    // fixes the text to white.
    if (!override_text.isEmpty() && ColorUtil::try_parse(override_text, &parsed, false)) {
        out.bubble_color = override_text;
        out.bubble_text_color = QStringLiteral("#FFFFFF");
        return out;
    }
    out.bubble_color = rec::text(character, "bubble_color");
    out.bubble_text_color = rec::text(character, "bubble_text_color");
    return out;
}

BubbleColours::Set BubbleColours::cached(const QString& sender, bool in_person, bool remember) {
    // Drops the entries of every sender, and the fresh answer stays for later calls that remember.
    if (!remember) _cache.clear();
    // The ending keeps the two modes of one sender apart.
    const QString key = sender + (in_person ? QStringLiteral("\n1") : QStringLiteral("\n0"));
    auto found = _cache.constFind(key);
    if (found == _cache.constEnd()) found = _cache.insert(key, of(sender, in_person));
    return *found;
}
