#include "platform/web/BrowserFiles.h"

#include <emscripten.h>

namespace {
// The page's side (pre.js) knows which files it keeps back and starts their downloads.
EM_JS(int, pageSaysComing, (const char* path), {
    const files = Module.brimvexOnDemand;
    return files ? files.isComing(UTF8ToString(path)) : 0;
});
} // namespace

namespace pf {

bool BrowserFiles::isComing(const std::string& path) { return pageSaysComing(path.c_str()) != 0; }

} // namespace pf
