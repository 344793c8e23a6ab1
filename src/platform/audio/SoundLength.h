#pragma once
#include <cstdint>
#include <span>

namespace pf {

// Reads how long a sound file plays from its headers alone, without decoding it: what a device that cannot
// decode needs to end its channels on time.
class SoundLength {
  public:
    // Milliseconds of a RIFF WAVE or MPEG audio (MP3) file, rounded; 0 when the bytes are neither.
    static unsigned ofFile(std::span<const std::uint8_t> bytes);
    static unsigned ofWave(std::span<const std::uint8_t> bytes);
    // Counts the MPEG frames after any ID3v2 tag. An encoder's Xing/Info frame carries no audio and its LAME
    // tag names the encoder delay and padding, which decoders drop, so they are dropped here too.
    static unsigned ofMpeg(std::span<const std::uint8_t> bytes);
};

} // namespace pf
