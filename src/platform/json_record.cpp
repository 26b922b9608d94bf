/*
 * Reads typed fields from Boost.JSON values, parses text into such values and writes them back as
 * text. The field readers look a key up with find() and answer with the fallback or an empty
 * container when the kind does not fit. parse() drives a Boost parser whose handler stacks up
 * finished pieces until the whole value is released. All writers share one recursive set of
 * functions over a string kept larger than its text, so the string is valid JSON only after
 * finish() has cut it to length.
 */
#include "platform/json_record.h"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>

namespace rec {

QString qs(std::string_view s) {
    // The length is passed on, so a zero character inside the text does not end it.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::string str(const QString& s) {
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

const json::value* find(const json::object& obj, std::string_view key) {
    return obj.if_contains(json::string_view(key.data(), key.size()));
}

QString text(const json::object& obj, std::string_view key, const QString& fallback) {
    const json::value* v = find(obj, key);
    if (!v || !v->is_string()) return fallback;
    // The fallback stands in for a missing or wrongly typed value only: a text of nothing but
    // spaces comes back as "".
    return qs(v->get_string()).trimmed();
}

QString raw_text(const json::object& obj, std::string_view key, const QString& fallback) {
    const json::value* v = find(obj, key);
    if (!v || !v->is_string()) return fallback;
    return qs(v->get_string());
}

bool is_number(const json::value& v) {
    return v.is_double() || v.is_int64() || v.is_uint64();
}

// Covers the three kinds a JSON number can have. Fractions are cut toward zero: 3.9 gives 3 and
// -3.9 gives -3.
qint64 to_integer(const json::value& v, qint64 fallback) {
    if (v.is_int64()) return v.get_int64();
    if (v.is_uint64()) {
        const std::uint64_t u = v.get_uint64();
        // Compared as unsigned before the cast, since a value above the signed maximum would
        // otherwise turn negative.
        return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
    }
    if (v.is_double()) {
        const double d = v.get_double();
        // Saturated at the ends of the range (2^63 itself is out of it); infinities count as
        // the field's default, as NaN does.
        if (!std::isfinite(d)) return fallback;
        // The bounds are tested before the cast because converting an out-of-range double to an
        // integer is undefined. The largest 64-bit integer has no exact double, so the test is
        // against 2^63 with >=.
        if (d >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
        if (d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
        return qint64(std::trunc(d));
    }
    return fallback;
}

// Integers beyond 2^53 may lose their lowest digits here. Unlike to_integer(), a stored NaN or
// infinity is passed through, not replaced by the fallback.
double to_real(const json::value& v, double fallback) {
    if (v.is_double()) return v.get_double();
    if (v.is_int64()) return double(v.get_int64());
    if (v.is_uint64()) return double(v.get_uint64());
    return fallback;
}

qint64 integer(const json::object& obj, std::string_view key, qint64 fallback) {
    const json::value* v = find(obj, key);
    return v ? to_integer(*v, fallback) : fallback;
}

double real(const json::object& obj, std::string_view key, double fallback) {
    const json::value* v = find(obj, key);
    return v ? to_real(*v, fallback) : fallback;
}

bool flag(const json::object& obj, std::string_view key, bool fallback) {
    const json::value* v = find(obj, key);
    if (!v || !v->is_bool()) return fallback;
    return v->get_bool();
}

const json::object& empty_object() {
    // One shared instance that lives until the program ends, so object() can return a reference to
    // it when the key is missing.
    static const json::object empty;
    return empty;
}

const json::array& empty_array() {
    static const json::array empty;
    return empty;
}

// The result refers into obj when the key is found: it must not be used after obj is destroyed or
// that entry is changed.
const json::object& object(const json::object& obj, std::string_view key) {
    const json::value* v = find(obj, key);
    return (v && v->is_object()) ? v->get_object() : empty_object();
}

const json::array& array(const json::object& obj, std::string_view key) {
    const json::value* v = find(obj, key);
    return (v && v->is_array()) ? v->get_array() : empty_array();
}

std::string format_real(double d) {
    // JSON has no notation for NaN or infinity, so both become "0", as in write_value().
    if (!std::isfinite(d)) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    // to_chars writes no terminating zero; the end pointer gives the length.
    return std::string(buf, res.ptr);
}

QString text_of(const json::value& v) {
    switch (v.kind()) {
    case json::kind::string: return qs(v.get_string()).trimmed();
    case json::kind::int64: return QString::number(v.get_int64());
    case json::kind::uint64: return QString::number(v.get_uint64());
    case json::kind::double_: return QString::fromStdString(format_real(v.get_double()));
    case json::kind::bool_: return v.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case json::kind::null: return {};
    // Arrays and objects end up here and are rendered as compact JSON.
    default: return QString::fromStdString(write_compact(v));
    }
}

bool truthy(const json::value& v) {
    switch (v.kind()) {
    case json::kind::null: return false;
    case json::kind::bool_: return v.get_bool();
    case json::kind::int64: return v.get_int64() != 0;
    case json::kind::uint64: return v.get_uint64() != 0;
    case json::kind::double_: return v.get_double() != 0.0;
    // Only the length counts, so the texts "0" and "false" are both true.
    case json::kind::string: return !v.get_string().empty();
    case json::kind::array: return !v.get_array().empty();
    case json::kind::object: return !v.get_object().empty();
    }
    return false;
}

QStringList text_list(const json::value& v) {
    QStringList out;
    if (!v.is_array()) return out;
    // Each element yields one text, a null yielding "", so positions in the list match those in
    // the array.
    for (const auto& e : v.get_array()) out << text_of(e);
    return out;
}

json::array to_array(const QStringList& list) {
    json::array out;
    out.reserve(size_t(list.size()));
    for (const auto& s : list) out.emplace_back(json::string(str(s)));
    return out;
}

namespace {

// Builds the parsed value as Boost.JSON's own parser does, except for reals: Boost.JSON 1.81
// reads some texts of reals one unit in the last place off, so a real is read again from its
// text with std::from_chars, which gives the nearest double.
struct RecordHandler {
    // The parser reads these four limits from its handler and reports an error when a text exceeds
    // one.
    static constexpr std::size_t max_object_size = json::object::max_size();
    static constexpr std::size_t max_array_size = json::array::max_size();
    static constexpr std::size_t max_key_size = json::string::max_size();
    static constexpr std::size_t max_string_size = json::string::max_size();

    // Finished values wait here in reading order. At the end of a container its n entries are
    // taken off and pushed back as one object or array, so nested containers are complete before
    // the outer one is built.
    json::value_stack st;
    std::string number;  // the text of a real split over several parts

    // The storage and buffer given here serve only as the stack's working room; the storage of the
    // values themselves is set by reset() in parse().
    RecordHandler(json::storage_ptr temp, unsigned char* buffer, std::size_t size) : st(std::move(temp), buffer, size) {}

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_object_begin(json::error_code&) { return true; }
    bool on_object_end(std::size_t n, json::error_code&) {
        st.push_object(n);
        return true;
    }
    bool on_array_begin(json::error_code&) { return true; }
    bool on_array_end(std::size_t n, json::error_code&) {
        st.push_array(n);
        return true;
    }
    // A key may arrive in pieces. These characters wait on the stack until on_key() brings the
    // last piece and joins them; strings work the same way.
    bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
        st.push_chars(s);
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code&) {
        st.push_key(s);
        return true;
    }
    bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
        st.push_chars(s);
        return true;
    }
    bool on_string(json::string_view s, std::size_t, json::error_code&) {
        st.push_string(s);
        return true;
    }
    bool on_number_part(json::string_view s, json::error_code&) {
        number.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, json::string_view, json::error_code&) {
        // An integer may have arrived in parts too, and leftover characters would be put in front
        // of the next real.
        number.clear();
        st.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, json::string_view, json::error_code&) {
        number.clear();
        st.push_uint64(u);
        return true;
    }
    bool on_double(double d, json::string_view s, json::error_code&) {
        const char* first = s.data();
        const char* last = s.data() + s.size();
        // With earlier parts collected, s is only the last one, so the whole text is put together
        // before it is read again.
        if (!number.empty()) {
            number.append(s.data(), s.size());
            first = number.data();
            last = number.data() + number.size();
        }
        double exact = 0.0;
        // from_chars also fails for a real too small for a double. The parser's own d is then
        // kept, as it is not infinite.
        if (std::from_chars(first, last, exact).ec == std::errc()) {
            d = exact;
        } else if (std::isinf(d)) {
            // Too large for a double (1e999): the largest one, which a file can hold.
            d = std::copysign(std::numeric_limits<double>::max(), d);
        }
        // Cleared only now, because first and last may point into it.
        number.clear();
        st.push_double(d);
        return true;
    }
    bool on_bool(bool b, json::error_code&) {
        st.push_bool(b);
        return true;
    }
    bool on_null(json::error_code&) {
        st.push_null();
        return true;
    }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }
};

}  // namespace

json::value parse(std::string_view text, std::string* error) { return parse(text, error, json::storage_ptr()); }

json::value parse(std::string_view text, std::string* error, json::storage_ptr storage, size_t max_depth) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        // The parser would reject the mark as the start of a value.
        text.remove_prefix(3);
    }
    json::parse_options options;
    options.max_depth = max_depth;
    // Working room on the call stack, so small texts need no heap memory for the value stack. It
    // is declared before the parser, which uses it to the end.
    unsigned char temp[4096];
    json::basic_parser<RecordHandler> parser(options, json::storage_ptr(), temp, sizeof temp);
    // Must come before the first write, as the values are built in the storage set here.
    parser.handler().st.reset(std::move(storage));
    json::error_code ec;
    // The false says that no more text will follow, so a text that breaks off is an error and not
    // a pause.
    const size_t used = parser.write_some(false, text.data(), text.size(), ec);
    // The parser stops after one complete value: in "{} x" it leaves the x unread, which counts as
    // an error.
    if (!ec && used < text.size()) ec = json::error::extra_data;
    if (!ec && !parser.done()) ec = json::error::incomplete;
    if (ec) {
        if (error) *error = ec == json::error::too_deep ? std::string(TOO_DEEP) : ec.message();
        // The text "null" gives the same result, so a caller who must tell the two apart needs
        // error, which is left untouched on success.
        return nullptr;
    }
    return parser.handler().st.release();
}

