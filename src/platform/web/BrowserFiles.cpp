#include "platform/web/BrowserFiles.h"

#include <emscripten.h>

namespace {

// The page's side (pre.js) knows which files it keeps back and starts their downloads.
EM_JS(int, pageSaysComing, (const char* path), {
    const files = Module.brimvexOnDemand;
    return files ? files.isComing(UTF8ToString(path)) : 0;
});

EM_JS(int, pageExpects, (const char* path), {
    const files = Module.brimvexOnDemand;
    return files ? files.isExpected(UTF8ToString(path)) : 0;
});

EM_JS(void, tellPageFirstScreenShown, (), {
    if (Module.brimvexOnDemand) Module.brimvexOnDemand.firstScreenShown();
});

} // namespace

namespace pf {

bool BrowserFiles::isComing(const std::string& path) {
    return pageSaysComing(path.c_str()) != 0;
}

bool BrowserFiles::isExpected(const std::string& path) {
    return pageExpects(path.c_str()) != 0;
}

void BrowserFiles::firstScreenShown() {
    tellPageFirstScreenShown();
}

} // namespace pf
