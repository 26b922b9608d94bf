#pragma once

#include <QString>

// The game clock's text form: hours and minutes on a 24-hour clock, "H:MM" or "HH:MM".
class GameTime {
public:
    static constexpr const char* START = "08:00";
    static constexpr int NO_VALUE = -1;

    // The clock text in minutes of the day, or NO_VALUE when it has none: the text (trimmed)
    // must hold a colon; the hour is read from the part before the first colon and the
    // minutes from the part after it up to the next colon (see read_int); the hour must lie
    // in 0-23 and the minutes in 0-59. A bare hour such as "9" has no minute value.
    static int minute_value(const QString& text);

    // The integer in a text read from its decimal digits, skipping any other character:
    // reading stops at a full stop, a minus sign before the first digit makes it negative,
    // a text without digits reads 0.
    static qint64 read_int(QStringView text);
};
