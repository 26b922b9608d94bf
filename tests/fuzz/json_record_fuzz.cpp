// Records: whatever parses is written back and parses again to the same value (the writer
// never produces a file the reader refuses, and reals read back exactly), and the readers of
// single fields never fail.

#include "platform/json_record.h"

#include <cstdlib>

namespace {

bool close_to(const json::value& a, const json::value& b) {
    // A real is written in its shortest form, so a whole one (2.0, 1e16) reads back as an
    // integer of the same value: numbers compare by value.
    if ((a.is_double() && rec::is_number(b)) || (b.is_double() && rec::is_number(a))) {
        const double x = rec::to_real(a), y = rec::to_real(b);
        return x == y;
    }
    if (a.kind() != b.kind()) return false;
    if (a.is_object()) {
        const json::object& oa = a.get_object();
        const json::object& ob = b.get_object();
        if (oa.size() != ob.size()) return false;
        for (auto ia = oa.begin(), ib = ob.begin(); ia != oa.end(); ++ia, ++ib) {
            if (ia->key() != ib->key() || !close_to(ia->value(), ib->value())) return false;
        }
        return true;
    }
    if (a.is_array()) {
        const json::array& xa = a.get_array();
        const json::array& xb = b.get_array();
        if (xa.size() != xb.size()) return false;
        for (size_t i = 0; i < xa.size(); ++i) {
            if (!close_to(xa[i], xb[i])) return false;
        }
        return true;
    }
    return a == b;
}

json::value reread(const std::string& written) {
    std::string error;
    json::value v = rec::parse(written, &error);
    if (!error.empty()) std::abort();  // the writer wrote what the reader refuses
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const json::value v = rec::parse(text, &error);
    if (!error.empty()) return 0;
    for (const std::string& written : {rec::write(v), rec::write_compact(v)}) {
        const json::value once = reread(written);
        if (!close_to(once, v)) std::abort();
    }
    if (v.is_object()) {
        for (const auto& kv : v.get_object()) {
            const std::string_view key(kv.key().data(), kv.key().size());
            (void)rec::integer(v.get_object(), key, 7);
            (void)rec::real(v.get_object(), key);
            (void)rec::text(v.get_object(), key);
            (void)rec::text_of(kv.value());
            (void)rec::truthy(kv.value());
        }
    }
    return 0;
}
