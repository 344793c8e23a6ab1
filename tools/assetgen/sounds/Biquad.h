#pragma once

// Second-order filter section with the usual audio-cookbook designs.
class Biquad {
  public:
    enum class Kind { LowPass, HighPass, BandPass };

    Biquad() = default;
    Biquad(Kind kind, double frequency, double q) { set(kind, frequency, q); }

    // May be called while running: the state is kept, so a sweeping cutoff does not click.
    void set(Kind kind, double frequency, double q);

    float process(float x) {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

  private:
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;
};
