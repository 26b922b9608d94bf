#pragma once

#include "platform/json_record.h"

#include <QString>

#include <functional>
#include <optional>

// The pure rules the dialogue runner shares with every content kind: conditions over the
// story variables, the runner's entry node of a dialogue graph, and the reading of node
// time stamps. No state; DialogueManager offers them under its own operation names.
class StoryRules {
public:
    // The stored value of a story variable, or nothing when the key was never written.
    using VariableReader = std::function<std::optional<json::value>(const QString& key)>;

    // Operators in the order they are searched for.
    static const QStringList& condition_ops();

    // A comparison ("trust >= 3", "route == vivav") or a bare key tested for truth
    // ("met_vivav"); an empty or blank text is true. Never fails: an order comparison on an
    // unset variable or on a list or record is false.
    static bool evaluate_condition(const QString& condition, const VariableReader& read);

    // Truth of a story variable: unset is false, a bool is itself, a number is true above 0,
    // anything else is true only for the texts "true", "1" and "yes" (trimmed, any case).
    static bool is_true(const std::optional<json::value>& value);

    // Whether the text has the form of a decimal number (sign, digits, fraction, exponent).
    static bool is_decimal_number(const QString& text);
    // The leading decimal number of a text, 0 when it has none.
    static double leading_number(const QString& text);
    // A number in its shortest text form: whole values without a fraction ("3" for 3.0).
    static QString number_text(double value);
    // The text form "==" and "!=" compare: text unchanged, bools "true"/"false", numbers
    // in their shortest form, lists and records as compact JSON.
    static QString comparable_text(const json::value& value);

    // The entry node the runner starts a dialogue graph at: a non-empty start_node; "start"
    // when there are no nodes or a node has that id; else the untargeted node with the
    // smallest whole-number id, else the first untargeted node, else the first node.
    static QString entry_node(const json::object& dialogue);
    // A node reference (next, true_next, ...) as text; "" for null, absent or other kinds.
    static QString node_ref(const json::object& node, std::string_view key);

    // Minutes of the day of a node time stamp: "H:MM"/"HH:MM" (hour 0-23, minute 0-59) or a
    // bare whole hour 0-23; -1 when unreadable.
    static int stamp_minutes(const QString& stamp);
    // Whole hours from one stamp to the next (across midnight), -1 when either is unreadable.
    static int hours_between(const QString& from, const QString& to);
};
