#include "app/clip/ClipSoundTrack.h"

#include "platform/audio/TestWave.h"
#include "platform/display/Tweens.h"
#include "platform/services/Clock.h"
#include "platform/video/ffmpeg/FfmpegSoundDecoder.h"
#include "utils/sound/SoundManager.h"

#include <gtest/gtest.h>

namespace {

constexpr int FPS = 30;
constexpr int PER_FRAME = ClipSoundTrack::SAMPLE_RATE / FPS;

// The first sample frame of `out` that is not silent, or −1.
long firstSound(const std::vector<float>& out, long from = 0) {
    for (std::size_t i = static_cast<std::size_t>(from) * 2; i < out.size(); ++i)
        if (out[i] != 0.0f) return static_cast<long>(i / 2);
    return -1;
}

// The game's sound manager plays on the track: an effect the game starts in some frame sounds in the clip
// from that frame on, and the manager's rules still hold (a second play inside the minimum time is refused).
TEST(ClipSoundTrack, anEffectSoundsFromTheFrameItWasPlayedInWithTheManagersRules) {
    pf::Clock& clock = pf::Clock::get();
    clock.makeVirtual(pf::Clock::systemWallMillis());
    clock.advance(5000); // the clip does not start at the clock's beginning
    const pf::FfmpegSoundDecoder decoder;
    ClipSoundTrack track(decoder);
    SoundManager& sounds = SoundManager::getInstance();
    SoundInfo info;
    info.id = "tone";
    info.maxCount = 2;
    info.minTime = 200;
    SoundRecord record{info, sounds.getDevice().loadEffect(makeSineWave(150, ClipSoundTrack::SAMPLE_RATE))};
    ASSERT_NE(record.sound, pf::AudioDevice::NO_SOUND);
    sounds.addSound(record);
    sounds.refreshVolume(1, 1);
    clock.advance(700); // sound before the clip starts is not part of it
    sounds.playSound("tone");
    for (int i = 0; i < 10; ++i) {
        clock.advance(30);
        pf::Tweens::main().advanceTime(0.03);
    }
    track.begin();
    std::vector<float> out;
    for (int frame = 0; frame < 30; ++frame) {
        if (frame == 10 || frame == 12) sounds.playSound("tone"); // the second is 66 ms after the first
        if (frame == 20) sounds.playSound("tone");
        track.frameSound(frame, FPS, out);
        // A frame of the game: the clock moves, and the manager hands over ended channels on its tweens.
        clock.advance(1000.0 / FPS);
        pf::Tweens::main().advanceTime(1.0 / FPS);
    }
    ASSERT_EQ(out.size(), std::size_t(30 * PER_FRAME * 2)) << "exactly a frame's worth of sound per frame";
    // The tone's first sample is a zero: it is heard from the one after.
    EXPECT_EQ(firstSound(out), 10 * PER_FRAME + 1) << "silent until frame 10, sounding from its start on";
    // 150 ms later the first play has ended; the refused one in frame 12 would still sound.
    const long afterFirst = 10 * PER_FRAME + ClipSoundTrack::SAMPLE_RATE * 150 / 1000;
    EXPECT_EQ(firstSound(out, afterFirst + 1), 20 * PER_FRAME + 1);
    SoundManager::setInstance(nullptr);
}

} // namespace
