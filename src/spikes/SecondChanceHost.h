#pragma once
#include <functional>

// What the second-chance offer needs from the game controller: a rewarded video, and the analytics event
// of the player asking for one.
class SecondChanceHost {
  public:
    virtual ~SecondChanceHost() = default;
    // As GiftHost::showRewardedVideo: `goodCallback` only when the video was watched to its reward.
    virtual void showRewardedVideo(std::function<void()> goodCallback,
                                   std::function<void()> badCallback = nullptr) = 0;
    virtual void sendSaveEvent() = 0;
};
