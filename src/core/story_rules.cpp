/*
 * Evaluates conditions on story variables, finds the node a dialogue graph starts at and does the
 * arithmetic on clock stamps. A condition text goes through parse_condition() into a key, an
 * operator and a wanted value; evaluate() then fetches the variable through the caller's reader
 * and compares texts for equality or doubles for order. ConditionCache keeps the parsed forms so
 * that a repeated text is not parsed again. entry_node() collects the ids that nodes lead to and
 * picks among those left over. Apart from the cache, the functions hold no state beyond constants
 * built on first use.
 */
#include "core/story_rules.h"

#include <QRegularExpression>

#include <cmath>
#include <list>
#include <unordered_set>

namespace {

// Anchored at both ends, so "-2.5e3", "5." and ".5" match but "3 apples" does not.
const QRegularExpression& number_form() {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    return re;
}

// The same number without the end anchor, so "12abc" yields "12" and "1e" yields "1", its
// unfinished exponent left out.
const QRegularExpression& leading_number_form() {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    return re;
}

const QRegularExpression& whole_number_form() {
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+$"));
    return re;
}

// Keeps signs and spaces away from toInt(), which would accept "+5" or " 5".
bool all_digits(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s) {
        if (c < QChar(u'0') || c > QChar(u'9')) return false;
    }
    return true;
}

// The real value an order comparison reads from a stored variable; nothing for kinds it
// cannot order (null, lists, records).
std::optional<double> order_value(const json::value& v) {
    switch (v.kind()) {
    case json::kind::int64: return double(v.get_int64());
    case json::kind::uint64: return double(v.get_uint64());
    case json::kind::double_: return v.get_double();
    case json::kind::bool_: return v.get_bool() ? 1.0 : 0.0;
    // Text without a leading number counts as 0 here, so a text variable can be ordered while
    // null, lists and records cannot.
    case json::kind::string: return StoryRules::leading_number(rec::qs(v.get_string()));
    default: return std::nullopt;
    }
}

// Node ids as UTF-8 (the keys of a dialogue's nodes read as they are).
using NodeIdSet = std::unordered_set<std::string_view>;

// Adds the node a reference names. A text with no space at either end is its own id; any
// other reference goes through node_ref (trimmed, numbers as text) into owned.
void collect_ref(const json::object& node, std::string_view key, NodeIdSet& out, std::list<std::string>& owned) {
    const json::value* v = rec::find(node, key);
    if (!v) return;
    if (v->is_string()) {
        const json::string& s = v->get_string();
        if (s.empty()) return;
        // A non-ASCII end takes the slower path, since it may belong to a Unicode space that
        // trimmed() removes.
        auto plain = [](char c) { return uchar(c) < 0x80 && !QChar::isSpace(uchar(c)); };
        if (plain(s.front()) && plain(s.back())) {
            out.insert(std::string_view(s.data(), s.size()));
            return;
        }
    }
    const QString ref = StoryRules::node_ref(node, key);
    if (!ref.isEmpty()) out.insert(owned.emplace_back(rec::str(ref)));
}

}  // namespace

// Two-character operators come first: were ">" tried before ">=", "trust >= 3" would split into
// "trust" and "= 3".
const QStringList& StoryRules::condition_ops() {
    static const QStringList ops = {QStringLiteral("=="), QStringLiteral("!="), QStringLiteral(">="),
                                    QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral("<")};
    return ops;
}

bool StoryRules::is_decimal_number(const QString& text) { return number_form().match(text).hasMatch(); }

double StoryRules::leading_number(const QString& text) {
    QString t = text;
    int start = 0;
    while (start < t.size() && t.at(start).isSpace()) ++start;
    const auto m = leading_number_form().match(t.mid(start));
    if (!m.hasMatch()) return 0.0;
    bool ok = false;
    const double d = m.captured(0).toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}

QString StoryRules::number_text(double value) {
    // The bound keeps the cast well inside qint64; infinities, NaN, fractions and larger values go
    // to format_real().
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15) {
        return QString::number(qint64(value));
    }
    return QString::fromStdString(rec::format_real(value));
}

