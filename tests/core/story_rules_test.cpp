/*
 * Pins down the rules that StoryRules applies to story content: how condition texts are split and
 * compared, which node a dialogue starts at, and how clock times are read. Conditions get their
 * variables through a reader callback, which the tests build from a small table of JSON texts.
 * ConditionCache is held against the uncached evaluate_condition as the reference, so a change to
 * the condition rules has to keep both in step. Most tests are tables, where a new rule is a new
 * row.
 */
#include "core/story_rules.h"

#include <gtest/gtest.h>

#include <QHash>

namespace {

// Story variables for the condition table: key -> JSON text of the stored value.
StoryRules::VariableReader reader(const QHash<QString, QString>& vars) {
    // The lambda holds its own copy of the table, so a reader built from a temporary, as in
    // reader(c.vars) or reader({{"n", "40"}}), stays usable afterwards. A missing key gives
    // nullopt, which is not the same as a stored JSON null.
    return [vars](const QString& key) -> std::optional<json::value> {
        auto it = vars.find(key);
        if (it == vars.end()) return std::nullopt;
        // The table text is parsed as JSON, so a string needs its own quotes: 3 is a number, while
        // \"3\" is text.
        return rec::parse(rec::str(*it));
    };
}

// One row: the condition text, the variables it may read and the result it must give. A row with
// {} for vars tests undefined variables.
struct ConditionCase {
    const char* condition;
    QHash<QString, QString> vars;
    bool expected;
};

}  // namespace

TEST(StoryRulesCondition, OperatorsAndValueKinds) {
    // The last rows fix how a text is split. In "a<=b==c" the == wins although <= stands before
    // it, so the key is "a<=b" and the value "c". "a = 3" holds no operator at all and is looked
    // up whole as a bare key, which is why a variable named "a" does not make it true.
    const std::vector<ConditionCase> cases = {
        // empty and bare keys
        {"", {}, true},
        {"   ", {}, true},
        {"x", {}, false},
        {"x", {{"x", "\"Yes \""}}, true},
        {"x", {{"x", "\"TRUE\""}}, true},
        {"x", {{"x", "\"1\""}}, true},
        {"x", {{"x", "\"no\""}}, false},
        {"x", {{"x", "-1"}}, false},
        {"x", {{"x", "0.5"}}, true},
        {"x", {{"x", "true"}}, true},
        {"x", {{"x", "false"}}, false},
        {"x", {{"x", "null"}}, false},
        {"x", {{"x", "[1]"}}, false},
        // equality compares text forms
        {"x == 3", {{"x", "3"}}, true},
        {"x == 3.0", {{"x", "3"}}, true},
        {"x == 3", {{"x", "3.0"}}, true},
        {"x == 3.5", {{"x", "3.5"}}, true},
        {"x == 3.50", {{"x", "3.5"}}, true},
        {"x==3", {{"x", "3"}}, true},
        {"x == true", {{"x", "true"}}, true},
        {"x == 1", {{"x", "true"}}, false},
        {"x == Vivav", {{"x", "\"vivav\""}}, false},
        {"route == vivav", {{"route", "\"vivav\""}}, true},
        {"x == 3", {{"x", "\"3\""}}, true},
        {"x == 3", {}, false},
        {"x != 3", {}, true},
        {"x != 3", {{"x", "3"}}, false},
        {"x != 4", {{"x", "3"}}, true},
        // order comparisons read reals
        {"trust >= 3", {{"trust", "3"}}, true},
        {"trust >= 3", {{"trust", "2.9"}}, false},
        {"trust <= 3", {{"trust", "3"}}, true},
        {"trust > 2", {{"trust", "3"}}, true},
        {"trust < 2", {{"trust", "3"}}, false},
        {"lvl > 2", {{"lvl", "\"5\""}}, true},
        {"lvl > 2", {{"lvl", "\"abc\""}}, false},
        {"lvl > 2", {{"lvl", "\"7 levels\""}}, true},
        {"flag >= 1", {{"flag", "true"}}, true},
        {"flag > 0", {{"flag", "false"}}, false},
        {"x > abc", {{"x", "1"}}, true},  // a text value reads 0
        {"x > 1e1", {{"x", "11"}}, true},
        // undefined order comparisons are false, never a failure
        {"x > 0", {}, false},
        {"x < 10", {}, false},
        {"x > 0", {{"x", "[1,2]"}}, false},
        {"x < 1", {{"x", "{}"}}, false},
        // search order and splitting
        {"a<=b==c", {{"a<=b", "\"c\""}}, true},
        {"a = 3", {{"a = 3", "true"}}, true},
        {"a = 3", {{"a", "3"}}, false},
        {"x == ", {{"x", "\"\""}}, true},
        {" == 1", {{"", "1"}}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoryRules::evaluate_condition(QString::fromUtf8(c.condition), reader(c.vars)), c.expected)
            << "condition: '" << c.condition << "'";
    }
}

