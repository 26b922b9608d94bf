#pragma once

#include <boost/json.hpp>

#include <QString>
#include <QStringList>

#include <limits>
#include <string>
#include <string_view>

namespace json = boost::json;

// Readers and writers of content and save records. Records are Boost.JSON values as parsed,
// with their key order kept. Every reader takes a fallback and never throws.
namespace rec {

// Conversions between Qt text and JSON text.
QString qs(std::string_view s);
inline QString qs(const json::string& s) { return qs(std::string_view(s.data(), s.size())); }
inline QString qs(json::string_view s) { return qs(std::string_view(s.data(), s.size())); }
inline QString qs(const std::string& s) { return qs(std::string_view(s)); }
std::string str(const QString& s);
inline json::string_view key(const std::string& s) { return json::string_view(s.data(), s.size()); }

// The value under key, or null when absent.
const json::value* find(const json::object& obj, std::string_view key);

// Text under key, trimmed; fallback when absent or not text.
QString text(const json::object& obj, std::string_view key, const QString& fallback = {});
// Text under key without trimming; fallback when absent or not text.
QString raw_text(const json::object& obj, std::string_view key, const QString& fallback = {});
// Any number under key as an integer (the fraction dropped, saturated at the ends of the
// 64-bit range); fallback otherwise, also for NaN and infinities.
qint64 integer(const json::object& obj, std::string_view key, qint64 fallback = 0);
// Any number under key as a real; fallback otherwise.
double real(const json::object& obj, std::string_view key, double fallback = 0.0);
// A bool under key; fallback otherwise.
bool flag(const json::object& obj, std::string_view key, bool fallback = false);
// The object or array under key, or an empty one.
const json::object& object(const json::object& obj, std::string_view key);
const json::array& array(const json::object& obj, std::string_view key);

// A value rendered as text: strings trimmed, numbers in their shortest form, bools as
// "true"/"false", null as "".
QString text_of(const json::value& v);
// n + 1, staying at the largest 64-bit value: counters never overflow.
inline qint64 next_counter(qint64 n) { return n < std::numeric_limits<qint64>::max() ? n + 1 : n; }
// Any number value as an integer or real; fallback for other kinds.
qint64 to_integer(const json::value& v, qint64 fallback = 0);
double to_real(const json::value& v, double fallback = 0.0);
bool is_number(const json::value& v);
// Truthiness as the story uses it: false, null, 0, "" and empty containers are false.
bool truthy(const json::value& v);

const json::object& empty_object();
const json::array& empty_array();
// Texts of a list value (non-text elements rendered with text_of).
QStringList text_list(const json::value& v);
json::array to_array(const QStringList& list);

// One depth limit where values enter. A content file may nest CONTENT_MAX_DEPTH levels (its
// top level counts as one); the game stores content values at most a few levels deeper in
// its own files (a checkpoint keeps the variables six levels down in a slot), so every other
// file is read with MAX_DEPTH, comfortably above the deepest value the game can write.
inline constexpr size_t CONTENT_MAX_DEPTH = 32;
inline constexpr size_t MAX_DEPTH = 64;
// The error text of a file nested deeper than its limit.
inline constexpr const char* TOO_DEEP = "too deep";

// Parses JSON text with at most max_depth levels of nesting. A UTF-8 byte-order mark is
// stripped first; a repeated key keeps its last value; reals are read exactly (the nearest
// double to the text, so what write() wrote reads back the same; one too large for a double
// reads as the largest finite one). On failure returns null
// and fills error (TOO_DEEP for too much nesting).
json::value parse(std::string_view text, std::string* error = nullptr);
// The same, with the parsed value's memory taken from the given storage.
json::value parse(std::string_view text, std::string* error, json::storage_ptr storage,
                  size_t max_depth = MAX_DEPTH);
// Parses and returns the top-level object, or an empty object (error filled) when the text
// is not JSON or its top level is not an object.
json::object parse_object(std::string_view text, std::string* error = nullptr);

// JSON text indented with one tab per level, keys in their order, numbers in the shortest
// form that reads back exactly.
std::string write(const json::value& v);
// Compact JSON text (no indentation).
std::string write_compact(const json::value& v);
// The same for maps and lists, without first copying them into a json::value.
std::string write(const json::object& obj);
std::string write(const json::array& arr);
std::string write_compact(const json::object& obj);
std::string write_compact(const json::array& arr);
// write() into an existing string (its old text replaced), reusing its capacity: for files
// written again and again, such as the autosave.
void write_to(std::string& text, const json::object& obj);
// The indented form written piece by piece, for files assembled from parts: each piece
// appends to target (whose old text is replaced, its capacity reused), and the text is
// complete after finish() or the writer's end. A value nested depth levels deep has its
// inner lines indented by depth + 1 tabs, as write() indents them.
class TextWriter {
public:
    explicit TextWriter(std::string& target);
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    void value(const json::value& v, int depth);
    void object(const json::object& obj, int depth);
    // A line break, depth tabs, then the key and ": ".
    void key(std::string_view key, int depth);
    void newline(int depth);
    void raw(std::string_view text);
    void finish();

private:
    std::string& _text;
    size_t _len = 0;
    bool _done = false;
};

// The shortest text of a real that reads back exactly.
std::string format_real(double d);

// Removes a key keeping the order of the others.
void erase(json::object& obj, std::string_view key);

}  // namespace rec