QString StoryRules::comparable_text(const json::value& value) {
    switch (value.kind()) {
    case json::kind::string: return rec::qs(value.get_string());
    case json::kind::bool_: return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case json::kind::int64: return QString::number(value.get_int64());
    case json::kind::uint64: return QString::number(value.get_uint64());
    case json::kind::double_: return number_text(value.get_double());
    case json::kind::null: return {};
    default: return QString::fromStdString(rec::write_compact(value));
    }
}

bool StoryRules::is_true(const std::optional<json::value>& value) {
    if (!value) return false;
    switch (value->kind()) {
    case json::kind::bool_: return value->get_bool();
    case json::kind::int64: return value->get_int64() > 0;
    case json::kind::uint64: return value->get_uint64() > 0;
    case json::kind::double_: return value->get_double() > 0.0;
    default: break;
    }
    const QString t = rec::text_of(*value).trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes");
}

bool StoryRules::evaluate_condition(const QString& condition, const VariableReader& read) {
    return evaluate(parse_condition(condition), read);
}

StoryRules::ParsedCondition StoryRules::parse_condition(const QString& condition) {
    using Op = ParsedCondition::Op;
    // Runs parallel to condition_ops(): the same index must mean the same operator in both.
    static constexpr Op op_kinds[] = {Op::Equal, Op::NotEqual, Op::AtLeast, Op::AtMost, Op::Above, Op::Below};
    ParsedCondition parsed;
    const QString text = condition.trimmed();
    if (text.isEmpty()) return parsed;
    const QStringList& ops = condition_ops();
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const QString& op = ops.at(i);
        // The list order decides, not the position in the text: "a > b == c" splits at "==". For
        // "trust >= 3" the match is at 6, giving the key "trust" and the wanted text "3".
        const int at = text.indexOf(op);
        if (at < 0) continue;
        parsed.op = op_kinds[i];
        parsed.key = text.left(at).trimmed();
        const QString wanted = text.mid(at + op.size()).trimmed();
        const bool numeric = is_decimal_number(wanted);
        if (parsed.op == Op::Equal || parsed.op == Op::NotEqual) {
            // "score == 3.0" keeps "3" as its wanted text, which equals the form comparable_text()
            // gives a stored 3 or 3.0.
            parsed.wanted_text = numeric ? number_text(wanted.toDouble()) : wanted;
        } else {
            parsed.wanted = numeric ? wanted.toDouble() : leading_number(wanted);
        }
        return parsed;
    }
    parsed.op = Op::Truth;
    parsed.key = text;
    return parsed;
}

// Always is answered before the reader is called. An empty reader counts as an unset variable, for
// which "!=" is true while "==" and the order comparisons are false.
bool StoryRules::evaluate(const ParsedCondition& condition, const VariableReader& read) {
    using Op = ParsedCondition::Op;
    if (condition.op == Op::Always) return true;
    const std::optional<json::value> stored = read ? read(condition.key) : std::nullopt;
    switch (condition.op) {
    case Op::Truth: return is_true(stored);
    case Op::Equal:
    case Op::NotEqual: {
        const bool equal = stored && comparable_text(*stored) == condition.wanted_text;
        return condition.op == Op::Equal ? equal : !equal;
    }
    default: break;
    }
    if (!stored) return false;
    const std::optional<double> lhs = order_value(*stored);
    if (!lhs) return false;
    const double rhs = condition.wanted;
    switch (condition.op) {
    case Op::AtLeast: return *lhs >= rhs;
    case Op::AtMost: return *lhs <= rhs;
    case Op::Above: return *lhs > rhs;
    // Only Below can arrive here; the other operators have returned above.
    default: return *lhs < rhs;
    }
}

// The reference points into the hash, and a later miss may move or clear its entries. Clearing
// happens before the insert, so size() never exceeds the limit: with 4096 entries held, the next
// new text leaves just itself.
const StoryRules::ParsedCondition& ConditionCache::parsed(const QString& condition) {
    auto it = _entries.constFind(condition);
    if (it != _entries.constEnd()) return *it;
    if (_entries.size() >= _limit) _entries.clear();
    return *_entries.insert(condition, StoryRules::parse_condition(condition));
}

