#pragma once

#include "Instruments.h"

#include <cstdint>
#include <string>
#include <vector>

// One chord of a progression: the pad's voicing and the bass under it, as MIDI note numbers.
struct Chord {
    std::vector<int> pad;
    int bass = 0;
};

// The plucked voice that plays arpeggios and the melody.
enum class PluckVoice { String, Mallet, Bell };

// Everything that makes one level's piece sound like that place. Patterns are strings with one character
// per sixteenth note of a bar: 'X' accented, 'x' soft, '.' rest.
struct Mood {
    std::string name;
    int bpm = 80;
    int barsPerChord = 1;
    std::vector<Chord> chords;
    std::vector<int> melodyScale; // MIDI notes the melody may walk on, low to high

    PadTone pad;
    float padLevel = 0.4f;
    float bassLevel = 0.12f;
    std::string bassPattern = "X.......x.......";

    PluckVoice pluckVoice = PluckVoice::String;
    PluckTone string;
    MalletTone mallet;
    BellTone bell;
    int arpOctave = 12; // the arpeggio plays the pad's voicing shifted by this many semitones
    std::string arpPattern;
    double arpDensity = 0.8; // chance that a soft step of the pattern is played
    float arpLevel = 0.35f;
    double melodyDensity = 0.3; // chance of a melody note on each eighth of a melody phrase
    float melodyLevel = 0.4f;

    DrumTone drum;
    std::string drumPattern;
    float drumLevel = 0.3f;
    std::string shakerPattern;
    float shakerLevel = 0.05f;
    double shakerFrequency = 7000;

    float birdLevel = 0; // 0: no birds
    float windLevel = 0; // 0: no wind
    double windFrequency = 600;

    double reverbSize = 1.0;
    double reverbDecay = 3.5;
    double reverbDamping = 0.4;
    float reverbLevel = 0.35f;
    double echoBeats = 0.75;
    double echoFeedback = 0.35;
    float echoLevel = 0.5f;

    std::uint64_t seed = 1;
};