json::object parse_object(std::string_view text, std::string* error) {
    // A local text that starts empty: parse() fills it only on failure, and the caller may have
    // passed no error or one with old content.
    std::string err;
    json::value v = parse(text, &err);
    if (!err.empty()) {
        if (error) *error = err;
        return {};
    }
    if (!v.is_object()) {
        if (error) *error = "top level is not an object";
        return {};
    }
    return std::move(v.get_object());
}

namespace {

// The writer's output: a growing buffer with unchecked appends after one capacity check.
// It writes into a caller's string, reusing its capacity.
class Out {
public:
    explicit Out(std::string& target) : _buf(target) {
        // The string is stretched to its full capacity at once. Its characters beyond _len are
        // leftovers without meaning until they are overwritten.
        _buf.resize(std::max<size_t>(_buf.capacity(), 4096));
    }
    // Goes on after the first `start` characters of target, whose size is its room.
    Out(std::string& target, size_t start) : _buf(target), _len(start) {}
    size_t length() const { return _len; }
    // Makes sure n more characters fit and returns where they go. The pointer holds only until the
    // next call, since growing may move the buffer.
    char* room(size_t n) {
        if (_len + n > _buf.size()) [[unlikely]] grow(n);
        return _buf.data() + _len;
    }
    void put(char c) {
        *room(1) = c;
        ++_len;
    }
    void put(const char* s, size_t n) {
        std::memcpy(room(n), s, n);
        _len += n;
    }
    void put(std::string_view s) { put(s.data(), s.size()); }
    void newline(int depth) {
        char* p = room(size_t(depth) + 1);
        *p = '\n';
        std::memset(p + 1, '\t', size_t(depth));
        _len += size_t(depth) + 1;
    }
    // Shortening a string keeps its capacity, which lets write_to() reuse the memory next time.
    void finish() { _buf.resize(_len); }

private:
    // Doubling keeps the number of copies low for long texts, and _len + n covers a single piece
    // larger than that.
    [[gnu::noinline]] void grow(size_t n) { _buf.resize(std::max(_buf.size() * 2, _len + n)); }

