#pragma once
#include <functional>
#include <string>

namespace pf {

// Rewarded videos: load one, show it, learn whether the reward was earned and when it closed.
// Events arrive between frames, on the game's thread.
class AdService {
  public:
    enum class AdEvent { Opened, Started, Rewarded, Closed, LeftApplication };
    using Listener = std::function<void(AdEvent)>;

    virtual ~AdService() = default;
    // Asks for a video; isLoaded() turns true once one is ready.
    virtual void load(const std::string& unitId) = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded video; false (and no event) when none is loaded.
    virtual bool show() = 0;
    virtual void setListener(Listener listener) = 0;
    // Closes a video that is showing (the Back key), as its own close button would; false when none is.
    virtual bool closeShown() { return false; }
};

} // namespace pf
