/*
 * Mixes echoes of one signal into another through two delay lines that share one position and feed
 * each other through a damping low-pass. Lines, position and low-pass state persist between calls
 * to apply, so a reused object starts with the earlier tail.
 */
#include "EchoDelay.h"

#include "Signal.h"

EchoDelay::EchoDelay(double delaySeconds, double feedback, double damping)
    : left(static_cast<std::size_t>(Signal::toFrames(delaySeconds)), 0.0f), right(left.size(), 0.0f),
      feedback(static_cast<float>(feedback)), damping(static_cast<float>(damping)) {}

void EchoDelay::apply(const Signal& in, Signal& out, float gain) {
    const std::size_t n = in.getFrames();
    const int passes = in.isLooping() ? 2 : 1;
    const bool stereo = out.getChannels() > 1;
    for (int pass = 0; pass < passes; ++pass) {
        // For a looping signal the first pass only charges the lines, so the loop's start, written
        // in the second, already carries echoes from its end.
        const bool keep = pass == passes - 1;
        for (std::size_t i = 0; i < n; ++i) {
            const float mono = (in.channel(0)[i] + in.channel(in.getChannels() - 1)[i]) * 0.5f;
            const float l = left[position], r = right[position];
            lowL += (l - lowL) * (1.0f - damping);
            lowR += (r - lowR) * (1.0f - damping);
            // The input enters on the left only and the lines feed each other: echoes alternate sides.
            left[position] = mono + lowR * feedback;
            right[position] = lowL * feedback;
            if (++position == left.size()) position = 0;
            if (!keep) continue;
            if (stereo) {
                out.channel(0)[i] += l * gain;
                out.channel(1)[i] += r * gain;
            } else {
                out.channel(0)[i] += (l + r) * 0.5f * gain;
            }
        }
    }
}
