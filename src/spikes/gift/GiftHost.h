#pragma once
#include <cstdint>
#include <functional>
#include <string>

// What the prize wheel screen needs from the game controller, and nothing more. The controller
// implements it; tests give the screen a small stand-in.
class GiftHost {
  public:
    virtual ~GiftHost() = default;

    // Seconds left until the next free spin, rounded with halves upward; 0 or less once it is ready.
    virtual std::int64_t getGiftDelta() const = 0;
    virtual bool isGiftReady() const = 0;
    // Shows a rewarded video. `goodCallback` runs only when the player watched it to its reward;
    // otherwise `badCallback` runs when given, or, when no video could be shown, the controller shows its
    // "no video" message and neither runs.
    virtual void showRewardedVideo(std::function<void()> goodCallback,
                                   std::function<void()> badCallback = nullptr) = 0;
    // Switches the navigator to screen `id` ("main" or "gift") with a flip towards the left or the right.
    virtual void showScreen(const std::string& id, bool left = true) = 0;
    // The main menu refreshes its badges: the gift timer decides the centre button's.
    virtual void refreshMenuButtons() = 0;
    // Where the resting figure stands in the main menu: its centre's y and its scale.
    virtual int getSmallFormY() const = 0;
    virtual double getMinFormScale() const = 0;
};
