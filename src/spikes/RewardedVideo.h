#pragma once
#include "platform/services/AdService.h"

#include <functional>

// The one door to rewarded videos: keeps one loaded, shows it, and answers exactly one of the two callbacks
// once it closes, by whether the reward was earned. With no video to show, the player is told so.
class RewardedVideo {
  public:
    // `ads` may be null (no rewarded videos on this platform); it must outlive this. `tellNoVideo` shows
    // the player that no video could be had.
    RewardedVideo(pf::AdService* ads, std::function<void()> tellNoVideo);
    ~RewardedVideo();
    RewardedVideo(const RewardedVideo&) = delete;
    RewardedVideo& operator=(const RewardedVideo&) = delete;

    bool isLoaded() const;
    void show(std::function<void()> goodCallback, std::function<void()> badCallback);
    // Closes a video on screen early (its reward forfeited); false when none is shown.
    bool closeShown();
    // The ad service's events go nowhere from now on (the game is closing).
    void stopListening();

  private:
    void request();
    void onAdEvent(pf::AdService::AdEvent e);

    pf::AdService* ads_;
    std::function<void()> tellNoVideo_;
    bool rewardGranted_ = false;
    std::function<void()> goodCallback_, badCallback_;
    bool videoShowing_ = false;
};
