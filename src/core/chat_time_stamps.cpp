/*
 * Works out which clock text a chat row shows. Stamps are read as text, turned into minutes after
 * midnight by parse_clock for counting, and written back by format_clock in the style of the stamp
 * they were counted from. group_time_stamp holds the order of fallbacks for a group's messages,
 * and shown_clock and group_last_time_stamp choose an index and pass through it. No state is kept:
 * results depend on the node and arguments alone.
 */
#include "core/chat_time_stamps.h"

#include <QStringList>

namespace {

constexpr int DAY_MINUTES = 24 * 60;

// Writes *out only on success, so a caller's start value survives a failed parse.
bool whole_number(const QString& text, int* out) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok) *out = v;
    return ok;
}

// A stamp field as text; a number (a bare hour written without quotes) counts as its text.
QString stamp_of(const json::object& obj) {
    const json::value* v = rec::find(obj, "timestamp");
    // Other types, such as null or an object, count as no stamp.
    if (!v || !(v->is_string() || rec::is_number(*v))) return {};
    return rec::text_of(*v);
}

QString message_stamp(const json::array& messages, int index) {
    if (index < 0 || size_t(index) >= messages.size() || !messages[size_t(index)].is_object()) return {};
    return stamp_of(messages[size_t(index)].get_object());
}

}  // namespace

QString ChatTimeStamps::time_stamp_of(const json::object& record) { return stamp_of(record); }

// "9:05:30" gives 9 * 60 + 5 = 545, with the part after the minute ignored, and "7" gives 420. The
// output is written only on success and may be null when only validity matters.
bool ChatTimeStamps::parse_clock(const QString& raw, int* minutes) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return false;
    int hour = 0;
    int minute = 0;
    if (text.contains(QLatin1Char(':'))) {
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() < 2) return false;
        if (!whole_number(parts[0], &hour) || !whole_number(parts[1], &minute)) return false;
        if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
    } else {
        if (!whole_number(text, &hour) || hour < 0 || hour > 23) return false;
    }
    if (minutes) *minutes = hour * 60 + minute;
    return true;
}

bool ChatTimeStamps::is_padded(const QString& raw) {
    const QString text = raw.trimmed();
    const int colon = text.indexOf(QLatin1Char(':'));
    // "09:05" has its colon at 2 and "9:05" at 1; a bare hour has none (-1) and counts as
    // unpadded.
    return colon >= 2;
}

QString ChatTimeStamps::format_clock(int minutes, bool padded) {
    // C++ keeps the sign of the dividend in %, so a day is added and the remainder taken again:
    // -10 becomes 1430, shown as 23:50.
    const int m = ((minutes % DAY_MINUTES) + DAY_MINUTES) % DAY_MINUTES;
    const int hour = m / 60;
    const int minute = m % 60;
    return padded ? QString::asprintf("%02d:%02d", hour, minute) : QString::asprintf("%d:%02d", hour, minute);
}

QString ChatTimeStamps::group_time_stamp(const json::object& node, int index, const QString& previous) {
    const QString node_stamp = stamp_of(node);
    const json::array& messages = rec::array(node, "messages");
    if (index < 0 || size_t(index) >= messages.size()) return node_stamp;

    const QString own = message_stamp(messages, index);
    // A message's own stamp is returned as written, without being checked as a clock, and beats
    // autostep.
    if (!own.isEmpty()) return own;

    if (rec::flag(node, "timestamp_autostep", false)) {
        // A step of zero or less is raised to 1, so later messages never share or run behind an
        // earlier one's counted time until midnight wraps.
        const int step = std::max<int>(1, int(rec::integer(node, "timestamp_step_min", 1)));
        int base = 0;
        int base_index = -1;
        QString base_text;
        if (parse_clock(node_stamp, &base)) {
            // The node's stamp belongs to message 0; failing that, the first message with a
            // readable clock becomes the base at its own index.
            base_index = 0;
            base_text = node_stamp;
        } else {
            for (int i = 0; i < int(messages.size()); ++i) {
                const QString stamp = message_stamp(messages, i);
                if (parse_clock(stamp, &base)) {
                    base_index = i;
                    base_text = stamp;
                    break;
                }
            }
        }
        // Messages before the base count backwards: with base "10:00" at index 2 and step 5, index
        // 0 gets 600 - 10 = 590, shown as "09:50".
        if (base_index >= 0) return format_clock(base + (index - base_index) * step, is_padded(base_text));
    }

    // Reached without autostep, or when no stamp could be read as a clock; from here stamps are
    // passed on as plain text.
    if (!node_stamp.isEmpty()) return node_stamp;
    for (int i = 0; i < int(messages.size()); ++i) {
        const QString stamp = message_stamp(messages, i);
        if (!stamp.isEmpty()) return stamp;
    }
    return previous;
}

QString ChatTimeStamps::group_last_time_stamp(const json::object& node) {
    const json::array& messages = rec::array(node, "messages");
    if (messages.empty()) return stamp_of(node);
    return group_time_stamp(node, int(messages.size()) - 1, QString());
}

QString ChatTimeStamps::shown_clock(const json::object& node, int group_index) {
    const json::value* t = rec::find(node, "type");
    // A missing or null type means an ordinary message.
    const QString type = (!t || t->is_null()) ? QStringLiteral("message") : rec::text_of(*t);
    if (type == QLatin1String("message") || type == QLatin1String("missed_call")) return stamp_of(node);
    if (type != QLatin1String("group")) return {};
    const int count = int(rec::array(node, "messages").size());
    if (count == 0) return stamp_of(node);
    const int index = (group_index < 0 || group_index >= count) ? count - 1 : group_index;
    // No previous stamp is passed, so a group without any stamp yields "" and shows no time.
    return group_time_stamp(node, index, QString());
}
