// A RoundContext gives its thread instances of its own while it lives, and only its thread: the
// process's instances stay what every other thread sees, and come back when it ends.
#include "replay/RoundContext.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/display/Tweens.h"
#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/GameClock.h"
#include "spikes/mode/PointPool.h"
#include "utils/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Holds addresses only to compare them, never to read through them: two snapshots are equal when
// all five pointers match.
struct Seen {
    const void* pool;
    const void* points;
    const void* tweens;
    const void* sounds;
    const void* profile;
    bool operator==(const Seen&) const = default;
};

// Each accessor answers for the calling thread, so the result depends on which thread runs this.
Seen seenHere() {
    return {&GamePool::getInstance(), &PointPool::getInstance(), &pf::Tweens::main(),
            &SoundManager::getInstance(), &GlobalProfile::getInstance()};
}

TEST(RoundContext, itsThreadUsesItsOwnInstancesUntilItEnds) {
    GlobalProfile::open("");
    // Set before the first snapshot, since a later swap would change the address that
    // process.sounds is compared with.
    SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
    const Seen process = seenHere();
    {
        RoundContext own;
        const Seen inside = seenHere();
        EXPECT_NE(inside.pool, process.pool);
        EXPECT_NE(inside.points, process.points);
        EXPECT_NE(inside.tweens, process.tweens);
        EXPECT_NE(inside.sounds, process.sounds);
        EXPECT_NE(inside.profile, process.profile);
        // Another thread meanwhile still sees the process's instances.
        Seen other{};
        // The join completes the write to other before it is read, while own is still alive.
        std::thread([&] { other = seenHere(); }).join();
        EXPECT_EQ(other, process);
        {
            // The outer pool still exists here, so a different address means a separate object,
            // not reused memory.
            RoundContext nested;
            EXPECT_NE(seenHere().pool, inside.pool);
        }
        // Ending the nested context restores the outer one's instances, not the process's.
        EXPECT_EQ(seenHere(), inside);
    }
    EXPECT_EQ(seenHere(), process);
}

TEST(RoundContext, theRoundsTimeNumbersAndRateAreEachThreadsOwn) {
    // Seeding with 5 twice rewinds the sequence, so the draw at the end must equal this first one.
    Utils::seed(5);
    const double firstOfFive = Utils::random();
    Utils::seed(5);
    GameClock::set(1000);
    Constants::setFrameRate(60);
    // Were the state shared, the checks below would find time 7, rate 30 and a draw from seed 6.
    std::thread([] {
        GameClock::set(7);
        Utils::seed(6);
        Utils::random();
        Constants::setFrameRate(30);
    }).join();
    EXPECT_EQ(GameClock::now(), 1000);
    EXPECT_EQ(Constants::FPS, 60u);
    EXPECT_EQ(Utils::random(), firstOfFive);
}

} // namespace
