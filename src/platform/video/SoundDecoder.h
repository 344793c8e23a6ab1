#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace pf {

// Decodes a whole sound file (MP3, WAV, anything FFmpeg reads) from memory into interleaved stereo floats
// at a chosen rate, for mixing a clip's sound track without a sound card. What decoders drop (an MP3's
// encoder delay and padding) is dropped here too, so the samples last as long as the sound plays.
class SoundDecoder {
  public:
    static constexpr int CHANNELS = 2;

    // False (and `samples` empty) when the bytes are not a sound.
    static bool decode(std::span<const std::uint8_t> bytes, int sampleRate, std::vector<float>& samples);
};

} // namespace pf
