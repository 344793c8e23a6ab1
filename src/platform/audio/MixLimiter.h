#pragma once
#include <cstddef>
#include <cstdint>

namespace pf {

// Keeps a mix of overlapping sounds within full scale without the hard corners of clipping, in two stages.
// A gain follows the mix's loudness: when a frame's loudest sample would pass KNEE it falls towards what
// brings it there within ATTACK_SECONDS, and comes back towards 1 over RELEASE_SECONDS once the mix is
// quieter. What still rises above KNEE before the gain has fallen is bent over a smooth curve that
// approaches CEILING and never passes it, so no sample reaches full scale and no wave gets a flat top.
// Below the knee a mix passes untouched. The channels of a frame share one gain, so a stereo picture does
// not wander.
class MixLimiter {
  public:
    // About −0.3 dB below full scale: room for the rounding of a later conversion to 16 bits.
    static constexpr float CEILING = 0.966f;
    static constexpr float KNEE = 0.75f;
    static constexpr double ATTACK_SECONDS = 0.0008;
    static constexpr double RELEASE_SECONDS = 0.08;

    explicit MixLimiter(int sampleRate);

    // Limits `frames` interleaved frames of `channels` samples in place.
    void process(float* samples, std::size_t frames, int channels);
    // Frames that were not passed untouched since the limiter was made.
    std::uint64_t limitedFrames() const { return limitedFrames_; }

    // The curve above the knee, for a sample of either sign.
    static float bend(float sample);

  private:
    float gain_ = 1;
    float attack_, release_;
    std::uint64_t limitedFrames_ = 0;
};

} // namespace pf
