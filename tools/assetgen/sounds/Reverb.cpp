/*
 * Feeds a signal sample by sample through eight delay lines that feed back into one another, and
 * adds what comes out to another signal. The constructor fixes line lengths and gains; apply then
 * calls step once per frame. Delay contents, positions and filter states live in the object and
 * carry over from one apply to the next.
 */
#include "Reverb.h"

#include "Signal.h"

#include <cmath>

namespace {
// Mutually prime lengths (in samples at size 1) so that the echoes of the lines never pile up.
constexpr std::array<int, 8> BASE_LENGTHS = {1553, 1871, 2111, 2371, 2621, 2903, 3187, 3469};

// Butterflies over spans 1, 2 and 4. A lone 1 spreads to all eight slots as plus or minus 0.354,
// so the energy stays 1; without the norm the feedback would grow.
void hadamard(std::array<float, 8>& v) {
    for (int len = 1; len < 8; len <<= 1)
        for (int i = 0; i < 8; i += len << 1)
            for (int j = i; j < i + len; ++j) {
                const float a = v[j], b = v[j + len];
                v[j] = a + b;
                v[j + len] = a - b;
            }
    const float norm = 1.0f / std::sqrt(8.0f);
    for (float& x : v)
        x *= norm;
}
} // namespace

Reverb::Reverb(double size, double decaySeconds, double damping) : damping(static_cast<float>(damping)) {
    for (int i = 0; i < LINES; ++i) {
        const int length = static_cast<int>(BASE_LENGTHS[i] * size);
        lines[i].assign(length, 0.0f);
        // Each pass through a line of this length must lose its share of the 60 dB.
        gains[i] = static_cast<float>(std::pow(10.0, -3.0 * length / (decaySeconds * Signal::SAMPLE_RATE)));
    }
}

void Reverb::step(float inL, float inR, float& outL, float& outR) {
    std::array<float, LINES> taps;
    for (int i = 0; i < LINES; ++i)
        taps[i] = lines[i][positions[i]];
    outL = taps[0] + taps[2] + taps[4] + taps[6];
    outR = taps[1] + taps[3] + taps[5] + taps[7];
    hadamard(taps);
    for (int i = 0; i < LINES; ++i) {
        lowState[i] += (taps[i] - lowState[i]) * (1.0f - damping);
        const float feed = (i % 2 == 0) ? inL : inR;
        // The slot just read is overwritten, so a sample returns after exactly one line length.
        lines[i][positions[i]] = lowState[i] * gains[i] + feed;
        if (++positions[i] == static_cast<int>(lines[i].size())) positions[i] = 0;
    }
}

void Reverb::apply(const Signal& in, Signal& out, float gain) {
    const std::size_t n = in.getFrames();
    const float* inL = in.channel(0);
    const float* inR = in.channel(in.getChannels() - 1);
    const int passes = in.isLooping() ? 2 : 1;
    const bool stereo = out.getChannels() > 1;
    for (int pass = 0; pass < passes; ++pass) {
        const bool keep = pass == passes - 1;
        for (std::size_t i = 0; i < n; ++i) {
            float l = 0, r = 0;
            step(inL[i] * 0.25f, inR[i] * 0.25f, l, r);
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
