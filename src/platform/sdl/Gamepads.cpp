/*
 * Keeps opened controllers in a map that owns the handles until removed or the destructor closes
 * them.
 */
#include "platform/sdl/Gamepads.h"

#include <SDL.h>

#include <cstdio>

namespace pf {

Gamepads::~Gamepads() {
    for (auto& [id, controller] : open_)
        SDL_GameControllerClose(controller);
}

void Gamepads::openPresent() {
    // Without the controller subsystem there is nothing to list.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) added(i);
}

void Gamepads::added(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A negative id means the device index is no longer valid.
    if (id < 0 || open_.count(id)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        std::fprintf(stderr, "brimvex: the gamepad %d cannot be used: %s\n", deviceIndex, SDL_GetError());
        return;
    }
    // Stored by instance id because device indices shift as devices come and go.
    open_[id] = controller;
}

bool Gamepads::removed(int instanceId) {
    const auto it = open_.find(instanceId);
    if (it == open_.end()) return false;
    SDL_GameControllerClose(it->second);
    open_.erase(it);
    return true;
}

} // namespace pf
