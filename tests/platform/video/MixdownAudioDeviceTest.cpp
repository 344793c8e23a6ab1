/*
 * Checks a sound device that mixes what it plays into a buffer, on a clock the test moves by hand.
 * A test sets `now`, calls play, setVolume, stop or pauseAll at that moment, and later pulls the
 * mix with takeTo. The samples are then compared with the sine formula in toneAt, shifted to the
 * frame at which the sound began. End callbacks are counted only after poll has run.
 */
#include "platform/video/MixdownAudioDevice.h"

#include "platform/video/ffmpeg/FfmpegSoundDecoder.h"

#include "platform/audio/TestWave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using pf::AudioDevice;
constexpr int RATE = 48000;
constexpr double TONE = 0.3; // makeSineWave's amplitude
constexpr double HZ = 440;

// The tone the test wave holds, at frame `i` of the sound.
double toneAt(std::uint64_t i) {
    return TONE * std::sin(2 * std::numbers::pi * HZ * double(i) / RATE);
}

// The device is built from the decoder and a clock that reads `now`, so both are declared before
// it: members are initialised in this order and destroyed in reverse.
class MixdownAudioDeviceTest : public ::testing::Test {
  protected:
    std::uint64_t now = 0;
    pf::FfmpegSoundDecoder decoder;
    pf::MixdownAudioDevice device{decoder, [this] { return now; }, RATE};
    // A mono wave at the device's own rate passes through the decoder unchanged but for 16-bit rounding.
    AudioDevice::Sound tone(unsigned ms) { return device.loadEffect(makeSineWave(ms, RATE, 1, HZ)); }
    // Hands back the frames since the last take, not since zero: a take to 60 ms and one to 250 ms
    // together make up frames(250). Frame f is the pair of samples at 2 * f and 2 * f + 1.
    std::vector<float> takeTo(unsigned ms) {
        now = ms;
        std::vector<float> out;
        device.take(device.framesAtNow(), out);
        return out;
    }
    // Widened first, as the product would wrap in 32 bits from about 89 s on. 20 ms is frame 960.
    static std::uint64_t frames(unsigned ms) { return std::uint64_t(ms) * RATE / 1000; }
};

TEST_F(MixdownAudioDeviceTest, aSoundIsMixedFromTheMillisecondItStartsAtItsVolumeUntilItIsStopped) {
    const auto sound = tone(500);
    ASSERT_NE(sound, AudioDevice::NO_SOUND);
    EXPECT_EQ(device.getLength(sound), 500u);
    now = 20;
    const auto ch = device.play(sound, 0, 0.5, {}, false);
    ASSERT_NE(ch, AudioDevice::NO_CHANNEL);
    now = 70;
    device.setVolume(ch, 1.0);
    now = 120;
    device.stop(ch);
    // Nothing was taken until now, so the mix has to place each earlier call by its time: start at
    // frame 960, full volume from 3360, silence from 5760.
    const std::vector<float> out = takeTo(200);
    ASSERT_EQ(out.size(), frames(200) * 2);
    for (std::uint64_t f = 0; f < frames(200); f += 7) {
        const double expected = f < frames(20)    ? 0
                                : f < frames(70)  ? 0.5 * toneAt(f - frames(20))
                                : f < frames(120) ? toneAt(f - frames(20))
                                                  : 0;
        ASSERT_NEAR(out[2 * f], expected, 1e-3) << "frame " << f;
        ASSERT_NEAR(out[2 * f + 1], expected, 1e-3) << "frame " << f;
    }
}

