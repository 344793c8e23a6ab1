#pragma once

#include <string>

class Signal;

// Encodes a signal to an MP3 file with LAME. The file carries LAME's tag frame with the encoder delay
// and padding, so a gapless decoder gives back exactly the signal's number of frames: without it the
// decoded sound grows by a frame or two of silence, which a loop would play as a gap.
class Mp3Encoder {
  public:
    // Writes to a temporary file beside `path` and renames it, so an interrupted build never leaves
    // a truncated sound behind. Returns false with `error` set on failure.
    static bool write(const Signal& signal, const std::string& path, int kilobitsPerSecond,
                      std::string& error);
};
