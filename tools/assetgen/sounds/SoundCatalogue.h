#pragma once

#include "Signal.h"

#include <functional>
#include <string>
#include <vector>

// Every sound the game loads, by sound id, with how it is made and how loud it ends up.
struct SoundEntry {
    std::string id;
    bool music = false;
    float peakDb = -3; // the rendered sound is normalised to this peak
    std::function<Signal()> render;
};

class SoundCatalogue {
  public:
    static constexpr int EFFECT_KBPS = 128;
    static constexpr int MUSIC_KBPS = 192;

    // In the game's loading order; the music comes last.
    static std::vector<SoundEntry> all();
};
