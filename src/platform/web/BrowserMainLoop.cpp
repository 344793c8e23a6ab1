#include "platform/web/BrowserMainLoop.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

namespace pf {

namespace {
std::function<bool()> s_frame;

void onAnimationFrame() {
    if (!s_frame()) emscripten_cancel_main_loop();
}
} // namespace

void BrowserMainLoop::run(std::function<bool()> frame) {
    s_frame = std::move(frame);
    // 0: at the display's own rate (requestAnimationFrame); 1: do not return to the caller.
    emscripten_set_main_loop(onAnimationFrame, 0, 1);
    std::abort(); // not reached: the browser unwinds the call above
}

} // namespace pf
