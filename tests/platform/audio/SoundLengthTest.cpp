#include "platform/audio/SoundLength.h"

#include "platform/audio/TestWave.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 417 bytes a frame (418 padded), 1152 samples.
void addMpeg1Frames(Bytes& b, int count) {
    for (int i = 0; i < count; ++i) {
        const bool padded = i % 2 == 1;
        const std::size_t at = b.size();
        b.resize(at + (padded ? 418 : 417), 0);
        b[at] = 0xFF;
        b[at + 1] = 0xFB;
        b[at + 2] = padded ? 0x92 : 0x90;
        b[at + 3] = 0x00;
    }
}

// An encoder's Info frame with a LAME tag: all four Xing fields present, then the tag naming the encoder
// delay and padding.
void addInfoFrame(Bytes& b, unsigned delay, unsigned padding) {
    const std::size_t at = b.size();
    addMpeg1Frames(b, 1);
    const std::size_t xing = at + 4 + 32;
    std::memcpy(&b[xing], "Info", 4);
    b[xing + 7] = 0x0F;
    const std::size_t lame = xing + 8 + 4 + 4 + 100 + 4;
    std::memcpy(&b[lame], "LAME3.100", 9);
    b[lame + 21] = static_cast<std::uint8_t>(delay >> 4);
    b[lame + 22] = static_cast<std::uint8_t>(((delay & 0x0F) << 4) | (padding >> 8));
    b[lame + 23] = static_cast<std::uint8_t>(padding & 0xFF);
}

TEST(SoundLength, waveFilesByTheirDataAndByteRate) {
    EXPECT_EQ(pf::SoundLength::ofFile(makeSineWave(500)), 500u);
    EXPECT_EQ(pf::SoundLength::ofFile(makeSineWave(250, 48000, 2)), 250u);
    EXPECT_EQ(pf::SoundLength::ofFile(makeSineWave(1, 8000)), 1u);
}

TEST(SoundLength, waveChunksBeforeTheDataAreSkippedWithTheirPadByte) {
    Bytes wave = makeSineWave(200);
    // An odd-sized LIST chunk between "fmt " and "data", padded to an even length as RIFF requires.
    const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    wave.insert(wave.begin() + 36, list.begin(), list.end());
    EXPECT_EQ(pf::SoundLength::ofWave(wave), 200u);
}

TEST(SoundLength, aTruncatedWaveCountsOnlyTheBytesPresent) {
    Bytes wave = makeSineWave(400);
    wave.resize(44 + 44100 * 2 / 10); // 100 ms of the 400 announced
    EXPECT_EQ(pf::SoundLength::ofWave(wave), 100u);
}

TEST(SoundLength, mpegFramesAreCounted) {
    Bytes b;
    addMpeg1Frames(b, 40);
    // 40 × 1152 samples at 44.1 kHz = 1044.9 ms.
    EXPECT_EQ(pf::SoundLength::ofFile(b), 1045u);
}

TEST(SoundLength, mpeg2LayerThreeFramesHoldHalfAsManySamples) {
    Bytes b;
    for (int i = 0; i < 50; ++i) {
        const std::size_t at = b.size();
        b.resize(at + 208, 0); // 64 kbit/s at 22.05 kHz
        b[at] = 0xFF;
        b[at + 1] = 0xF3;
        b[at + 2] = 0x80;
        b[at + 3] = 0x00;
    }
    // 50 × 576 samples at 22.05 kHz = 1306.1 ms.
    EXPECT_EQ(pf::SoundLength::ofMpeg(b), 1306u);
}

TEST(SoundLength, anId3TagInFrontAndAnId3v1TagBehindAreNotAudio) {
    Bytes b = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 100};
    b.resize(110, 0);
    addMpeg1Frames(b, 40);
    const Bytes tag(128, 'T');
    b.insert(b.end(), tag.begin(), tag.end());
    EXPECT_EQ(pf::SoundLength::ofFile(b), 1045u);
}

TEST(SoundLength, theEncoderInfoFrameAndItsDelayAndPaddingAreDropped) {
    Bytes b;
    addInfoFrame(b, 576, 1000);
    addMpeg1Frames(b, 40);
    // (40 × 1152 − 576 − 1000) samples at 44.1 kHz = 1009.2 ms.
    EXPECT_EQ(pf::SoundLength::ofFile(b), 1009u);
}

TEST(SoundLength, bytesThatAreNoSoundHaveNoLength) {
    EXPECT_EQ(pf::SoundLength::ofFile({}), 0u);
    Bytes noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_EQ(pf::SoundLength::ofFile(noise), 0u);
    const Bytes lone = {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3}; // a header whose frame is cut off
    EXPECT_EQ(pf::SoundLength::ofFile(lone), 0u);
    Bytes riff = makeSineWave(100);
    riff[8] = 'X';
    EXPECT_EQ(pf::SoundLength::ofWave(riff), 0u);
}

} // namespace
