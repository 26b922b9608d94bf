// Records: whatever parses is written back and parses again to the same value (the writer
// never produces a file the reader refuses), and the readers of single fields never fail.

#include "platform/json_record.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const json::value v = rec::parse(text, &error);
    if (!error.empty()) return 0;
    for (const std::string& written : {rec::write(v), rec::write_compact(v)}) {
        std::string again_error;
        const json::value again = rec::parse(written, &again_error);
        if (!again_error.empty() || again != v) std::abort();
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
