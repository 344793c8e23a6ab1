// The sound files the build ships, registered from their bytes on the real mixer (SDL's dummy driver).
#include "platform/audio/MixerAudioDevice.h"
#include "spikes/Sounds.h"
#include "utils/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers have to check for
// that. The stream buffer iterators copy the bytes unchanged, where formatted reading would skip
// whitespace.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// setenv() is called with overwrite 0, so a driver already chosen in the environment is kept.
TEST(ShippedSounds, everyIdOfTheTableRegistersFromItsFileAndPlays) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    SoundManager::setInstance(nullptr);
    std::string error;
    auto mixer = pf::MixerAudioDevice::open({}, error);
    ASSERT_NE(mixer, nullptr) << error;
    SoundManager::SoundFiles files;
    for (const std::string& id : Sounds::getSoundIds()) {
        files[id] = readFile(std::string(BRIMVEX_RES_DIR) + "/" + Sounds::getFile(id));
        // Catches a missing file as well as an empty one and names the id before registration
        // starts.
        EXPECT_FALSE(files[id].empty()) << id;
    }
    // Declared before the manager, and therefore destroyed after it.
    pf::Tweens tweens;
    SoundManager manager(std::move(mixer), tweens);
    manager.refreshVolume(1, 0.5);
    // Only addSounds() runs while the error stream is captured, so any message about a sound fails
    // the test.
    testing::internal::CaptureStderr();
    manager.addSounds(files, Sounds::getSoundInfos());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const SoundInfo& info : Sounds::getSoundInfos()) {
        const SoundItem* item = info.music ? manager.getMusic(info.id) : manager.getSound(info.id);
        ASSERT_NE(item, nullptr) << info.id;
        // The voices must exist right after registration, as many as the table's maxCount, before
        // anything has been played.
        EXPECT_EQ(item->getSounds().size(), info.maxCount) << info.id;
    }
    manager.playMusic(Sounds::getAmbient(0));
    EXPECT_TRUE(manager.getMusic(Sounds::getAmbient(0))->getSounds()[0]->isBusy());
    EXPECT_NE(manager.playSound(Sounds::CLICK), nullptr);
}

} // namespace

namespace {

// As the game registers them: effects from their loaded bytes, music pieces by their files. Every effect
// plays, and every piece plays in turn, each taking over from the one before.
TEST(ShippedSounds, everyEffectAndEveryMusicPieceRegisteredByItsFilePlays) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    SoundManager::setInstance(nullptr);
    std::string error;
    auto mixer = pf::MixerAudioDevice::open({}, error);
    ASSERT_NE(mixer, nullptr) << error;
    SoundManager::SoundFiles effects;
    // Music ids are left out of this map on purpose; the lookup below then gives no bytes for
    // them.
    for (const SoundInfo& info : Sounds::getSoundInfos())
        if (!info.music)
            effects[info.id] = readFile(std::string(BRIMVEX_RES_DIR) + "/" + Sounds::getFile(info.id));
    pf::Tweens tweens;
    SoundManager manager(std::move(mixer), tweens);
    manager.refreshVolume(1, 0.5);
    testing::internal::CaptureStderr();
    manager.addSounds(
        [&](const std::string& id) {
            // find() is used so that asking for a music id yields empty data without adding an
            // entry to the map.
            const auto it = effects.find(id);
            return it == effects.end() ? SoundManager::SoundData{} : SoundManager::SoundData(it->second);
        },
        [](const std::string& id) { return std::string(BRIMVEX_RES_DIR) + "/" + Sounds::getFile(id); },
        Sounds::getSoundInfos());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const SoundInfo& info : Sounds::getSoundInfos()) {
        if (info.music) continue;
        const SoundRepr* voice = manager.playSound(info.id);
        ASSERT_NE(voice, nullptr) << info.id;
        EXPECT_TRUE(voice->isBusy()) << info.id;
    }
    for (unsigned level = 0; level < Sounds::MUSIC_PIECES; ++level) {
        const std::string& id = Sounds::getAmbient(level);
        manager.playMusic(id);
        manager.poll();
        ASSERT_NE(manager.getMusic(id), nullptr) << id;
        EXPECT_TRUE(manager.getMusic(id)->getSounds()[0]->isBusy()) << id;
        // Asks the device as well as the manager's voice, so the two must agree that the piece is
        // playing.
        EXPECT_TRUE(manager.getDevice().isPlaying(manager.getMusic(id)->getSounds()[0]->getChannel())) << id;
        // The first piece has no predecessor, and level is unsigned, so level - 1 would wrap round
        // to a huge number there.
        if (level > 0)
            EXPECT_FALSE(manager.getMusic(Sounds::getAmbient(level - 1))->getSounds()[0]->isBusy());
    }
}

} // namespace
