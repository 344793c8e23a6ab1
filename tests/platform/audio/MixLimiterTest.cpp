#include "platform/audio/MixLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int RATE = 48000;

// Interleaved stereo: a 440 Hz tone of `amplitude` for `seconds`.
std::vector<float> tone(double amplitude, double seconds) {
    std::vector<float> s;
    for (int i = 0; i < int(seconds * RATE); ++i) {
        const float v = float(amplitude * std::sin(2 * std::numbers::pi * 440 * i / RATE));
        s.push_back(v);
        s.push_back(-v);
    }
    return s;
}

float peakOf(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

TEST(MixLimiter, aMixBelowTheCeilingPassesUntouched) {
    pf::MixLimiter limiter(RATE);
    const std::vector<float> quiet = tone(pf::MixLimiter::KNEE, 0.5);
    std::vector<float> out = quiet;
    limiter.process(out.data(), out.size() / 2, 2);
    EXPECT_EQ(out, quiet);
    EXPECT_EQ(limiter.limitedFrames(), 0u);
}

// Overlaps from a little past full scale to many sounds at once: never above the ceiling, the loud part
// still loud (not squashed below the knee), its crests round rather than flat, and a few tenths of a second
// after the loud part ends the gain is back.
TEST(MixLimiter, aLoudMixIsHeldAtTheCeilingAndTheGainComesBackAfterIt) {
    for (double loud : {1.1, 2.0, 8.0}) {
        SCOPED_TRACE(loud);
        pf::MixLimiter limiter(RATE);
        std::vector<float> s = tone(loud, 0.2);
        const std::size_t loudEnd = s.size();
        const std::vector<float> after = tone(0.5, 0.5);
        s.insert(s.end(), after.begin(), after.end());
        limiter.process(s.data(), s.size() / 2, 2);
        EXPECT_LE(peakOf(s), pf::MixLimiter::CEILING);
        EXPECT_GT(peakOf(s, loudEnd / 2, loudEnd), pf::MixLimiter::KNEE);
        const float peak = peakOf(s, 0, loudEnd);
        int atPeak = 0;
        for (std::size_t i = 0; i < loudEnd; ++i)
            atPeak += std::fabs(s[i]) >= peak - 1e-6f;
        // Eight sounds' worth at once from silence saturates the curve's first crests; up to twice full
        // scale every crest stays round.
        if (loud <= 2) EXPECT_LE(atPeak, 4) << "a flat top at " << peak;
        EXPECT_GT(limiter.limitedFrames(), 0u);
        const std::size_t settled = loudEnd + 2 * std::size_t(0.4 * RATE);
        EXPECT_NEAR(peakOf(s, settled), 0.5f, 0.01f) << "the quiet part after it at its own level";
    }
}

// The curve above the knee: continuous and rising everywhere, never past the ceiling.
TEST(MixLimiter, theBendRisesSmoothlyToTheCeiling) {
    float last = 0;
    for (float x = 0; x < 4; x += 0.001f) {
        const float y = pf::MixLimiter::bend(x);
        EXPECT_GE(y, last);
        EXPECT_LE(y - last, 0.0011f) << "a step at " << x;
        EXPECT_LE(y, pf::MixLimiter::CEILING);
        EXPECT_EQ(pf::MixLimiter::bend(-x), -y);
        last = y;
    }
    EXPECT_EQ(pf::MixLimiter::bend(0.5f), 0.5f);
    EXPECT_GT(pf::MixLimiter::bend(1.5f), 0.95f * pf::MixLimiter::CEILING);
}

TEST(MixLimiter, aSampleThatIsNotANumberIsSilenceAndSpoilsNothingAfter) {
    pf::MixLimiter limiter(RATE);
    std::vector<float> s = tone(0.5, 0.1);
    s[100] = std::nanf("");
    s[101] = INFINITY;
    limiter.process(s.data(), s.size() / 2, 2);
    EXPECT_EQ(s[100], 0.0f);
    EXPECT_EQ(s[101], 0.0f);
    EXPECT_NEAR(peakOf(s, 200), 0.5f, 0.01f);
}

} // namespace
