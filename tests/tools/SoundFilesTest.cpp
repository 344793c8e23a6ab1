// The generated sounds, read back the way the game reads them: through SDL_mixer's decoder.

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Every effect the game registers, in its table's order, with the longest it may reasonably last.
// Most accompany a single moment; the second-chance offer runs five seconds and its sound is stopped
// when the offer closes, and the wheel's ticks follow its three-second turn.
struct EffectCase {
    const char* id;
    double maxSeconds;
};
constexpr double SHORT = 3.0;
const EffectCase EFFECTS[] = {
    {"click", 0.3},
    {"noClick", 1.0},
    {"startGame", SHORT},
    {"endGame", SHORT},
    {"hitSpike", SHORT},
    {"hitWall0", 0.5},
    {"hitWall5", 0.5},
    {"hitWall10", 0.5},
    {"hitWall15", 0.5},
    {"hitWall20", 0.5},
    {"hitWall25", 0.5},
    {"hitWall30", 0.5},
    {"hitWall35", 0.5},
    {"hitWall40", 0.5},
    {"hitWall45", 0.5},
    {"hitWall50", 0.5},
    {"hitWallExtra", 1.0},
    {"secondChance", 5.5},
    {"bonusHide", SHORT},
    {"bonusShow", SHORT},
    {"bonusCoinCollect", SHORT},
    {"bonusDeathCollect", SHORT},
    {"bonusSizeDownCollect", SHORT},
    {"bonusSizeUpCollect", SHORT},
    {"bonusSpeedDownCollect", SHORT},
    {"bonusSpeedUpCollect", SHORT},
    {"bonusStarCollect", SHORT},
    {"bonusTripleCollect", SHORT},
    {"wheelRotation", SHORT},
    {"wheelRuby", SHORT},
    {"income", SHORT},
};
constexpr int MUSIC_PIECES = 7;
constexpr double MIN_MUSIC_SECONDS = 45.0;
constexpr int BEATS_PER_BAR = 4;
constexpr int SLOWEST_BPM = 40;
constexpr int FASTEST_BPM = 200;

constexpr double FULL_SCALE = 32768.0;
const double PEAK_LIMIT = FULL_SCALE * std::pow(10.0, -1.0 / 20.0); // -1 dBFS
// An effect must begin and end near silence, or it clicks when it starts or stops.
constexpr double EDGE_LIMIT = FULL_SCALE * 0.01;

struct Decoded {
    std::vector<std::int16_t> samples; // interleaved
    int channels = 0;
    int rate = 0;

    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
    double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0.0; }
    double at(std::size_t frame, int c) const { return samples[frame * channels + c]; }
};

std::string soundPath(const std::string& id) {
    return std::string(BRIMVEX_RES_DIR) + "/sounds/" + id + ".mp3";
}

// A loop of whole bars at a whole-number tempo, decoded to exactly its length, is a whole number of bars
// long; a decoder that adds the codec's delay or padding breaks that by some odd number of samples.
bool isWholeBars(const Decoded& d) {
    const long long framesPerMinute = 60LL * d.rate;
    for (int bpm = SLOWEST_BPM; bpm <= FASTEST_BPM; ++bpm) {
        if (framesPerMinute % bpm != 0) continue;
        const long long framesPerBar = framesPerMinute / bpm * BEATS_PER_BAR;
        if (static_cast<long long>(d.frames()) % framesPerBar == 0) return true;
    }
    return false;
}

double peakOf(const Decoded& d) {
    double peak = 0;
    for (std::int16_t s : d.samples)
        peak = std::max(peak, std::fabs(static_cast<double>(s)));
    return peak;
}

double rmsOf(const Decoded& d, std::size_t first, std::size_t last) {
    double sum = 0;
    for (std::size_t f = first; f < last; ++f)
        for (int c = 0; c < d.channels; ++c)
            sum += d.at(f, c) * d.at(f, c);
    return std::sqrt(sum / static_cast<double>((last - first) * d.channels));
}

// Zero crossings per second of the first channel over a window: the pitch of a near-sine tone.
double crossingRate(const Decoded& d, double fromSeconds, double toSeconds) {
    const std::size_t first = static_cast<std::size_t>(fromSeconds * d.rate);
    const std::size_t last = std::min(d.frames(), static_cast<std::size_t>(toSeconds * d.rate));
    int crossings = 0;
    for (std::size_t f = first + 1; f < last; ++f)
        if ((d.at(f - 1, 0) < 0) != (d.at(f, 0) < 0)) ++crossings;
    return crossings / 2.0 / (static_cast<double>(last - first) / d.rate);
}

// The mean frequency of a sound's spectrum, from the ratio of the slope's RMS to the signal's RMS
// (exact for a sine): a measure of how bright a sound is.
double brightness(const Decoded& d) {
    double signal = 0, slope = 0;
    for (std::size_t f = 1; f < d.frames(); ++f) {
        const double x = d.at(f, 0), step = x - d.at(f - 1, 0);
        signal += x * x;
        slope += step * step;
    }
    return std::sqrt(slope / signal) * d.rate / (2 * 3.14159265358979);
}

