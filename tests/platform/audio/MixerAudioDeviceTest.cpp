/*
 * Runs the SDL mixer device against the dummy driver and checks loading, channels, end notices,
 * repeats, pausing and late decoding. The fixture opens a fresh device for each test. Sounds are
 * generated waves, and the notices given to play() set flags or counters in the test body. Tests
 * that wait for an end keep polling the device until such a flag changes or a time limit passes.
 * Music can also come from temporary files, which the test rewrites and deletes to find out when
 * the device reads them.
 */
#include "platform/audio/MixerAudioDevice.h"

#include "platform/audio/TestWave.h"
#include "utils/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using pf::AudioDevice;
using Steady = std::chrono::steady_clock;

// A steady clock never jumps when the system time is set, so times the device takes from this
// function cannot run backwards.
std::uint64_t steadyMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch()).count());
}

// The dummy driver consumes sound in real time, so these tests wait for real ends.
class MixerAudioDeviceTest : public ::testing::Test {
  protected:
    // Upper limit for one wait. It is far longer than the sounds waited for, at most 500 ms, so a
    // lost notice fails the test instead of hanging it.
    static constexpr auto PATIENCE = std::chrono::seconds(3);

    // The last argument of setenv is 0, so a driver already named in the environment wins over the
    // dummy one. A failed ASSERT here makes GoogleTest skip the test body, which is why the tests
    // use the device without a null check.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The single sound manager may hold the one mixer of the process.
        SoundManager::setInstance(nullptr);
        std::string error;
        device = pf::MixerAudioDevice::open(steadyMs, error);
        ASSERT_NE(device, nullptr) << error;
    }

    // Polls like the frame loop until `done` or the patience runs out.
    template <class F> bool pollUntil(F done) {
        // The deadline is fixed once, before the loop, so slow polls cannot stretch it.
        const auto until = Steady::now() + PATIENCE;
        while (!done() && Steady::now() < until) {
            device->poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asks again because the last poll may have brought the end just as time ran out. `done`
        // therefore runs once more after the loop and must not change anything.
        return done();
    }

    // Holds the mixer for one test and lets it go with the fixture, so that the next SetUp can
    // open its own. Two tests empty it early, by reset() and by moving it into a SoundManager.
    std::unique_ptr<pf::MixerAudioDevice> device;
};

TEST_F(MixerAudioDeviceTest, decodesAWaveFromMemoryAndReportsTheChannelsEnd) {
    const auto sound = device->loadEffect(makeSineWave(150, 22050));
    ASSERT_NE(sound, AudioDevice::NO_SOUND);
    // Converted to the mixer's rate, the length stays 150 ms.
    EXPECT_NEAR(device->getLength(sound), 150, 1);
    bool ended = false;
    const auto start = Steady::now();
    const auto ch = device->play(
        sound, 0, 0.5, [&] { ended = true; }, false);
    ASSERT_NE(ch, AudioDevice::NO_CHANNEL);
    EXPECT_TRUE(device->isPlaying(ch));
    ASSERT_TRUE(pollUntil([&] { return ended; }));
    // The limit is 100 ms, not the full 150, so it proves that the sound took real time without
    // depending on the exact moment the end is noticed.
    EXPECT_GE(Steady::now() - start, std::chrono::milliseconds(100));
    EXPECT_FALSE(device->isPlaying(ch));
}

TEST_F(MixerAudioDeviceTest, aPlayFromAnOffsetEndsBeforeAFullOneStartedWithIt) {
    const auto sound = device->loadEffect(makeSineWave(500));
    std::vector<char> order;
    device->play(
        sound, 0, 1, [&] { order.push_back('f'); }, false);
    // Starting at 400 of 500 ms leaves 100 ms to play, so this later play ends about 400 ms before
    // the full one and 't' comes first.
    const auto tail = device->play(
        sound, 400, 1, [&] { order.push_back('t'); }, false);
    ASSERT_NE(tail, AudioDevice::NO_CHANNEL);
    // The position counts from the start of the sound, not from the start of this play.
    EXPECT_GE(device->getPosition(tail), 400u);
    ASSERT_TRUE(pollUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<char>{'t', 'f'}));
    // An offset equal to the length leaves nothing to play, so no channel is given.
    EXPECT_EQ(device->play(sound, 500, 1, {}, false), AudioDevice::NO_CHANNEL);
}

