/*
 * Passes the game's wish to keep the screen on to the page's wake lock object, doing nothing where
 * there is none.
 */
#include "platform/web/BrowserScreenAwake.h"

#include <emscripten.h>

namespace {

EM_JS(void, tellPageRoundHoldsScreen, (int held), {
    const lock = Module.brimvexWakeLock;
    if (lock) held ? lock.hold() : lock.letGo();
});

} // namespace

namespace pf {

void BrowserScreenAwake::hold() {
    tellPageRoundHoldsScreen(1);
}

void BrowserScreenAwake::letGo() {
    tellPageRoundHoldsScreen(0);
}

} // namespace pf
