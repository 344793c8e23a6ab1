/*
 * Feeds whole sound files and non-audio bytes to the FFmpeg decoder and checks the floats it gives
 * back. The expected length comes from a separate reading of the MPEG headers, so the decoder and
 * the length reader check one another.
 */
#include "platform/video/ffmpeg/FfmpegSoundDecoder.h"

#include "platform/audio/SoundLength.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty vector, which the caller has to check for.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game's own MP3s decode to as long as their headers say they play (encoder delay and padding
// dropped), at whatever rate is asked for, and not silent.
TEST(SoundDecoder, theGamesSoundsDecodeToTheLengthTheirHeadersGive) {
    const pf::FfmpegSoundDecoder decoder;
    for (const char* name : {"hitWall0.mp3", "startGame.mp3", "bonusShow.mp3"}) {
        const auto bytes = readFile(std::filesystem::path(BRIMVEX_RES_DIR) / "sounds" / name);
        ASSERT_FALSE(bytes.empty()) << name;
        const unsigned ms = pf::SoundLength::ofMpeg(bytes);
        ASSERT_GT(ms, 0u) << name;
        for (int rate : {44100, 48000}) {
            std::vector<float> samples;
            ASSERT_TRUE(decoder.decode(bytes, rate, samples)) << name;
            // Samples are interleaved stereo, so half their number is the frame count: 88200
            // floats at 44100 are 1000 ms.
            const double decodedMs = samples.size() / 2 * 1000.0 / rate;
            EXPECT_NEAR(decodedMs, ms, 2.0) << name << " at " << rate;
            float peak = 0;
            for (float s : samples)
                peak = std::max(peak, std::abs(s));
            EXPECT_GT(peak, 0.05f) << name;
        }
    }
}

TEST(SoundDecoder, bytesThatAreNoSoundAreRefused) {
    const pf::FfmpegSoundDecoder decoder;
    // Filled beforehand so that the last check shows a refused decode leaves no old samples
    // behind.
    std::vector<float> samples{1, 2};
    EXPECT_FALSE(decoder.decode({}, 48000, samples));
    const std::vector<std::uint8_t> text{'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'};
    EXPECT_FALSE(decoder.decode(text, 48000, samples));
    EXPECT_TRUE(samples.empty());
}

} // namespace