TEST(StoryRulesCondition, CachedAgreesWithUncached) {
    // Texts close to one another, read through one cache while the variables change under
    // it: the cache keeps how a text reads, never what it evaluated to.
    const std::vector<const char*> texts = {
        "", " ", "x", " x", "x ", "x == 3", "x==3", " x == 3 ", "x == 3.0", "x == 03", "x == +3", "x == 3e0",
        "x != 3", "x >= 3", "x > 3", "x >3", "x < 3", "x <= 3", "x > 2kg", "x > -", "x > .5", "x == ",
        "x == 1e999", "x == true", "x == Vivav", "x == vivav", "a<=b==c", "a = 3", " == 1", "x >= 3 == 1",
        "confianza ≥ 3", "confianza >= 3", "ñ == sí",
    };
    // Some keys are spelled like conditions, such as "a<=b" and "a = 3", so that texts with
    // unusual splits find a value in some states and none in others.
    const std::vector<QHash<QString, QString>> states = {
        {},
        {{"x", "3"}},
        {{"x", "\"3\""}, {"a<=b", "\"c\""}},
        {{"x", "4"}, {"a = 3", "true"}, {"", "1"}},
        {{"x", "\"vivav\""}, {"ñ", "\"sí\""}},
        {{"x", "true"}, {"confianza", "5"}, {"confianza ≥ 3", "\"yes\""}},
        {{"x", "\"\""}, {"x >= 3", "2"}},
        {{"x", "[3]"}},
        {{"x", "2.5"}},
    };
    ConditionCache cache;
    // The states change inside a round, so from the second state on the cache answers texts it has
    // already read under other variables. A stored result instead of a stored reading would then
    // differ from the uncached call.
    for (int round = 0; round < 2; ++round) {
        for (const auto& vars : states) {
            const StoryRules::VariableReader read = reader(vars);
            for (const char* text : texts) {
                const QString condition = QString::fromUtf8(text);
                EXPECT_EQ(cache.evaluate(condition, read), StoryRules::evaluate_condition(condition, read))
                    << "condition: '" << text << "' round " << round;
            }
        }
    }
    // One entry for each distinct text, with spaces counting as a difference: "x", " x" and "x "
    // are three. 33 texts over 9 states and 2 rounds make 594 evaluations but leave 33 entries.
    EXPECT_EQ(cache.size(), qsizetype(texts.size()));
}

TEST(StoryRulesCondition, CacheStaysWithinItsLimit) {
    // A story that builds its condition texts (one per value) must not grow the cache forever.
    ConditionCache cache(16);
    const StoryRules::VariableReader read = reader({{"n", "40"}});
    // With n at 40 the result turns from true to false between i = 40 and i = 41, so both outcomes
    // occur while the cache is being filled far past its 16 places.
    for (int i = 0; i < 100; ++i) {
        const QString condition = QStringLiteral("n >= %1").arg(i);
        EXPECT_EQ(cache.evaluate(condition, read), i <= 40) << condition.toStdString();
        // Checked after every evaluation, so the cache may not go over the limit even for a moment
        // and shrink later.
        EXPECT_LE(cache.size(), 16);
    }
    // Texts read before the cache started over still read the same.
    EXPECT_TRUE(cache.evaluate(QStringLiteral("n >= 3"), read));
    EXPECT_FALSE(cache.evaluate(QStringLiteral("n >= 99"), read));
}

TEST(StoryRulesCondition, NumberForms) {
    EXPECT_TRUE(StoryRules::is_decimal_number("3"));
    EXPECT_TRUE(StoryRules::is_decimal_number("-3.25"));
    EXPECT_TRUE(StoryRules::is_decimal_number("+.5"));
    EXPECT_TRUE(StoryRules::is_decimal_number("1e-3"));
    EXPECT_FALSE(StoryRules::is_decimal_number("3a"));
    EXPECT_FALSE(StoryRules::is_decimal_number(""));
    EXPECT_FALSE(StoryRules::is_decimal_number("."));
    EXPECT_DOUBLE_EQ(StoryRules::leading_number("  12.5kg"), 12.5);
    EXPECT_DOUBLE_EQ(StoryRules::leading_number("kg"), 0.0);
    EXPECT_EQ(StoryRules::number_text(3.0), "3");
    EXPECT_EQ(StoryRules::number_text(-0.25), "-0.25");
}

