#pragma once

class Signal;

// One note as the instruments play it. Times are seconds from the start of the signal; on a looping
// signal a note may start before 0 or ring past the end and wraps around.
struct Note {
    double start = 0;
    double length = 0.5; // how long the key is held; a struck note ignores it
    double frequency = 440;
    float velocity = 1;
    float pan = 0;
};

// A sustained chord voice: detuned saws through a low-pass that opens slowly, with soft attack and release.
struct PadTone {
    double attack = 1.5;
    double release = 2.5;
    double detuneCents = 8;
    int voices = 3;
    double cutoff = 1400;     // Hz at full opening
    double cutoffDrift = 0.3; // share of the cutoff that breathes with the note's own slow swell
    double sawShare = 0.7;    // the rest is a plain sine at the same pitch, for a round body
};

// A struck string (Karplus-Strong): decay time and how much of the attack's brightness survives.
struct PluckTone {
    double decay = 1.5;
    double brightness = 0.4;
};

// Two-operator FM: a bell, a glassy chime or a soft electric piano, depending on ratio and index.
struct BellTone {
    double ratio = 3.5;
    double index = 2.0;
    double decay = 2.0;      // seconds to fall 60 dB
    double indexDecay = 0.6; // seconds over which the brightness falls away
};

// A mallet bar: a sine and one inharmonic overtone that dies quickly (marimba, kalimba).
struct MalletTone {
    double overtoneRatio = 3.93;
    double overtoneLevel = 0.35;
    double decay = 0.9;
};

// A pitched drum: a sine swept down from `startFrequency`, with a touch of noise for the skin.
struct DrumTone {
    double startFrequency = 110;
    double endFrequency = 50;
    double sweep = 0.05; // seconds of the pitch fall
    double decay = 0.35;
    double noise = 0.05;
};

class Instruments {
  public:
    static void pad(Signal& out, const Note& note, const PadTone& tone);
    static void pluck(Signal& out, const Note& note, const PluckTone& tone);
    static void bell(Signal& out, const Note& note, const BellTone& tone);
    static void mallet(Signal& out, const Note& note, const MalletTone& tone);
    static void bass(Signal& out, const Note& note, double release);
    static void drum(Signal& out, const Note& note, const DrumTone& tone);
    // A short burst of band-passed noise: shakers, hats, brushes.
    static void shaker(Signal& out, const Note& note, double decay);
    // A bird-like sine chirp gliding from the note's frequency by `glide` (ratio) with a fast trill.
    static void chirp(Signal& out, const Note& note, double glide);

    static double midiToFrequency(double midi);
};