TEST_F(MixdownAudioDeviceTest, aRepeatingSoundStartsOverAndAnEndedOneIsHandedOverOnce) {
    const auto sound = tone(100);
    int ends = 0;
    device.play(sound, 0, 1, {}, true);
    const auto once = device.play(
        sound, 50, 1, [&] { ++ends; }, false);
    std::vector<float> out = takeTo(60);
    now = 60;
    device.poll();
    EXPECT_EQ(ends, 1) << "started 50 ms in, a 100 ms sound ends 50 ms later";
    EXPECT_FALSE(device.isPlaying(once));
    const std::vector<float> rest = takeTo(250);
    out.insert(out.end(), rest.begin(), rest.end());
    ASSERT_EQ(out.size(), frames(250) * 2);
    for (std::uint64_t f = 0; f < frames(250); f += 5) {
        // The loop wraps every 4800 frames, and the second sound, begun halfway, adds its last
        // 2400. 50 ms is 22 whole periods, so the two run in phase and peak at 0.6.
        double expected = toneAt(f % frames(100));
        if (f < frames(50)) expected += toneAt(f + frames(50));
        ASSERT_NEAR(out[2 * f], expected, 2e-3) << "frame " << f;
    }
    now = 400;
    device.poll();
    EXPECT_EQ(ends, 1);
}

TEST_F(MixdownAudioDeviceTest, pausedChannelsHoldTheirPlaceAndPositionsFollowTheClock) {
    const auto sound = tone(300);
    const auto ch = device.play(sound, 0, 1, {}, false);
    now = 30;
    EXPECT_EQ(device.getPosition(ch), 30u) << "the clock is ahead of the mix";
    device.pauseAll();
    now = 80;
    EXPECT_EQ(device.getPosition(ch), 30u);
    device.resumeAll();
    const std::vector<float> out = takeTo(100);
    // 30 ms played before the pause and 20 since the resume at 80.
    EXPECT_EQ(device.getPosition(ch), 50u);
    for (std::uint64_t f = frames(30); f < frames(80); ++f)
        ASSERT_EQ(out[2 * f], 0.0f) << "frame " << f;
    EXPECT_NEAR(out[2 * (frames(80) + 12)], toneAt(frames(30) + 12), 1e-3);
}

TEST_F(MixdownAudioDeviceTest, loudSoundsTogetherAreLimitedAndANewPieceOfMusicEndsTheLastOne) {
    const auto sound = tone(100);
    for (int i = 0; i < 5; ++i)
        device.play(sound, 0, 1, {}, false);
    const std::vector<float> out = takeTo(10);
    float peak = 0;
    int atPeak = 0;
    for (float s : out)
        peak = std::max(peak, std::abs(s));
    for (float s : out)
        atPeak += std::abs(s) >= peak - 1e-6f;
    // Five tones of 0.3 reach past full scale: held just below it, a rounded wave, not a clipped one.
    EXPECT_LE(peak, pf::MixLimiter::CEILING);
    EXPECT_GT(peak, 0.9f * pf::MixLimiter::CEILING);
    // Both samples of a frame count, so 4 allows two frames at the peak; clipping would leave far
    // more there.
    EXPECT_LE(atPeak, 4) << "a flat top";

    const auto piece = device.loadMusic(makeSineWave(200, RATE));
    int ended = 0;
    const auto first = device.play(
        piece, 0, 1, [&] { ++ended; }, true);
    const auto second = device.play(piece, 0, 1, {}, true);
    device.poll();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(device.isPlaying(first));
    EXPECT_TRUE(device.isPlaying(second));
}

TEST_F(MixdownAudioDeviceTest, bytesThatAreNoSoundAndAStartPastTheEndPlayNothing) {
    const std::vector<std::uint8_t> junk(400, 0x5A);
    EXPECT_EQ(device.loadEffect(junk), AudioDevice::NO_SOUND);
    EXPECT_EQ(device.loadMusicFile("/nonexistent/brimvex-music.mp3"), AudioDevice::NO_SOUND);
    const auto sound = tone(100);
    // Starts count from 0, so 100 in a 100 ms sound is already past its last frame.
    EXPECT_EQ(device.play(sound, 100, 1, {}, false), AudioDevice::NO_CHANNEL);
    EXPECT_EQ(device.play(AudioDevice::NO_SOUND, 0, 1, {}, false), AudioDevice::NO_CHANNEL);
}

} // namespace
