// Counts every heap allocation while effects play, end, pause and resume frame after frame, after a warm-up:
// voices are made once at registration, so sound in a running game must not allocate.
#include "platform/audio/SilentAudioDevice.h"
#include "platform/audio/TestWave.h"
#include "platform/display/Tweens.h"
#include "spikes/Sounds.h"
#include "utils/sound/SoundManager.h"

#include "support/CountingAllocator.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements below pair malloc with free throughout; GCC cannot see that across the operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

using counting_allocator::g_allocations;
using counting_allocator::g_counting;

namespace {

constexpr int FRAMES = 600;
constexpr std::uint64_t FRAME_MS = 16;

TEST(SoundPlayAllocations, playingEndingPausingAndResumingEffectsAllocatesNothing) {
    pf::Tweens tweens;
    std::uint64_t now = 0;
    SoundManager manager(std::make_unique<pf::SilentAudioDevice>([&now] { return now; }), tweens);
    SoundManager::SoundFiles files;
    files[Sounds::CLICK] = makeSineWave(90);
    files[Sounds::getHitWall(5)] = makeSineWave(300);
    files[Sounds::BONUS_SHOW] = makeSineWave(420);
    manager.addSounds(files, Sounds::getSoundInfos());
    manager.refreshVolume(1, 0.5);

    auto run = [&](int frames) {
        int played = 0;
        for (int f = 0; f < frames; ++f) {
            now += FRAME_MS;
            if (f % 7 == 0) played += manager.playSound(Sounds::CLICK) != nullptr;
            if (f % 3 == 0) played += manager.playSound(Sounds::getHitWall(5)) != nullptr;
            if (f % 11 == 0) played += manager.playSound(Sounds::BONUS_SHOW) != nullptr;
            if (f % 50 == 0) manager.pause();
            if (f % 50 == 5) manager.unpause();
            if (f % 97 == 0) manager.setSoundVolume(f % 2 ? 1 : 0.5);
            tweens.advanceTime(1.0 / 60);
        }
        return played;
    };
    run(FRAMES); // warm-up: lazily built tables and first growth of the device's lists
    g_allocations = 0;
    g_counting = true;
    const int played = run(FRAMES);
    g_counting = false;
    EXPECT_GT(played, FRAMES / 3);
    EXPECT_EQ(g_allocations.load(), 0);
}

} // namespace
