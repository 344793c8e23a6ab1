#pragma once
#include "platform/video/SoundDecoder.h"

namespace pf {

// The sound decoder of the module, on the FFmpeg libraries: anything they read (MP3, WAV, …), resampled to
// the rate asked for; a mono sound is spread to both sides at full level, as the mixer plays it.
class FfmpegSoundDecoder final : public SoundDecoder {
  public:
    bool decode(std::span<const std::uint8_t> bytes, int sampleRate,
                std::vector<float>& samples) const override;
};

} // namespace pf
