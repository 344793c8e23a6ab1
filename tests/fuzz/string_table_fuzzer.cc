// libFuzzer target for the string table reader (built with -DBRIMVEX_FUZZ=ON, run by `make fuzz`, with
// -close_fd_mask=2 for the warnings about overlong lines). It aborts when a key holds a line break or a
// text comes from a line over the bound.
#include "utils/ResourseBundle.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ResourseBundle bundle = ResourseBundle::getBundle(bytes, "fuzz.txt");
    for (const auto& [key, value] : bundle.getMap()) {
        if (key.find('\n') != std::string::npos) std::abort();
        if (key.size() + value.size() > ResourseBundle::MAX_LINE_BYTES) std::abort();
        if (bundle.getString(key) != value) std::abort();
    }
    return 0;
}
