#include "content/json_record.h"

#include <charconv>
#include <cmath>

namespace rec {

QString qs(std::string_view s) {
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

qint64 to_integer(const json::value& v, qint64 fallback) {
    if (v.is_int64()) return v.get_int64();
    if (v.is_uint64()) return qint64(v.get_uint64());
    if (v.is_double()) {
        const double d = v.get_double();
        if (!std::isfinite(d)) return fallback;
        return qint64(std::trunc(d));
    }
    return fallback;
}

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
    static const json::object empty;
    return empty;
}

const json::array& empty_array() {
    static const json::array empty;
    return empty;
}

const json::object& object(const json::object& obj, std::string_view key) {
    const json::value* v = find(obj, key);
    return (v && v->is_object()) ? v->get_object() : empty_object();
}

const json::array& array(const json::object& obj, std::string_view key) {
    const json::value* v = find(obj, key);
    return (v && v->is_array()) ? v->get_array() : empty_array();
}

std::string format_real(double d) {
    if (!std::isfinite(d)) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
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
    case json::kind::string: return !v.get_string().empty();
    case json::kind::array: return !v.get_array().empty();
    case json::kind::object: return !v.get_object().empty();
    }
    return false;
}

QStringList text_list(const json::value& v) {
    QStringList out;
    if (!v.is_array()) return out;
    for (const auto& e : v.get_array()) out << text_of(e);
    return out;
}

json::array to_array(const QStringList& list) {
    json::array out;
    out.reserve(size_t(list.size()));
    for (const auto& s : list) out.emplace_back(json::string(str(s)));
    return out;
}

json::value parse(std::string_view text, std::string* error) { return parse(text, error, json::storage_ptr()); }

json::value parse(std::string_view text, std::string* error, json::storage_ptr storage) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF) {
        text.remove_prefix(3);
    }
    boost::system::error_code ec;
    json::value v = json::parse(json::string_view(text.data(), text.size()), ec, std::move(storage));
    if (ec) {
        if (error) *error = ec.message();
        return nullptr;
    }
    return v;
}

json::object parse_object(std::string_view text, std::string* error) {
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

void write_string(std::string& out, json::string_view s) {
    out += json::serialize(s);
}

void write_value(std::string& out, const json::value& v, int depth, bool pretty) {
    auto newline = [&](int d) {
        if (!pretty) return;
        out += '\n';
        out.append(size_t(d), '\t');
    };
    switch (v.kind()) {
    case json::kind::object: {
        const auto& obj = v.get_object();
        if (obj.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto& kv : obj) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            write_string(out, kv.key());
            out += pretty ? ": " : ":";
            write_value(out, kv.value(), depth + 1, pretty);
        }
        newline(depth);
        out += '}';
        return;
    }
    case json::kind::array: {
        const auto& arr = v.get_array();
        if (arr.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& e : arr) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            write_value(out, e, depth + 1, pretty);
        }
        newline(depth);
        out += ']';
        return;
    }
    case json::kind::string: write_string(out, v.get_string()); return;
    case json::kind::int64: out += std::to_string(v.get_int64()); return;
    case json::kind::uint64: out += std::to_string(v.get_uint64()); return;
    case json::kind::double_: out += format_real(v.get_double()); return;
    case json::kind::bool_: out += v.get_bool() ? "true" : "false"; return;
    case json::kind::null: out += "null"; return;
    }
}

}  // namespace

std::string write(const json::value& v) {
    std::string out;
    write_value(out, v, 0, true);
    return out;
}

std::string write_compact(const json::value& v) {
    std::string out;
    write_value(out, v, 0, false);
    return out;
}

void erase(json::object& obj, std::string_view key) {
    obj.stable_erase(json::string_view(key.data(), key.size()));
}

}  // namespace rec
