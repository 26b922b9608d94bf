#pragma once

#include "ui/phone_theme_util.h"

#include <QHash>
#include <QString>

// The colours a chat bubble is drawn with, from the story's settings and the sender's
// character file: the player's colour, a per-character override, the character's own
// colours, or the black panels of a conversation held in person.
class BubbleColours {
public:
    static constexpr const char* PLAYER_BUBBLE_KEY = PhoneThemeUtil::PLAYER_BUBBLE_KEY;
    static constexpr const char* CHAR_BUBBLE_PREFIX = "settings:char_bubble_color:";
    static constexpr const char* PLAYER_DEFAULT = "#2673D9";

    // Empty texts leave the bubble's defaults.
    struct Set {
        QString text_color;
        QString bubble_color;
        QString bubble_text_color;
        QString avatar;
    };

    // The colours of a sender's bubbles as the settings are now.
    static Set of(const QString& sender, bool in_person);
    // The player's bubble colour (the setting, else the default).
    static QString player_colour();

    // The colours of a sender, looked up once while a history is rebuilt (it has thousands of
    // bubbles of two or three senders); with remember false, the settings as they are now.
    Set cached(const QString& sender, bool in_person, bool remember);
    // Colour settings may have changed: the next look-ups read them again.
    void clear() { _cache.clear(); }

private:
    QHash<QString, Set> _cache;
};
