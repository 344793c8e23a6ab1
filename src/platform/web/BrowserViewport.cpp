#include "platform/web/BrowserViewport.h"

#include <emscripten.h>

#include <cmath>

namespace pf {

namespace {
constexpr int FALLBACK_WIDTH = 390;
constexpr int FALLBACK_HEIGHT = 844;
} // namespace

void BrowserViewport::size(int& width, int& height) {
    // The canvas's CSS box: the viewport less the insets the page keeps clear (a notch, a home bar).
    width = EM_ASM_INT({
        const box = Module.canvas ? Module.canvas.getBoundingClientRect() : null;
        return (box && box.width > 0 ? box.width : window.innerWidth) | 0;
    });
    height = EM_ASM_INT({
        const box = Module.canvas ? Module.canvas.getBoundingClientRect() : null;
        return (box && box.height > 0 ? box.height : window.innerHeight) | 0;
    });
    if (width <= 0 || height <= 0) {
        width = FALLBACK_WIDTH;
        height = FALLBACK_HEIGHT;
    }
}

void BrowserViewport::layoutScreen(int& width, int& height) {
    size(width, height);
    if (height > MAX_LAYOUT_HEIGHT) {
        // A 1000 by 2000 viewport gives 959.5, rounded to 960 by 1919; width is scaled first
        // because it needs the old height.
        width = static_cast<int>(std::lround(double(width) * MAX_LAYOUT_HEIGHT / height));
        height = MAX_LAYOUT_HEIGHT;
    }
}

} // namespace pf