QString StoryRules::node_ref(const json::object& node, std::string_view key) {
    const json::value* v = rec::find(node, key);
    if (!v) return {};
    switch (v->kind()) {
    case json::kind::string: return rec::qs(v->get_string()).trimmed();
    case json::kind::int64: return QString::number(v->get_int64());
    case json::kind::uint64: return QString::number(v->get_uint64());
    // A reference written as 3.0 becomes "3" and so finds the node whose key is "3".
    case json::kind::double_: return number_text(v->get_double());
    default: return {};
    }
}

// An explicit start_node is returned without looking it up among the nodes, and a node named
// "start" wins even when others lead to it.
QString StoryRules::entry_node(const json::object& dialogue) {
    const QString explicit_start = node_ref(dialogue, "start_node");
    if (!explicit_start.isEmpty()) return explicit_start;
    const json::object& nodes = rec::object(dialogue, "nodes");
    if (nodes.empty()) return QStringLiteral("start");
    if (nodes.contains("start")) return QStringLiteral("start");

    // Read once per start of a dialogue, over every node: ids stay UTF-8 views into the file.
    NodeIdSet targeted;
    targeted.reserve(nodes.size());
    std::list<std::string> owned;
    for (const auto& kv : nodes) {
        if (!kv.value().is_object()) continue;
        const json::object& node = kv.value().get_object();
        collect_ref(node, "next", targeted, owned);
        collect_ref(node, "true_next", targeted, owned);
        collect_ref(node, "false_next", targeted, owned);
        for (const auto& o : rec::array(node, "options")) {
            if (o.is_object()) collect_ref(o.get_object(), "next", targeted, owned);
        }
        for (const auto& m : rec::array(node, "messages")) {
            if (m.is_object()) collect_ref(m.get_object(), "next", targeted, owned);
        }
    }

    QString first_free;
    QString best_number;
    long double best_value = 0;
    // Of the untargeted ids "10", "2" and "intro", "10" is first_free but "2" is returned, since
    // numbers compare by value. On a tie such as "2" and "02" the strict comparison keeps the
    // earlier one.
    for (const auto& kv : nodes) {
        const std::string_view key(kv.key().data(), kv.key().size());
        if (targeted.contains(key)) continue;
        const QString id = rec::qs(key);
        if (first_free.isEmpty()) first_free = id;
        // A whole number begins with a sign or a digit.
        if (key.empty() || !(key[0] == '+' || key[0] == '-' || (key[0] >= '0' && key[0] <= '9'))) continue;
        if (!whole_number_form().match(id).hasMatch()) continue;
        const long double value = id.toDouble();
        if (best_number.isEmpty() || value < best_value) {
            best_number = id;
            best_value = value;
        }
    }
    if (!best_number.isEmpty()) return best_number;
    if (!first_free.isEmpty()) return first_free;
    // Reached when no usable untargeted id remains, as in a graph that is one closed loop; nodes
    // is known not to be empty here.
    return rec::qs(nodes.begin()->key());
}

// "7" gives 420 and "07:45" gives 465, while "24:00" and an empty stamp give -1. Only the outer
// spaces are trimmed, so "7: 30" is unreadable.
int StoryRules::stamp_minutes(const QString& stamp) {
    const QString t = stamp.trimmed();
    const QStringList parts = t.split(QChar(u':'));
    // Digits only; a run too long for a number is unreadable rather than 0.
    auto number = [](const QString& digits) {
        bool ok = false;
        const int value = all_digits(digits) ? digits.toInt(&ok) : -1;
        return ok ? value : -1;
    };
    if (parts.size() == 1) {
        const int hour = number(t);
        return hour >= 0 && hour <= 23 ? hour * 60 : -1;
    }
    if (parts.size() != 2) return -1;
    const int hour = number(parts[0]);
    const int minute = number(parts[1]);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return -1;
    return hour * 60 + minute;
}

int StoryRules::hours_between(const QString& from, const QString& to) {
    const int a = stamp_minutes(from);
    const int b = stamp_minutes(to);
    if (a < 0 || b < 0) return -1;
    // From "23:30" to "01:15" the difference is 75 - 1410 = -1335; adding 1440 gives 105 minutes,
    // returned as 1 hour. Equal stamps give 0, not 24.
    int diff = b - a;
    if (diff < 0) diff += 24 * 60;
    return diff / 60;
}
