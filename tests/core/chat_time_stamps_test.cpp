/*
 * Checks how clock texts are given to the messages of a chat group. A message's own stamp comes
 * first; without one, autostep counts minutes from a base clock, and otherwise the group shares a
 * stamp or takes the previous one. Parsing, padding and formatting of clocks are tested on their
 * own below, since the stepping relies on them to wrap at midnight and to keep the writing style
 * of the base.
 */
#include "core/chat_time_stamps.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

json::object node(const char* json) { return rec::parse_object(json); }

// Asks for one stamp per array entry, records or not, so that positions match those the step
// counts with.
QStringList stamps(const json::object& group, const QString& previous = {}) {
    QStringList out;
    const int n = int(rec::array(group, "messages").size());
    for (int i = 0; i < n; ++i) out << ChatTimeStamps::group_time_stamp(group, i, previous);
    return out;
}

}  // namespace

TEST(ChatTimeStamps, GroupStampTable) {
    struct Case {
        const char* name;
        const char* json;
        QStringList expected;
        // Rows that leave this out get an empty text, meaning there is no earlier stamp to fall
        // back on.
        QString previous;
    };
    // The base is the node's clock at position 0, or the first message clock at its own position.
    // With "10:00" on message 2, message 0 is two steps earlier, 09:58. An own stamp does not move
    // the base: after "12:34" the next message still gets 10:02. Padding follows the base, so 7:30
    // counts back to 7:29 and not 07:29.
    const Case cases[] = {
        {"autostep across midnight",
         R"({"timestamp": "23:58", "timestamp_autostep": true, "messages": [{}, {}, {}, {}]})",
         {"23:58", "23:59", "00:00", "00:01"}},
        {"unpadded base keeps its style", R"({"timestamp": "9:05", "timestamp_autostep": true, "timestamp_step_min": 10, "messages": [{}, {}, {}]})",
         {"9:05", "9:15", "9:25"}},
        {"padded base", R"({"timestamp": "09:05", "timestamp_autostep": true, "timestamp_step_min": 10, "messages": [{}, {}]})",
         {"09:05", "09:15"}},
        {"base found on a later message",
         R"({"timestamp_autostep": true, "messages": [{}, {}, {"timestamp": "10:00"}]})",
         {"09:58", "09:59", "10:00"}},
        {"base on message 1 counts back", R"({"timestamp_autostep": true, "messages": [{}, {"timestamp": "7:30"}]})",
         {"7:29", "7:30"}},
        {"counting back past midnight", R"({"timestamp_autostep": true, "messages": [{}, {"timestamp": "0:00"}]})",
         {"23:59", "0:00"}},
        {"own stamp wins over the step",
         R"({"timestamp": "10:00", "timestamp_autostep": true, "messages": [{}, {"timestamp": "12:34"}, {}]})",
         {"10:00", "12:34", "10:02"}},
        {"bare hour", R"({"timestamp": 8, "timestamp_autostep": true, "messages": [{}, {}]})", {"8:00", "8:01"}},
        {"bare hour as text", R"({"timestamp": "8", "timestamp_autostep": true, "messages": [{}, {}]})", {"8:00", "8:01"}},
        {"step below one is one", R"({"timestamp": "10:00", "timestamp_autostep": true, "timestamp_step_min": 0, "messages": [{}, {}]})",
         {"10:00", "10:01"}},
        {"no autostep shares the node stamp", R"({"timestamp": "11:11", "messages": [{}, {"timestamp": "11:20"}, {}]})",
         {"11:11", "11:20", "11:11"}},
        {"no node stamp takes the first message stamp", R"({"messages": [{}, {"timestamp": "11:20"}, {}]})",
         {"11:20", "11:20", "11:20"}},
        {"nothing stamped takes the previous one", R"({"messages": [{}, {}]})", {"07:00", "07:00"}, "07:00"},
        {"autostep without any clock falls back", R"({"timestamp": "ayer", "timestamp_autostep": true, "messages": [{}, {}]})",
         {"ayer", "ayer"}},
        {"entries that are not records still count",
         R"({"timestamp": "10:00", "timestamp_autostep": true, "messages": ["x", {}, 3]})", {"10:00", "10:01", "10:02"}},
    };
    for (const Case& c : cases) EXPECT_EQ(stamps(node(c.json), c.previous), c.expected) << c.name;
}

TEST(ChatTimeStamps, OutOfRangeAndLastStamp) {
    const json::object group = node(R"({"timestamp": "23:58", "timestamp_autostep": true, "messages": [{}, {}, {}]})");
    // An index outside the messages gives the node's stamp without any stepping.
    EXPECT_EQ(ChatTimeStamps::group_time_stamp(group, 7, "x"), QStringLiteral("23:58"));
    EXPECT_EQ(ChatTimeStamps::group_time_stamp(group, -1, "x"), QStringLiteral("23:58"));
    // Position 2 is two minutes after 23:58, which wraps to 00:00.
    EXPECT_EQ(ChatTimeStamps::group_last_time_stamp(group), QStringLiteral("00:00"));
    EXPECT_EQ(ChatTimeStamps::group_last_time_stamp(node(R"({"timestamp": "5:00", "messages": []})")), QStringLiteral("5:00"));
    EXPECT_EQ(ChatTimeStamps::group_last_time_stamp(node(R"({"messages": [{}]})")), QString());
}

TEST(ChatTimeStamps, ClockParsing) {
    struct Case {
        const char* text;
        int minutes;  // -1: no clock
        // Judged from the text alone, as two characters before a colon, so even "ab:cd" counts as
        // padded although it is no clock.
        bool padded;
    };
    // Minutes run from midnight: 9 * 60 + 5 = 545. A bare hour is accepted up to 23, and seconds
    // are ignored, so 10:30:15 gives 630.
    const Case cases[] = {
        {"9:05", 545, false}, {"09:05", 545, true}, {" 23:59 ", 1439, true}, {"0:00", 0, false},
        {"24:00", -1, true},  {"12:60", -1, true},  {"7", 420, false},       {"24", -1, false},
        {"10:30:15", 630, true}, {"10:", -1, true}, {"ab:cd", -1, true},    {"", -1, false},
    };
    for (const Case& c : cases) {
        int m = -1;
        const bool ok = ChatTimeStamps::parse_clock(QString::fromLatin1(c.text), &m);
        EXPECT_EQ(ok ? m : -1, c.minutes) << c.text;
        EXPECT_EQ(ChatTimeStamps::is_padded(QString::fromLatin1(c.text)), c.padded) << c.text;
    }
    EXPECT_EQ(ChatTimeStamps::format_clock(-1, true), QStringLiteral("23:59"));
    EXPECT_EQ(ChatTimeStamps::format_clock(24 * 60 + 61, false), QStringLiteral("1:01"));
    // A remainder in C++ keeps the sign: -4350 minutes leave -30, and one day has to be added to
    // reach 23:30. Adding a single day without the remainder would not be enough here.
    EXPECT_EQ(ChatTimeStamps::format_clock(-3 * 24 * 60 - 30, true), QStringLiteral("23:30"));
}
