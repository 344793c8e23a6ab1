/*
 * Stores and edits blocks of samples. Single-sample writes through add and addPanned go through
 * wrap, which decides whether a frame outside the block is folded back or dropped. The whole-block
 * operations walk the stored samples directly and never wrap.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

Signal::Signal(int channels, std::size_t frames, bool looping)
    : data(channels, std::vector<float>(frames, 0.0f)), frames(frames), looping(looping) {}

// Returns -1 for a frame to drop. In a loop of 100 frames, 250 becomes 50; -30 keeps its sign
// under % and needs the added 100 to become 70.
long Signal::wrap(long frame) const {
    const long n = static_cast<long>(frames);
    if (frame >= 0 && frame < n) return frame;
    if (!looping || n == 0) return -1;
    frame %= n;
    return frame < 0 ? frame + n : frame;
}

void Signal::add(int c, long frame, float value) {
    const long i = wrap(frame);
    if (i >= 0) data[c][i] += value;
}

Signal::Pan Signal::panGains(float pan) {
    // Scaled so that the centre gives unity on both sides, as a mono signal would.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4;
    return {static_cast<float>(std::cos(angle) * std::numbers::sqrt2),
            static_cast<float>(std::sin(angle) * std::numbers::sqrt2)};
}

void Signal::addPanned(long frame, float value, const Pan& pan) {
    const long i = wrap(frame);
    if (i < 0) return;
    if (data.size() == 1) {
        data[0][i] += value;
        return;
    }
    data[0][i] += value * pan.left;
    data[1][i] += value * pan.right;
}

void Signal::mix(const Signal& other, float gain) {
    const std::size_t n = std::min(frames, other.frames);
    for (int c = 0; c < getChannels(); ++c) {
        // A mono source feeds every channel here; with a mono target only the source's first
        // channel is read.
        const float* src = other.channel(std::min(c, other.getChannels() - 1));
        for (std::size_t i = 0; i < n; ++i)
            data[c][i] += src[i] * gain;
    }
}

float Signal::getPeak() const {
    float peak = 0;
    for (const auto& ch : data)
        for (float v : ch)
            peak = std::max(peak, std::fabs(v));
    return peak;
}

double Signal::getRms() const {
    double sum = 0;
    for (const auto& ch : data)
        for (float v : ch)
            sum += static_cast<double>(v) * v;
    const double count = static_cast<double>(frames) * data.size();
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}

void Signal::scale(float gain) {
    for (auto& ch : data)
        for (float& v : ch)
            v *= gain;
}

void Signal::normalise(float peak) {
    const float current = getPeak();
    // The check avoids dividing by zero on silence.
    if (current > 0) scale(peak / current);
}

void Signal::fadeEdges(double inSeconds, double outSeconds) {
    const long n = static_cast<long>(frames);
    // Ramps are cut to the signal's length, so on a very short sound they overlap and both gains
    // apply. Each starts at gain 0, which makes the first and last samples exactly zero.
    const long in = std::min(n, toFrames(inSeconds));
    const long out = std::min(n, toFrames(outSeconds));
    for (auto& ch : data) {
        // Raised-cosine ramps: no corner at either end of the ramp itself.
        for (long i = 0; i < in; ++i)
            ch[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / in));
        for (long i = 0; i < out; ++i)
            ch[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / out));
    }
}
