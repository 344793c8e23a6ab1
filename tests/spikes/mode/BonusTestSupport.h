#pragma once
// A small world for the bonus tests: an atlas on disk whose bonus pictures all differ, a frame loop that
// moves the scheduler, the tweens and the round's clock together, and a sound manager that records what
// was played.
#include "app/Constants.h"
#include "platform/assets/AssetFixtures.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Tweens.h"
#include "spikes/Resources.h"
#include "spikes/Sounds.h"
#include "spikes/mode/Bonus.h"
#include "spikes/mode/GameClock.h"
#include "utils/EnterFrameManager.h"
#include "utils/sound/FakeAudioDevice.h"
#include "utils/sound/SoundManager.h"

#include <functional>
#include <string>
#include <vector>

namespace bonustest {

// Kinds with pictures of their own, in the order their pictures lie in the test atlas.
inline const std::vector<unsigned> PICTURE_KINDS = {0, 1, 2, 3, 4, 5, 10, 11};
constexpr int SHOW_FRAMES = 3;
constexpr int HIDE_FRAMES = 4;
constexpr int COLUMN = 32;
constexpr int SHOW_ROW = 24;
constexpr int HIDE_ROW = 40;
constexpr int FRAME_SIZE = 5;
constexpr int FRAME_STEP = 6;

// Idle pictures are 11, 13, 15 … points wide, so every kind is told apart by width and the centre point
// (half the width, rounded with halves upwards) is never a whole half.
inline int idleWidth(std::size_t index) {
    return 11 + 2 * static_cast<int>(index);
}

inline std::vector<fixtures::Region> atlasRegions() {
    std::vector<fixtures::Region> regions;
    for (std::size_t i = 0; i < PICTURE_KINDS.size(); ++i) {
        const std::string base = "bonuses/" + std::to_string(PICTURE_KINDS[i]);
        const int x = static_cast<int>(i) * COLUMN;
        regions.push_back({base + "/idle", x, 0, idleWidth(i), idleWidth(i)});
        // Listed out of order: the sequences must come back in frame order all the same.
        for (int f = SHOW_FRAMES - 1; f >= 0; --f)
            regions.push_back(
                {base + "/show/0" + std::to_string(f), x + f * FRAME_STEP, SHOW_ROW, FRAME_SIZE, FRAME_SIZE});
        for (int f = 0; f < HIDE_FRAMES; ++f)
            regions.push_back(
                {base + "/hide/0" + std::to_string(f), x + f * FRAME_STEP, HIDE_ROW, FRAME_SIZE, FRAME_SIZE});
    }
    return regions;
}

// Loads the test atlas as the game's atlas for the lifetime of the object.
class BonusAtlas {
  public:
    BonusAtlas() {
        Resources::reset();
        fixtures::writePng(dir / "atlas.png", COLUMN * static_cast<int>(PICTURE_KINDS.size()), 48);
        fixtures::writeFile(dir / "atlas.xml", fixtures::atlasXml(atlasRegions()));
        pf::AssetManager& assets = Resources::assets();
        assets.setScaleFactor(1);
        assets.enqueueAtlas(dir / "atlas.xml");
        assets.loadQueue({});
        assets.finishLoading();
        Bonus::reloadPictures();
    }
    ~BonusAtlas() { Resources::reset(); }
    BonusAtlas(const BonusAtlas&) = delete;
    BonusAtlas& operator=(const BonusAtlas&) = delete;

    // The picture the atlas holds for kind `pictureKind`.
    static pf::Texture idle(unsigned pictureKind) {
        return Resources::getTexture(Resources::ATLAS, "bonuses/" + std::to_string(pictureKind) + "/idle");
    }

  private:
    fixtures::TempDir dir;
};

// Installs a sound manager on a recording device with every game sound registered; the previous manager
// is dropped, so the next user gets a fresh one.
class SoundSpy {
  public:
    SoundSpy() {
        auto d = std::make_unique<FakeAudioDevice>();
        device = d.get();
        auto manager = std::make_unique<SoundManager>(std::move(d));
        SoundManager::SoundFiles files;
        for (const std::string& id : Sounds::getSoundIds())
            files[id] = {'o', 'k'};
        manager->refreshVolume(1, 1);
        manager->addSounds(files, Sounds::getSoundInfos());
        SoundManager::setInstance(std::move(manager));
    }
    ~SoundSpy() { SoundManager::setInstance(nullptr); }
    SoundSpy(const SoundSpy&) = delete;
    SoundSpy& operator=(const SoundSpy&) = delete;

    // Every effect started since the last call, by id.
    std::vector<std::string> takePlayed() {
        std::vector<std::string> ids;
        const std::vector<std::string>& all = Sounds::getSoundIds();
        for (const FakeAudioDevice::Call& c : device->callsOf("play"))
            if (c.sound >= 1 && c.sound <= all.size()) ids.push_back(all[c.sound - 1]);
        device->calls.clear();
        return ids;
    }
    // Keeps the device's clock with the game's, so a sound's minimum time between starts passes.
    void advance(double ms) { device->now += static_cast<std::uint64_t>(ms); }

    FakeAudioDevice* device = nullptr;
};

// One display frame at 60 per second: the scheduler, the tweens and the round's clock move together.
class FrameLoop {
  public:
    FrameLoop() { Constants::setFrameRate(60); }

    void frame(SoundSpy* sound = nullptr) {
        frames.tick();
        pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
        GameClock::advance(Constants::FRAME_TIME * MS);
        if (sound) sound->advance(Constants::FRAME_TIME * MS);
    }
    void run(int n, SoundSpy* sound = nullptr) {
        for (int i = 0; i < n; ++i)
            frame(sound);
    }
    // Frames until `done` holds, at most `limit`; returns how many ran, or -1 when it never held.
    int runUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            frame();
        }
        return done() ? limit : -1;
    }
    // Moves the round's clock alone, as a wall hit some time later would find it.
    static void wait(double ms) { GameClock::advance(ms); }

    static constexpr double MS = 1000;
    EnterFrameManager frames{nullptr};
};

} // namespace bonustest