TEST_F(MixerAudioDeviceTest, aStoppedChannelSendsNoNoticeAndFreesItsChannel) {
    const auto sound = device->loadEffect(makeSineWave(100));
    int stoppedEnds = 0;
    bool otherEnded = false;
    const auto ch = device->play(
        sound, 50, 1, [&] { ++stoppedEnds; }, false);
    device->stop(ch);
    EXPECT_FALSE(device->isPlaying(ch));
    // This sound needs 100 ms while the stopped one had only 50 left. Waiting for its end passes
    // the time at which a wrong notice would have come.
    device->play(
        sound, 0, 1, [&] { otherEnded = true; }, false);
    ASSERT_TRUE(pollUntil([&] { return otherEnded; }));
    EXPECT_EQ(stoppedEnds, 0);
}

TEST_F(MixerAudioDeviceTest, effectChannelsAreLimited) {
    // Two seconds is long enough that no channel ends by itself while the loop fills them. Volume
    // 0 still occupies a channel.
    const auto sound = device->loadEffect(makeSineWave(2000));
    for (int i = 0; i < AudioDevice::EFFECT_CHANNELS; ++i)
        ASSERT_NE(device->play(sound, 0, 0, {}, false), AudioDevice::NO_CHANNEL) << i;
    EXPECT_EQ(device->play(sound, 0, 0, {}, false), AudioDevice::NO_CHANNEL);
}

TEST_F(MixerAudioDeviceTest, musicStreamsAndANewPieceEndsTheOldOne) {
    const auto piece = device->loadMusic(makeSineWave(2000));
    const auto shortPiece = device->loadMusic(makeSineWave(150));
    ASSERT_NE(piece, AudioDevice::NO_SOUND);
    ASSERT_NE(shortPiece, AudioDevice::NO_SOUND);
    EXPECT_NEAR(device->getLength(piece), 2000, 1);
    bool longEnded = false;
    bool shortEnded = false;
    device->play(
        piece, 0, 1, [&] { longEnded = true; }, false);
    device->play(
        shortPiece, 0, 1, [&] { shortEnded = true; }, false);
    // One poll is enough to bring the notice of the replaced piece, while the new one still has
    // most of its 150 ms to go. Being replaced does send a notice, unlike stop().
    device->poll();
    EXPECT_TRUE(longEnded);
    EXPECT_FALSE(shortEnded);
    ASSERT_TRUE(pollUntil([&] { return shortEnded; }));
}

TEST_F(MixerAudioDeviceTest, repeatingSoundsGoRoundWithoutNoticesExceptAnEffectStartedInside) {
    const auto piece = device->loadMusic(makeSineWave(150));
    const auto effect = device->loadEffect(makeSineWave(150));
    int ends = 0;
    bool insideEnded = false;
    const auto music = device->play(
        piece, 100, 1, [&] { ++ends; }, true);
    const auto whole = device->play(
        effect, 0, 1, [&] { ++ends; }, true);
    // Started inside its sound, the effect plays its last 50 ms once and then ends with a notice,
    // although repeat was asked for. Music started at an offset does go round.
    device->play(
        effect, 100, 1, [&] { insideEnded = true; }, true);
    ASSERT_TRUE(pollUntil([&] { return insideEnded; }));
    // Over three rounds of 150 ms, so a repeat that stopped after a round or two would show up in
    // the checks below.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    device->poll();
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(device->isPlaying(music));
    EXPECT_TRUE(device->isPlaying(whole));
    EXPECT_LT(device->getPosition(music), 150u);
    EXPECT_LT(device->getPosition(whole), 150u);
    device->stop(music);
    device->stop(whole);
    // Gives a notice wrongly caused by stop() time to appear before the count is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    device->poll();
    EXPECT_EQ(ends, 0);
}

