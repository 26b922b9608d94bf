#pragma once

#include "platform/json_record.h"

#include <QString>

// Time stamps of chat rows. A group node's messages take their own `timestamp`, or count on
// from a base clock by `timestamp_step_min` minutes when `timestamp_autostep` is set, or
// share the node's (or the first message's) stamp, or the stamp shown before the group.
// The runner moves the game clock to the stamps it shows, so the clock and the rows agree.
class ChatTimeStamps {
public:
    // The clock a node shows once it is shown, "" when it shows none: a message's or missed
    // call's `timestamp`; for a group, the stamp of message `group_index` (its last message
    // when negative or out of range). Other nodes show no time.
    static QString shown_clock(const json::object& node, int group_index = -1);

    // The stamp of message `index` of a group node; `previous` is the stamp shown before it.
    static QString group_time_stamp(const json::object& node, int index, const QString& previous = {});
    // The stamp of the group's last message computed with no previous stamp; the node's own
    // `timestamp` when it has no messages.
    static QString group_last_time_stamp(const json::object& node);

    // A record's `timestamp` as text (trimmed; a number counts as its text); "" when absent.
    static QString time_stamp_of(const json::object& record);

    // A clock text as minutes after midnight: "h:mm" (or more parts after the minute) with
    // hour 0-23 and minute 0-59, or a bare hour 0-23. False when it is no clock.
    static bool parse_clock(const QString& text, int* minutes);
    // Whether a clock text writes its hour with two digits ("09:05").
    static bool is_padded(const QString& text);
    // Minutes taken modulo a day, as "%02d:%02d" (padded) or "%d:%02d".
    static QString format_clock(int minutes, bool padded);
};
