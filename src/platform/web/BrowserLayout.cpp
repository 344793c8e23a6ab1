#include "platform/web/BrowserLayout.h"

#include <emscripten.h>

namespace {

std::function<std::string()>& layoutSource() {
    static std::function<std::string()> source;
    return source;
}

} // namespace

// Called by the page between frames; the text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* brimvex_layout() {
    static std::string last;
    last = layoutSource() ? layoutSource()() : "null";
    return last.c_str();
}

namespace pf {

void BrowserLayout::offer(std::function<std::string()> layoutJson) {
    layoutSource() = std::move(layoutJson);
}

} // namespace pf
