#pragma once
#include <cstddef>
#include <map>

struct _SDL_GameController;

namespace pf {

// The game controllers in use: each one there at the start and each one plugged in later is opened, and
// one pulled out is let go. Keyed by SDL's instance id, so a controller announced twice is opened once.
class Gamepads {
  public:
    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Every controller present now.
    void openPresent();
    // SDL_CONTROLLERDEVICEADDED: `deviceIndex` is SDL's device index.
    void added(int deviceIndex);
    // SDL_CONTROLLERDEVICEREMOVED: `instanceId` is SDL's instance id. True when it was one in use.
    bool removed(int instanceId);
    std::size_t count() const { return open_.size(); }

  private:
    std::map<int, _SDL_GameController*> open_;
};

} // namespace pf
