#include "app/clip/ClipSoundTrack.h"

#include "platform/video/MixdownAudioDevice.h"
#include "utils/sound/SoundManager.h"

#include <memory>

ClipSoundTrack::ClipSoundTrack(const pf::SoundDecoder& decoder, int sampleRate) : sampleRate_(sampleRate) {
    auto device =
        std::make_unique<pf::MixdownAudioDevice>(decoder, pf::AudioDevice::defaultClock(), sampleRate);
    device_ = device.get();
    SoundManager::setInstance(std::make_unique<SoundManager>(std::move(device)));
}

void ClipSoundTrack::begin() {
    std::vector<float> before;
    start_ = device_->framesAtNow();
    device_->take(start_, before);
}

void ClipSoundTrack::frameSound(std::int64_t frame, int fps, std::vector<float>& out) {
    // Counted from the clip's frames, not the clock's milliseconds, so the sound never drifts from the
    // pictures however the frame time rounds.
    const auto end = static_cast<std::uint64_t>(frame + 1) * static_cast<std::uint64_t>(sampleRate_) /
                     static_cast<std::uint64_t>(fps);
    device_->take(start_ + end, out);
}