TEST_F(MixerAudioDeviceTest, pausingHoldsChannelsAndTheirPositions) {
    const auto sound = device->loadEffect(makeSineWave(100));
    bool ended = false;
    const auto ch = device->play(
        sound, 0, 1, [&] { ended = true; }, false);
    device->pauseAll();
    const unsigned held = device->getPosition(ch);
    // Longer than the whole 100 ms sound, so a channel that was not held would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    device->poll();
    EXPECT_FALSE(ended);
    EXPECT_EQ(device->getPosition(ch), held);
    device->resumeAll();
    ASSERT_TRUE(pollUntil([&] { return ended; }));
}

TEST_F(MixerAudioDeviceTest, undecodableBytesAndASecondMixerAreRefused) {
    const std::vector<std::uint8_t> junk(64, 0x11);
    EXPECT_EQ(device->loadEffect(junk), AudioDevice::NO_SOUND);
    EXPECT_EQ(device->loadEffect({}), AudioDevice::NO_SOUND);
    EXPECT_EQ(device->loadMusic(junk), AudioDevice::NO_SOUND);
    std::string error;
    EXPECT_EQ(pf::MixerAudioDevice::open(steadyMs, error), nullptr);
    EXPECT_FALSE(error.empty());
    // The refusal above came from the device still held here. Once it is gone, the same call
    // succeeds.
    device.reset();
    EXPECT_NE(pf::MixerAudioDevice::open(steadyMs, error), nullptr);
}

TEST_F(MixerAudioDeviceTest, theManagerFreesAVoiceWhenTheMixerEndsItsChannel) {
    pf::Tweens tweens;
    // Taken before the move, which leaves `device` empty. From then on the manager keeps the mixer
    // alive.
    auto* mixer = device.get();
    SoundManager manager(std::move(device), tweens);
    SoundManager::SoundFiles files;
    files["blip"] = makeSineWave(120);
    manager.addSounds(files, {SoundInfo{"blip", false, 2, false, 0, 0}});
    manager.setSoundVolume(1);
    const SoundRepr* v = manager.playSound("blip");
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(mixer->isSilent());
    // Nothing polls the mixer directly here. Advancing the tweens is the only thing that can carry
    // the channel's end to the voice.
    const auto until = Steady::now() + PATIENCE;
    while (v->isBusy() && Steady::now() < until) {
        tweens.advanceTime(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(v->isBusy());
}

} // namespace

namespace {

// The stream closes on return, so the bytes are on file before the caller loads or plays them.
void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The process id keeps test processes running at the same time from using each other's files.
std::string tempMusicPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            ("brimvex-music-" + std::to_string(::getpid()) + "-" + name + ".wav"))
        .string();
}

