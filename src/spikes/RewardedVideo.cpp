#include "spikes/RewardedVideo.h"

#include "utils/sound/SoundManager.h"

#include <cstdio>

namespace {
constexpr const char* VIDEO_UNIT = "rewarded";
} // namespace

RewardedVideo::RewardedVideo(pf::AdService* ads, std::function<void()> tellNoVideo)
    : ads_(ads), tellNoVideo_(std::move(tellNoVideo)) {
    if (ads_) {
        ads_->setListener([this](pf::AdService::AdEvent e) { onAdEvent(e); });
        request();
    }
}

RewardedVideo::~RewardedVideo() {
    stopListening();
}

void RewardedVideo::stopListening() {
    if (ads_) ads_->setListener(nullptr);
}

bool RewardedVideo::isLoaded() const {
    return ads_ && ads_->isLoaded();
}

bool RewardedVideo::closeShown() {
    return ads_ && ads_->closeShown();
}

void RewardedVideo::request() {
    if (ads_) ads_->load(VIDEO_UNIT);
}

void RewardedVideo::show(std::function<void()> goodCallback, std::function<void()> badCallback) {
    rewardGranted_ = false;
    if (!isLoaded()) {
        tellNoVideo_();
        request();
        // Only the second-chance offer gives a second callback, and it waits for exactly one answer: with
        // no video to show, that answer is "no".
        if (badCallback) badCallback();
        return;
    }
    SoundManager::getInstance().pause();
    goodCallback_ = std::move(goodCallback);
    badCallback_ = std::move(badCallback);
    videoShowing_ = true;
    if (!ads_->show()) {
        // A video that was loaded but is refused now reads to the player as no video at all.
        std::fprintf(stderr, "brimvex: the rewarded video could not be shown\n");
        videoShowing_ = false;
        SoundManager::getInstance().unpause();
        auto bad = std::move(badCallback_);
        goodCallback_ = badCallback_ = nullptr;
        tellNoVideo_();
        request();
        if (bad) bad();
    }
}

void RewardedVideo::onAdEvent(pf::AdService::AdEvent e) {
    using E = pf::AdService::AdEvent;
    if (e == E::Rewarded) rewardGranted_ = true;
    if (e != E::Closed || !videoShowing_) return;
    videoShowing_ = false;
    SoundManager::getInstance().unpause();
    auto good = std::move(goodCallback_);
    auto bad = std::move(badCallback_);
    goodCallback_ = badCallback_ = nullptr;
    const bool granted = rewardGranted_;
    rewardGranted_ = false;
    request();
    if (granted && good)
        good();
    else if (!granted && bad)
        bad();
}
