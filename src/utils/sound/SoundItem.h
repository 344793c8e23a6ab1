#pragma once
#include "utils/sound/SoundRecord.h"
#include "utils/sound/SoundRepr.h"

#include <memory>
#include <vector>

// What the manager keeps for one id: its voices, all on the same sound, in a fixed order.
class SoundItem {
  public:
    SoundItem(pf::AudioDevice& device, pf::Tweens& tweens, const SoundRecord& record);

    // Plays the first free voice and returns it; nothing while any voice is younger than minTime, when
    // every voice is taken, or when the device had no channel for it.
    SoundRepr* play(bool fading = false);
    // Stops every busy voice.
    void stop(bool fading = false);
    bool isLoop() const { return loop_; }
    void pause();
    void unpause();
    void setVolume(double volume);

    unsigned getMinTime() const { return minTime_; }
    const std::vector<std::unique_ptr<SoundRepr>>& getSounds() const { return sounds_; }

  private:
    std::vector<std::unique_ptr<SoundRepr>> sounds_;
    bool loop_;
    unsigned minTime_;
};