    std::string& _buf;
    size_t _len = 0;
};

// Marks the bytes that JSON forbids inside a string: the control characters below 0x20, the quote
// and the backslash. Bytes from 0x80 up stay unmarked, so UTF-8 text is copied as it is.
constexpr std::array<bool, 256> make_escape_table() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[size_t(c)] = true;
    t['"'] = true;
    t['\\'] = true;
    return t;
}
constexpr std::array<bool, 256> needs_escape = make_escape_table();

// A JSON string literal, escaped as Boost.JSON's serializer does.
void write_string(Out& out, json::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out.put('"');
    // run is the start of the stretch not yet copied. Plain characters are only passed over and
    // then copied together: for a"b the loop puts a and the escaped quote, and the b follows after
    // the loop.
    const char* run = s.data();
    const char* const end = s.data() + s.size();
    for (const char* p = run; p != end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!needs_escape[c]) [[likely]] continue;
        out.put(run, size_t(p - run));
        run = p + 1;
        switch (c) {
        case '"': out.put("\\\"", 2); break;
        case '\\': out.put("\\\\", 2); break;
        case '\b': out.put("\\b", 2); break;
        case '\f': out.put("\\f", 2); break;
        case '\n': out.put("\\n", 2); break;
        case '\r': out.put("\\r", 2); break;
        case '\t': out.put("\\t", 2); break;
        default: {
            const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
            out.put(esc, 6);
        }
        }
    }
    out.put(run, size_t(end - run));
    out.put('"');
}

