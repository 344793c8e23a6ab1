#pragma once
#include <string>

// How one sound id is registered.
struct SoundInfo {
    std::string id;
    // Belongs to the music group (its own volume, one looping piece at a time).
    bool music = false;
    // Voices: how many times the sound may overlap itself.
    unsigned maxCount = 1;
    bool loop = false;
    // Where a looping sound restarts, in milliseconds.
    unsigned loopOffset = 0;
    // Milliseconds that must pass after a voice starts before the id plays again.
    unsigned minTime = 200;
};