namespace {
// The entry rules depend on the order of the nodes, so the parsed object has to keep the order of
// the text.
json::object dialogue(const char* text) { return rec::parse_object(text); }
}  // namespace

TEST(StoryRulesEntry, EntryNodeRule) {
    struct Case {
        const char* file;
        const char* entry;
    };
    // A start_node that is not blank wins, then a node called "start", even one that others point
    // to. Numeric ids compare by value, so "2" beats an earlier "10". Otherwise the first node
    // that nothing points to is taken. Targets inside options, messages, true_next and false_next
    // count too: without the option's target, the row with c, d and e would give "d" instead of
    // "e".
    const std::vector<Case> cases = {
        {R"({"start_node":"zz","nodes":{"a":{}}})", "zz"},  // named even when missing
        {R"({"start_node":"  ","nodes":{"a":{}}})", "a"},
        {R"({"nodes":{}})", "start"},
        {R"({})", "start"},
        {R"({"nodes":{"a":{"next":"start"},"start":{}}})", "start"},
        {R"({"nodes":{"10":{},"2":{},"intro":{}}})", "2"},
        {R"({"nodes":{"intro":{"next":"a"},"a":{"next":"b"},"b":{}}})", "intro"},
        {R"({"nodes":{"b":{"next":"intro"},"intro":{},"x":{"next":"b"}}})", "x"},
        {R"({"nodes":{"a":{"next":"b"},"b":{"next":"a"}}})", "a"},  // all targeted: the first
        {R"({"nodes":{"c":{"type":"choice","options":[{"next":"d"}]},"d":{},"e":{"next":"c"}}})", "e"},
        {R"({"nodes":{"g":{"type":"group","messages":[{"next":"h"}]},"h":{},"k":{"next":"g"}}})", "k"},
        {R"({"nodes":{"q":{"type":"condition","true_next":"t","false_next":"f"},"t":{},"f":{},"p":{"next":"q"}}})", "p"},
        {R"({"nodes":{"x":{"next":null},"y":{"next":""}}})", "x"},
        {R"({"nodes":{"7":{},"-3":{},"+5":{}}})", "-3"},
        {R"({"nodes":{"5":{},"05":{}}})", "5"},  // equal values: the first in file order
        {R"({"nodes":{"1":{"next":2},"2":{},"3":{}}})", "1"},  // numeric references count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoryRules::entry_node(dialogue(c.file)), QString::fromUtf8(c.entry)) << c.file;
    }
}

TEST(StoryRulesTime, StampsAndJumps) {
    // Node time stamps and notification times read alike.
    const struct {
        const char* text;
        int minutes;
    } cases[] = {{"07:30", 450}, {" 7:05 ", 425}, {"9:30", 570}, {"7:5", 425}, {"14", 840}, {"0", 0},
                 {"23:59", 1439}, {"24:00", -1}, {"10:60", -1}, {"24", -1}, {"10:00:00", -1}, {"noon", -1},
                 {"", -1}, {"-1:00", -1}, {"9:3O", -1}, {"99999999999", -1}, {"99999999999:00", -1}};
    // Minutes count from midnight: "7:5" is 7 * 60 + 5 = 425 and a bare "14" is 14 * 60 = 840.
    // Whatever is out of range or unreadable gives -1, including hours too large for an int.
    for (const auto& c : cases) EXPECT_EQ(StoryRules::stamp_minutes(c.text), c.minutes) << c.text;
    // An end before the start means the next day, and part hours are dropped: 22:00 is minute 1320
    // and 07:30 is 450, so 450 + 1440 - 1320 = 570 minutes, or 9 hours. An unreadable time gives
    // -1.
    EXPECT_EQ(StoryRules::hours_between("22:00", "07:30"), 9);
    EXPECT_EQ(StoryRules::hours_between("22:00", "07"), 9);
    EXPECT_EQ(StoryRules::hours_between("22:00", "02:00"), 4);
    EXPECT_EQ(StoryRules::hours_between("08:00", "13:00"), 5);
    EXPECT_EQ(StoryRules::hours_between("08:00", "12:59"), 4);
    EXPECT_EQ(StoryRules::hours_between("08:00", "soon"), -1);
}