// The file is read when the piece plays: once it has been let go, a piece whose file is gone stays silent,
// while the piece that sounds needs its file no more.
TEST_F(MixerAudioDeviceTest, aMusicFileIsReadWhenItPlaysAndLetGoWhenStoppedOrReplaced) {
    const std::string first = tempMusicPath("first"), second = tempMusicPath("second");
    writeBytes(first, makeSineWave(2000));
    writeBytes(second, makeSineWave(1000));
    EXPECT_EQ(device->loadMusicFile(tempMusicPath("missing")), AudioDevice::NO_SOUND);
    const auto a = device->loadMusicFile(first);
    const auto b = device->loadMusicFile(second);
    ASSERT_NE(a, AudioDevice::NO_SOUND);
    ASSERT_NE(b, AudioDevice::NO_SOUND);
    EXPECT_EQ(device->getLength(a), 0u) << "not read before it plays";

    bool aEnded = false;
    const auto playingA = device->play(
        a, 0, 1, [&] { aEnded = true; }, true);
    ASSERT_NE(playingA, AudioDevice::NO_CHANNEL);
    EXPECT_NEAR(device->getLength(a), 2000, 1);
    std::filesystem::remove(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(device->isPlaying(playingA)) << "the playing piece is in memory";

    // Another piece takes over: the first one's end is reported and its bytes go.
    const auto playingB = device->play(b, 0, 1, {}, true);
    ASSERT_NE(playingB, AudioDevice::NO_CHANNEL);
    device->poll();
    EXPECT_TRUE(aEnded);
    EXPECT_EQ(device->play(a, 0, 1, {}, true), AudioDevice::NO_CHANNEL) << "read again, from a file now gone";
    // The refused play of `a` must not have cut off the piece that was sounding.
    EXPECT_TRUE(device->isPlaying(playingB));

    // Stopping lets the piece go too; with its file back it plays again from the file.
    writeBytes(first, makeSineWave(2000));
    device->stop(playingB);
    std::filesystem::remove(second);
    EXPECT_EQ(device->play(b, 0, 1, {}, true), AudioDevice::NO_CHANNEL);
    const auto again = device->play(a, 0, 1, {}, true);
    EXPECT_NE(again, AudioDevice::NO_CHANNEL);
    EXPECT_TRUE(device->isPlaying(again));
    device->stop(again);
    std::filesystem::remove(first);
}

} // namespace

namespace {

// Start-up does not wait for every effect to decode: each is decoded in an idle poll, or by its first play.
TEST_F(MixerAudioDeviceTest, effectsDecodeOnePerPollOrWhenFirstPlayed) {
    const auto a = device->loadEffect(makeSineWave(100));
    const auto b = device->loadEffect(makeSineWave(120));
    const auto c = device->loadEffect(makeSineWave(140));
    ASSERT_NE(c, AudioDevice::NO_SOUND);
    EXPECT_EQ(device->undecodedEffects(), 3u);
    EXPECT_NEAR(device->getLength(b), 120, 1) << "known from the headers already";
    // Playing `c` decodes it ahead of the two loaded before it, so the count goes from 3 to 2. The
    // next two polls take it to 1 and 0.
    const auto played = device->play(c, 0, 1, {}, false);
    EXPECT_NE(played, AudioDevice::NO_CHANNEL);
    EXPECT_EQ(device->undecodedEffects(), 2u);
    device->poll();
    EXPECT_EQ(device->undecodedEffects(), 1u);
    device->poll();
    EXPECT_EQ(device->undecodedEffects(), 0u);
    // A poll with nothing left to decode must do no harm.
    device->poll();
    for (auto sound : {a, b})
        EXPECT_NE(device->play(sound, 0, 1, {}, false), AudioDevice::NO_CHANNEL);
    EXPECT_NEAR(device->getLength(a), 100, 1);
}

TEST_F(MixerAudioDeviceTest, anEffectWhoseSamplesDoNotDecodeNeverPlays) {
    std::vector<std::uint8_t> broken = makeSineWave(200);
    // The headers stay, the format chunk says a codec nobody decodes.
    broken[20] = 0x55;
    // Both bytes of the format tag are set, giving 0x5555. Changing only the low one would give
    // 0x0055, the tag of MP3.
    broken[21] = 0x55;
    const auto sound = device->loadEffect(broken);
    ASSERT_NE(sound, AudioDevice::NO_SOUND) << "its headers still name a length";
    EXPECT_EQ(device->play(sound, 0, 1, {}, false), AudioDevice::NO_CHANNEL);
    // A failed decode also takes the effect off the count of those still waiting.
    EXPECT_EQ(device->undecodedEffects(), 0u);
}

} // namespace
