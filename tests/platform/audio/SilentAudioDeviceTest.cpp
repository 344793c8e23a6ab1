/*
 * Checks the device that plays nothing but keeps time as if it did. The tests own the clock: they
 * set `now`, poll, and look at positions and at the number of end notices, so every end can be
 * pinned to the millisecond without waiting. The same rules for channels, music, pausing and
 * repeats are tried as on a sounding device.
 */
#include "platform/audio/SilentAudioDevice.h"

#include "platform/audio/TestWave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using pf::AudioDevice;

class SilentAudioDeviceTest : public ::testing::Test {
  protected:
    // The device reads this through its lambda at each call, so a plain assignment moves its time.
    std::uint64_t now = 0;
    pf::SilentAudioDevice device{[this] { return now; }};
    int ends = 0;
    // Every notice made here adds to the same `ends`, whichever channel sends it.
    AudioDevice::EndNotice counter() {
        return [this] { ++ends; };
    }
    // Takes an absolute time, not a step. The clock must be set first, because poll() judges the
    // channels by it.
    void pollAt(std::uint64_t t) {
        now = t;
        device.poll();
    }
};

TEST_F(SilentAudioDeviceTest, aChannelEndsWhenItsSoundHasPlayedThrough) {
    const auto sound = device.loadEffect(makeSineWave(300));
    ASSERT_NE(sound, AudioDevice::NO_SOUND);
    EXPECT_EQ(device.getLength(sound), 300u);
    EXPECT_TRUE(device.isSilent());
    const auto ch = device.play(sound, 0, 1, counter(), false);
    ASSERT_NE(ch, AudioDevice::NO_CHANNEL);
    pollAt(120);
    EXPECT_EQ(device.getPosition(ch), 120u);
    // The end is exact: at 299 of 300 ms the channel still plays, at 300 it is over. The poll at
    // 1000 shows that the notice comes only once.
    pollAt(299);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(device.isPlaying(ch));
    pollAt(300);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(device.isPlaying(ch));
    pollAt(1000);
    EXPECT_EQ(ends, 1);
}

TEST_F(SilentAudioDeviceTest, aStartPositionShortensThePlay) {
    const auto sound = device.loadEffect(makeSineWave(300));
    // 300 − 100 leaves 200 ms, so the end falls at 200 and not at 300.
    device.play(sound, 100, 1, counter(), false);
    pollAt(199);
    EXPECT_EQ(ends, 0);
    pollAt(200);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(device.play(sound, 300, 1, counter(), false), AudioDevice::NO_CHANNEL);
}

TEST_F(SilentAudioDeviceTest, pausingHoldsThePositionAndTheEnd) {
    const auto sound = device.loadEffect(makeSineWave(300));
    const auto ch = device.play(sound, 0, 1, counter(), false);
    // Moves the clock without a poll, so pauseAll() has to read the time itself to hold the
    // position at 100.
    now = 100;
    device.pauseAll();
    pollAt(5000);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(device.getPosition(ch), 100u);
    device.resumeAll();
    // 200 ms were left at the pause and the clock stood at 5000 on resuming, so the end falls at
    // 5200.
    pollAt(5199);
    EXPECT_EQ(ends, 0);
    pollAt(5200);
    EXPECT_EQ(ends, 1);
}

TEST_F(SilentAudioDeviceTest, aStoppedChannelSendsNoNotice) {
    const auto sound = device.loadEffect(makeSineWave(300));
    const auto ch = device.play(sound, 0, 1, counter(), false);
    device.stop(ch);
    EXPECT_FALSE(device.isPlaying(ch));
    pollAt(1000);
    EXPECT_EQ(ends, 0);
}

TEST_F(SilentAudioDeviceTest, effectChannelsRunOutButMusicHasItsOwnStream) {
    const auto effect = device.loadEffect(makeSineWave(300));
    const auto music = device.loadMusic(makeSineWave(2000));
    // The clock stays at 0 throughout, so no channel can become free again during the test.
    for (int i = 0; i < AudioDevice::EFFECT_CHANNELS; ++i)
        EXPECT_NE(device.play(effect, 0, 1, counter(), false), AudioDevice::NO_CHANNEL);
    EXPECT_EQ(device.play(effect, 0, 1, counter(), false), AudioDevice::NO_CHANNEL);
    EXPECT_NE(device.play(music, 0, 1, counter(), false), AudioDevice::NO_CHANNEL);
}

