#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace pf {

// Decodes a whole sound file (MP3, WAV, …) from memory into interleaved stereo floats at a chosen rate, for
// mixing a clip's sound track without a sound card. What decoders drop (an MP3's encoder delay and
// padding) is dropped here too, so the samples last as long as the sound plays. The decoder lives in the
// video module (VideoModule).
class SoundDecoder {
  public:
    static constexpr int CHANNELS = 2;

    SoundDecoder() = default;
    virtual ~SoundDecoder() = default;
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // False (and `samples` empty) when the bytes are not a sound.
    virtual bool decode(std::span<const std::uint8_t> bytes, int sampleRate,
                        std::vector<float>& samples) const = 0;
};

} // namespace pf
