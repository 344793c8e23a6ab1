#include "platform/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

float perSample(double seconds, int sampleRate) {
    return static_cast<float>(1 - std::exp(-1.0 / (seconds * std::max(1, sampleRate))));
}

} // namespace

MixLimiter::MixLimiter(int sampleRate)
    : attack_(perSample(ATTACK_SECONDS, sampleRate)), release_(perSample(RELEASE_SECONDS, sampleRate)) {}

float MixLimiter::bend(float sample) {
    const float magnitude = std::fabs(sample);
    if (magnitude <= KNEE) return sample;
    // Slope 1 at the knee, flattening towards the ceiling: tanh keeps the curve smooth and below it.
    const float room = CEILING - KNEE;
    const float bent = KNEE + room * std::tanh((magnitude - KNEE) / room);
    return std::copysign(std::min(bent, CEILING), sample);
}

void MixLimiter::process(float* samples, std::size_t frames, int channels) {
    if (channels <= 0) return;
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * static_cast<std::size_t>(channels);
        float peak = 0;
        for (int c = 0; c < channels; ++c)
            // A sample that is not a number would poison the gain for good: it is heard as silence.
            if (std::isfinite(frame[c]))
                peak = std::max(peak, std::fabs(frame[c]));
            else
                frame[c] = 0;
        const float wanted = peak > KNEE ? KNEE / peak : 1.0f;
        gain_ += (wanted - gain_) * (wanted < gain_ ? attack_ : release_);
        // The return is exponential: within a hair of 1 it is done.
        if (gain_ > 0.9999f) gain_ = 1;
        if (gain_ >= 1 && peak <= KNEE) continue;
        ++limitedFrames_;
        for (int c = 0; c < channels; ++c)
            frame[c] = bend(frame[c] * gain_);
    }
}

} // namespace pf
