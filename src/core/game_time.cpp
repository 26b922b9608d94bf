/*
 * Turns clock text into minutes of the day by reading the hour and minute parts as integers and
 * checking their ranges.
 */
#include "core/game_time.h"

qint64 GameTime::read_int(QStringView text) {
    qint64 value = 0;
    bool negative = false;
    bool any_digit = false;
    // The limit of 2^58 leaves room for one more digit: ten times it is about 2.9e18, below the
    // qint64 maximum of about 9.2e18.
    for (const QChar c : text) {
        if (c == u'.') break;
        if (c >= u'0' && c <= u'9') {
            any_digit = true;
            // Saturate instead of overflowing on absurdly long digit runs.
            if (value < (qint64(1) << 58)) value = value * 10 + (c.unicode() - u'0');
        } else if (c == u'-' && !any_digit) {
            negative = true;
        }
    }
    return negative ? -value : value;
}

int GameTime::minute_value(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(u':');
    if (colon < 0) return NO_VALUE;
    const QStringView view(t);
    const qint64 hour = read_int(view.left(colon));
    QStringView rest = view.mid(colon + 1);
    const qsizetype next = rest.indexOf(u':');
    if (next >= 0) rest = rest.left(next);
    const qint64 minute = read_int(rest);
    // "7:05:30" gives 7 * 60 + 5 = 425, and ":30" gives 30 because an empty part reads 0.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return NO_VALUE;
    return int(hour * 60 + minute);
}
