#pragma once

#include "Mood.h"
#include "Signal.h"

class Random;

// Renders one looping piece of music from a mood: pads, bass, arpeggios, a sparse melody, a soft pulse,
// and the mood's colour (birds, wind), with echo and reverb. The piece is a whole number of bars, at
// least MIN_SECONDS long, and every sound in it wraps around the loop point, so the end runs on into
// the start without a seam. The level is left as mixed; the caller normalises.
class MusicPiece {
  public:
    static constexpr double MIN_SECONDS = 46.0;
    static constexpr int STEPS_PER_BAR = 16;
    static constexpr int BEATS_PER_BAR = 4;

    // RMS of each layer before the mix, for balancing the moods by measurement.
    struct LayerLevels {
        double pads = 0, plucks = 0, echoes = 0, rhythm = 0, colour = 0;
    };

    explicit MusicPiece(const Mood& mood);

    Signal render(LayerLevels* levels = nullptr) const;
    int getBars() const { return bars; }

  private:
    const Mood& mood;
    long framesPerBeat;
    int bars;

    double beatSeconds() const { return static_cast<double>(framesPerBeat) / Signal::SAMPLE_RATE; }
    double barSeconds() const { return beatSeconds() * BEATS_PER_BAR; }
    double stepSeconds() const { return beatSeconds() * BEATS_PER_BAR / STEPS_PER_BAR; }
    const Chord& chordAt(int bar) const;

    void playPluck(Signal& out, const Note& note) const;
    void renderPads(Signal& out) const;
    void renderBass(Signal& out) const;
    void renderArpeggio(Signal& out, Random& rng) const;
    void renderMelody(Signal& out, Random& rng) const;
    void renderPulse(Signal& out, Random& rng) const;
    void renderBirds(Signal& out, Random& rng) const;
    void renderWind(Signal& out, Random& rng) const;
};
