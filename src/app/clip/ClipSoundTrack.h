#pragma once
#include <cstdint>
#include <vector>

namespace pf {
class MixdownAudioDevice;
class SoundDecoder;
} // namespace pf

// The sound track of a clip: the game's sound manager is put on a mixdown device on the game's clock, so
// every effect and piece of music the game plays while the clip is made is mixed in from the millisecond it
// started, with the sound manager's own voices, minimum times, fades and volumes, exactly as it would
// have been heard. Made before the game registers its sounds; the sound manager (and its device) is the
// game's to close at the end.
class ClipSoundTrack {
  public:
    static constexpr int SAMPLE_RATE = 48000;

    // The game's sounds are decoded by `decoder`, which outlives the game's sound manager.
    explicit ClipSoundTrack(const pf::SoundDecoder& decoder, int sampleRate = SAMPLE_RATE);
    ClipSoundTrack(const ClipSoundTrack&) = delete;
    ClipSoundTrack& operator=(const ClipSoundTrack&) = delete;

    // The clip starts at the clock's present: the sound before it is dropped (what still sounds goes on).
    void begin();
    // Appends the sound of clip frame `frame` (from 0, at `fps`): from where the last frame's ended to the
    // end of this one, as interleaved stereo.
    void frameSound(std::int64_t frame, int fps, std::vector<float>& out);
    int sampleRate() const { return sampleRate_; }

  private:
    pf::MixdownAudioDevice* device_; // held by the game's sound manager
    int sampleRate_;
    std::uint64_t start_ = 0;
};
