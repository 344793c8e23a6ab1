#include "platform/sdl/SdlScreenAwake.h"

#include <SDL.h>

namespace pf {

void SdlScreenAwake::hold() {
    SDL_DisableScreenSaver();
}

void SdlScreenAwake::letGo() {
    SDL_EnableScreenSaver();
}

} // namespace pf