TEST_F(SilentAudioDeviceTest, aNewMusicPieceEndsTheOldOneWithItsNotice) {
    const auto music = device.loadMusic(makeSineWave(2000));
    int firstEnded = 0;
    const auto first = device.play(
        music, 0, 1, [&] { ++firstEnded; }, false);
    const auto second = device.play(music, 0, 1, counter(), false);
    // The old channel is off as soon as the new play begins, before any poll.
    EXPECT_FALSE(device.isPlaying(first));
    EXPECT_TRUE(device.isPlaying(second));
    pollAt(10);
    EXPECT_EQ(firstEnded, 1);
    EXPECT_EQ(ends, 0);
}

TEST_F(SilentAudioDeviceTest, aNoticeMayStartTheNextPlay) {
    const auto sound = device.loadEffect(makeSineWave(100));
    AudioDevice::Channel again = AudioDevice::NO_CHANNEL;
    // The notice calls play() from inside poll(), so the device must cope with a new channel while
    // it is handling ended ones. The second play starts at 100 and ends at 200.
    device.play(
        sound, 0, 1, [&] { again = device.play(sound, 0, 1, counter(), false); }, false);
    pollAt(100);
    ASSERT_NE(again, AudioDevice::NO_CHANNEL);
    pollAt(199);
    EXPECT_EQ(ends, 0);
    pollAt(200);
    EXPECT_EQ(ends, 1);
}

TEST_F(SilentAudioDeviceTest, aRepeatingPlayGoesRoundUntilStopped) {
    const auto music = device.loadMusic(makeSineWave(400));
    const auto ch = device.play(music, 300, 1, counter(), true);
    // 300 + 100 reaches the length of 400, which is position 0 of the next round and not an end.
    pollAt(100);
    EXPECT_EQ(device.getPosition(ch), 0u);
    pollAt(2150);
    EXPECT_EQ(device.getPosition(ch), 50u); // 300 + 2150 ms is six rounds of 400 and 50 more
    EXPECT_EQ(ends, 0);
    device.stop(ch);
    pollAt(5000);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(device.isPlaying(ch));
}

TEST_F(SilentAudioDeviceTest, bytesThatAreNoSoundDoNotLoad) {
    const std::vector<std::uint8_t> junk = {'n', 'o', 'p', 'e'};
    EXPECT_EQ(device.loadEffect(junk), AudioDevice::NO_SOUND);
    EXPECT_EQ(device.loadMusic({}), AudioDevice::NO_SOUND);
    EXPECT_EQ(device.play(AudioDevice::NO_SOUND, 0, 1, counter(), false), AudioDevice::NO_CHANNEL);
}

} // namespace

namespace {

TEST_F(SilentAudioDeviceTest, aMusicFileKeepsTheTimeOfItsPieceFromTheFirstPlay) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("brimvex-silent-" + std::to_string(::getpid()) + ".wav"))
            .string();
    {
        // The inner block closes the stream, so the file is complete before it is loaded.
        const auto bytes = makeSineWave(1500);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(device.loadMusicFile(path + ".missing"), AudioDevice::NO_SOUND);
    const auto music = device.loadMusicFile(path);
    ASSERT_NE(music, AudioDevice::NO_SOUND);
    const auto ch = device.play(music, 0, 1, counter(), false);
    ASSERT_NE(ch, AudioDevice::NO_CHANNEL);
    EXPECT_EQ(device.getLength(music), 1500u);
    pollAt(1499);
    EXPECT_EQ(ends, 0);
    pollAt(1500);
    EXPECT_EQ(ends, 1);
    std::filesystem::remove(path);
    // Its length is known now: the file is not needed again.
    EXPECT_NE(device.play(music, 0, 1, counter(), false), AudioDevice::NO_CHANNEL);
}

} // namespace
