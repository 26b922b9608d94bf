#pragma once

#include "platform/json_record.h"

#include <QHash>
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

    // A condition text read once into what evaluating it needs: the operator found first,
    // the trimmed key, and the wanted value in the form the operator compares.
    struct ParsedCondition {
        enum class Op { Always, Truth, Equal, NotEqual, AtLeast, AtMost, Above, Below };
        Op op = Op::Always;
        QString key;          // the variable read (Truth: the whole trimmed text)
        QString wanted_text;  // Equal, NotEqual: numbers in their shortest form
        double wanted = 0.0;  // order comparisons
    };
    static ParsedCondition parse_condition(const QString& condition);
    // Exactly what evaluate_condition gives for the text the condition was read from.
    static bool evaluate(const ParsedCondition& condition, const VariableReader& read);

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

// Conditions read once per distinct text. Content holds a bounded set of condition texts,
// but nothing stops a story from building many: past the limit the cache starts over.
class ConditionCache {
public:
    explicit ConditionCache(qsizetype limit = 4096) : _limit(limit > 0 ? limit : 1) {}

    // The parsed form of the text; valid until the next call.
    const StoryRules::ParsedCondition& parsed(const QString& condition);
    bool evaluate(const QString& condition, const StoryRules::VariableReader& read) {
        return StoryRules::evaluate(parsed(condition), read);
    }
    qsizetype size() const { return _entries.size(); }

private:
    QHash<QString, StoryRules::ParsedCondition> _entries;
    qsizetype _limit;
};