template <typename T>
void write_number(Out& out, T v) {
    char buf[64];
    // Without a given precision to_chars writes a double in its shortest exact form. A real 1.0
    // thus becomes "1" and is read back as an integer; to_real() accepts either kind.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.put(buf, size_t(res.ptr - buf));
}

// Declared ahead because objects and arrays call it for their elements, and it calls them in turn.
void write_value(Out& out, const json::value& v, int depth, bool pretty);

// depth is the level of the object itself: its keys stand at depth + 1 and the closing brace at
// depth. The opening brace goes where the output stands, so the caller places it.
void write_object(Out& out, const json::object& obj, int depth, bool pretty) {
    if (obj.empty()) {
        out.put("{}", 2);
        return;
    }
    out.put('{');
    bool first = true;
    for (const auto& kv : obj) {
        // The comma goes before each entry but the first, so none is left after the last.
        if (!first) out.put(',');
        first = false;
        if (pretty) out.newline(depth + 1);
        write_string(out, kv.key());
        if (pretty) {
            out.put(": ", 2);
        } else {
            out.put(':');
        }
        write_value(out, kv.value(), depth + 1, pretty);
    }
    if (pretty) out.newline(depth);
    out.put('}');
}

void write_array(Out& out, const json::array& arr, int depth, bool pretty) {
    if (arr.empty()) {
        out.put("[]", 2);
        return;
    }
    out.put('[');
    bool first = true;
    for (const auto& e : arr) {
        if (!first) out.put(',');
        first = false;
        if (pretty) out.newline(depth + 1);
        write_value(out, e, depth + 1, pretty);
    }
    if (pretty) out.newline(depth);
    out.put(']');
}

