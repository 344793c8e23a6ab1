#pragma once

#include <array>
#include <vector>

class Signal;

// An eight-line feedback delay network: dense, smooth tails with little cost. Lines are mixed through a
// normalised Hadamard matrix, which is lossless, so the decay time is set by the line gains alone.
class Reverb {
  public:
    // `size` scales the line lengths (1 is a mid-sized hall), `decaySeconds` is the time to fall 60 dB,
    // `damping` (0..1) darkens each pass through the network.
    Reverb(double size, double decaySeconds, double damping);

    // Adds the wet signal of `in` to `out`, scaled by `gain`. On a looping signal the network runs over
    // the loop twice and only the second pass is kept, so the tail of the end is heard at the start and
    // the loop point is seamless.
    void apply(const Signal& in, Signal& out, float gain);

  private:
    static constexpr int LINES = 8;
    std::array<std::vector<float>, LINES> lines;
    std::array<int, LINES> positions{};
    std::array<float, LINES> gains{};
    std::array<float, LINES> lowState{};
    float damping;

    void step(float inL, float inR, float& outL, float& outR);
};
