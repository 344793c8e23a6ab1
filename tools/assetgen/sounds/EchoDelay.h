#pragma once

#include <vector>

class Signal;

// A stereo ping-pong echo with a darkening feedback path, for plucked lines.
class EchoDelay {
  public:
    EchoDelay(double delaySeconds, double feedback, double damping);

    // Adds the echoes of `in` to `out`; like the reverb, it runs a looping signal twice to wrap the tail.
    void apply(const Signal& in, Signal& out, float gain);

  private:
    std::vector<float> left, right;
    std::size_t position = 0;
    float feedback;
    float damping;
    float lowL = 0, lowR = 0;
};