// Recurses once per level of nesting. Values from parse() are bounded by its max_depth; one built
// in code has no limit here.
void write_value(Out& out, const json::value& v, int depth, bool pretty) {
    switch (v.kind()) {
    case json::kind::object: write_object(out, v.get_object(), depth, pretty); return;
    case json::kind::array: write_array(out, v.get_array(), depth, pretty); return;
    case json::kind::string: write_string(out, v.get_string()); return;
    case json::kind::int64: write_number(out, v.get_int64()); return;
    case json::kind::uint64: write_number(out, v.get_uint64()); return;
    case json::kind::double_: {
        const double d = v.get_double();
        if (std::isfinite(d)) {
            write_number(out, d);
        } else {
            // Keeps the output valid JSON, which cannot express NaN or infinity.
            out.put('0');
        }
        return;
    }
    case json::kind::bool_: out.put(v.get_bool() ? std::string_view("true") : std::string_view("false")); return;
    case json::kind::null: out.put("null", 4); return;
    }
}

}  // namespace

std::string write(const json::value& v) {
    std::string text;
    Out out(text);
    write_value(out, v, 0, true);
    out.finish();
    return text;
}

std::string write_compact(const json::value& v) {
    std::string text;
    Out out(text);
    write_value(out, v, 0, false);
    out.finish();
    return text;
}

std::string write(const json::object& obj) {
    std::string text;
    write_to(text, obj);
    return text;
}

std::string write(const json::array& arr) {
    std::string text;
    Out out(text);
    write_array(out, arr, 0, true);
    out.finish();
    return text;
}

std::string write_compact(const json::object& obj) {
    std::string text;
    Out out(text);
    write_object(out, obj, 0, false);
    out.finish();
    return text;
}

std::string write_compact(const json::array& arr) {
    std::string text;
    Out out(text);
    write_array(out, arr, 0, false);
    out.finish();
    return text;
}

void write_to(std::string& text, const json::object& obj) {
    Out out(text);
    write_object(out, obj, 0, true);
    out.finish();
}

// From here until finish() target is longer than its text and must not be read or changed
// elsewhere. The writer keeps a reference, so target has to outlive it.
TextWriter::TextWriter(std::string& target) : _text(target) {
    _text.resize(std::max<size_t>(_text.capacity(), 4096));
}

TextWriter::~TextWriter() { finish(); }

void TextWriter::finish() {
    // Makes a second call harmless: after an explicit finish() the destructor leaves the string
    // alone, even if its owner has changed it since.
    if (_done) return;
    _text.resize(_len);
    _done = true;
}

void TextWriter::value(const json::value& v, int depth) {
    // Each piece continues at _len with a short-lived Out and stores the new length afterwards;
    // without that the next piece would overwrite this one.
    Out out(_text, _len);
    write_value(out, v, depth, true);
    _len = out.length();
}

void TextWriter::object(const json::object& obj, int depth) {
    Out out(_text, _len);
    write_object(out, obj, depth, true);
    _len = out.length();
}

// Writes no comma: between two entries it has to come from raw(",") before this call. The value
// follows with the same depth, so that its closing brace lines up with the key.
void TextWriter::key(std::string_view key, int depth) {
    Out out(_text, _len);
    out.newline(depth);
    write_string(out, json::string_view(key.data(), key.size()));
    out.put(": ", 2);
    _len = out.length();
}

void TextWriter::newline(int depth) {
    Out out(_text, _len);
    out.newline(depth);
    _len = out.length();
}

void TextWriter::raw(std::string_view text) {
    Out out(_text, _len);
    out.put(text);
    _len = out.length();
}

void erase(json::object& obj, std::string_view key) {
    // The plain erase() of Boost.JSON moves the last entry into the gap; this one shifts the later
    // entries instead, which takes time in proportion to their number. A missing key changes
    // nothing.
    obj.stable_erase(json::string_view(key.data(), key.size()));
}

}  // namespace rec