// How far a sample lies from the straight line through the two before it, with frame indices taken
// round the loop: at the loop point it compares the start's first sample with the end's slope.
double slopeBreak(const Decoded& d, std::size_t frame, int c) {
    const std::size_t n = d.frames();
    const double a = d.at((frame + n - 2) % n, c), b = d.at((frame + n - 1) % n, c), x = d.at(frame, c);
    return std::fabs(x - (2 * b - a));
}

class SoundFilesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
        audioReady =
            SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
        if (audioReady) Mix_QuerySpec(&rate, &format, &channels);
    }
    static void TearDownTestSuite() {
        if (audioReady) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void SetUp() override {
        ASSERT_TRUE(audioReady) << "the mixer did not open: " << Mix_GetError();
        ASSERT_EQ(format, AUDIO_S16SYS) << "the analysis reads 16-bit samples";
    }

    static std::optional<Decoded> decode(const std::string& id) {
        Mix_Chunk* chunk = Mix_LoadWAV(soundPath(id).c_str());
        if (!chunk) return std::nullopt;
        Decoded d;
        d.channels = channels;
        d.rate = rate;
        const auto* begin = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        d.samples.assign(begin, begin + chunk->alen / sizeof(std::int16_t));
        Mix_FreeChunk(chunk);
        return d;
    }

    static inline bool audioReady = false;
    static inline int rate = 0;
    static inline Uint16 format = 0;
    static inline int channels = 0;
};

TEST_F(SoundFilesTest, EveryEffectDecodesShortCleanAndBelowFullScale) {
    for (const EffectCase& effect : EFFECTS) {
        SCOPED_TRACE(effect.id);
        const std::optional<Decoded> d = decode(effect.id);
        ASSERT_TRUE(d) << Mix_GetError();
        ASSERT_GT(d->frames(), 0u);
        EXPECT_LE(d->seconds(), effect.maxSeconds);
        const double peak = peakOf(*d);
        EXPECT_LT(peak, PEAK_LIMIT);
        EXPECT_GT(peak, FULL_SCALE * 0.1) << "an effect should be clearly audible";
        for (int c = 0; c < d->channels; ++c) {
            EXPECT_LT(std::fabs(d->at(0, c)), EDGE_LIMIT) << "starts with a step";
            EXPECT_LT(std::fabs(d->at(d->frames() - 1, c)), EDGE_LIMIT) << "ends with a step";
        }
    }
}

TEST_F(SoundFilesTest, MusicPiecesAreLongAndLoopWithoutAJump) {
    for (int piece = 1; piece <= MUSIC_PIECES; ++piece) {
        const std::string id = "ambient" + std::to_string(piece);
        SCOPED_TRACE(id);
        const std::optional<Decoded> d = decode(id);
        ASSERT_TRUE(d) << Mix_GetError();
        EXPECT_GE(d->seconds(), MIN_MUSIC_SECONDS);
        EXPECT_TRUE(isWholeBars(*d)) << d->frames() << " frames";
        EXPECT_LT(peakOf(*d), PEAK_LIMIT);
        // Silence padded on by the codec would sit at the end of the decoded piece and be heard as a
        // gap in the loop; the last tenth of a second must be as alive as the piece as a whole.
        const std::size_t n = d->frames();
        const std::size_t tail = static_cast<std::size_t>(0.1 * d->rate);
        EXPECT_GT(rmsOf(*d, n - tail, n), 0.2 * rmsOf(*d, 0, n));
        for (int c = 0; c < d->channels; ++c) {
            // The loop point must bend no more sharply than the music does almost everywhere else.
            std::vector<double> breaks;
            breaks.reserve(n);
            for (std::size_t f = 2; f < n; ++f)
                breaks.push_back(slopeBreak(*d, f, c));
            std::nth_element(breaks.begin(), breaks.begin() + breaks.size() * 995 / 1000, breaks.end());
            const double usual = breaks[breaks.size() * 995 / 1000];
            EXPECT_LE(slopeBreak(*d, 0, c), usual) << "channel " << c;
            EXPECT_LE(slopeBreak(*d, 1, c), usual) << "channel " << c;
        }
    }
}

TEST_F(SoundFilesTest, WallHitsRiseInPitchWithTheScore) {
    double previous = 0;
    for (int score = 0; score <= 50; score += 5) {
        const std::string id = "hitWall" + std::to_string(score);
        SCOPED_TRACE(id);
        const std::optional<Decoded> d = decode(id);
        ASSERT_TRUE(d) << Mix_GetError();
        const double pitch = crossingRate(*d, 0.02, 0.15);
        EXPECT_GT(pitch, previous * 1.05) << "each step should be audibly higher";
        previous = pitch;
    }
}

TEST_F(SoundFilesTest, SpecialHitsStandApartFromOrdinaryWallHits) {
    const std::optional<Decoded> lowest = decode("hitWall0");
    const std::optional<Decoded> highest = decode("hitWall50");
    const std::optional<Decoded> extra = decode("hitWallExtra");
    const std::optional<Decoded> spike = decode("hitSpike");
    ASSERT_TRUE(lowest && highest && extra && spike) << Mix_GetError();
    // Every fifth point rings brighter than even the highest ordinary hit.
    EXPECT_GT(brightness(*extra), brightness(*highest));
    // Losing the ball sounds low and heavy, below the lowest wall hit.
    EXPECT_LT(crossingRate(*spike, 0.0, 0.3), crossingRate(*lowest, 0.0, 0.3));
}

} // namespace
