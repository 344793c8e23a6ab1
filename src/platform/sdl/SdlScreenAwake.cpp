/*
 * Keeps two flags and gives SDL their combined result after every change, so holding and window
 * changes may come in either order.
 */
#include "platform/sdl/SdlScreenAwake.h"

#include <SDL.h>

namespace pf {

void SdlScreenAwake::hold() {
    held_ = true;
    apply();
}

void SdlScreenAwake::letGo() {
    held_ = false;
    apply();
}

void SdlScreenAwake::setWindowInFront(bool inFront) {
    inFront_ = inFront;
    apply();
}

void SdlScreenAwake::apply() const {
    if (held_ && inFront_)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

} // namespace pf
