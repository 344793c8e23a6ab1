/*
 * Sets up the game's real global managers around each drawer test and replaces the rest of the
 * game with a recorder. A drawer calls a function of its host, the matching lambda in Recorder
 * appends the arguments to a list, and the test reads that list afterwards. The managers are
 * renewed or emptied for each DrawerWorld test, while the parsed levels and the picture atlas are
 * kept from one test to the next. A derived fixture has to build its drawer after
 * DrawerWorld::SetUp and destroy it before DrawerWorld::TearDown.
 */
#pragma once
// A small world for the drawers' tests: a fresh profile, the shipped level configuration and English
// texts, a silent sound manager, a frame scheduler, and a host that records what the drawers ask of the
// game.
#include "app/GlobalProfile.h"
#include "platform/assets/AssetManager.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/display/Stage.h"
#include "platform/display/Tweens.h"
#include "platform/services/Settings.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/CoinManager.h"
#include "spikes/Resources.h"
#include "spikes/StuffManager.h"
#include "spikes/TextTables.h"
#include "spikes/drawers/DrawerHost.h"
#include "spikes/drawers/HelperLauncher.h"
#include "spikes/parser/ConfigParser.h"
#include "spikes/parser/LevelTemplate.h"
#include "utils/EnterFrameManager.h"
#include "utils/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace drawertest {

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes as
// they are on disk.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped configuration, read once.
inline const std::vector<LevelTemplate>& levels() {
    // The parser is static, so references to its levels stay good across tests. The error text is
    // not passed on; DrawerWorld::SetUp asserts that the list is not empty.
    static ConfigParser parser;
    if (!parser.isLoaded()) {
        std::string error;
        parser.parseFile(std::string(BRIMVEX_SOURCE_DIR) + "/res/config.xml", error);
    }
    return parser.getLevels();
}

inline void loadEnglishTexts() {
    // A missing text file is reported as nullopt, which keeps it apart from a file that exists but
    // is empty.
    TextTables::loadTexts([](const std::string& asset) -> std::optional<std::string> {
        const std::string path = std::string(BRIMVEX_SOURCE_DIR) + "/res/" + asset + ".txt";
        if (!std::filesystem::exists(path)) return std::nullopt;
        return readFile(path);
    });
    // Pins the language, so the texts the tests compare with, such as "City", do not depend on the
    // machine's own setting.
    TextTables::setLanguageOverride("en");
}

// The pictures when they are built (the drawers work without them, only their looks are empty).
inline void loadAtlasIfBuilt() {
    // Once the coin picture is there the atlas counts as loaded, so later tests do not read it
    // again.
    if (Resources::hasImage(Resources::ATLAS, "coin")) return;
    const std::string xml = std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml";
    if (!std::filesystem::exists(xml)) return;
    Resources::reset();
    Resources::assets().setScaleFactor(1);
    Resources::assets().enqueueAtlas(xml);
    Resources::assets().loadQueue(nullptr);
    Resources::assets().finishLoading();
}

// Holds one list per kind of request, in the order the calls came. The host's lambdas capture this
// object's address, so it must neither move nor die while a drawer holds the host.
struct Recorder {
    std::vector<unsigned> selected;
    std::vector<std::pair<unsigned, unsigned>> balls;
    std::vector<std::pair<int, int>> themes;
    std::vector<std::string> screens;
    struct PopUp {
        std::string text;
        bool hasButton;
        bool label;
    };
    std::vector<PopUp> popUps;
    // The reward callbacks are stored and not run. A test plays the end of a video by calling one
    // itself, or leaves it uncalled to stand for a reward that has not come.
    std::vector<std::function<void()>> videos;
    std::vector<std::pair<std::string, std::string>> events;
    std::vector<std::string> sounds;
    std::vector<unsigned> unlockTracks;
    // Starts as level 0 and not as empty, so a current level is reported unless a test resets it.
    std::optional<unsigned> level = 0;
    std::string token;
    pf::Settings settings;

    DrawerHost host() {
        DrawerHost h;
        h.selectLevel = [this](const LevelTemplate& l) { selected.push_back(l.getId()); };
        h.changeBall = [this](unsigned level, unsigned id) { balls.emplace_back(level, id); };
        h.changeTheme = [this](int level, int id) { themes.emplace_back(level, id); };
        h.showScreen = [this](const std::string& id) { screens.push_back(id); };
        h.showPopUp = [this](const std::string& t, bool b, bool l) { popUps.push_back({t, b, l}); };
        h.showRewardedVideo = [this](std::function<void()> good) { videos.push_back(std::move(good)); };
        h.currentLevel = [this] { return level; };
        // This answer and the screen size below are fixed and leave no record.
        h.rate = [] { return false; };
        h.sendEvent = [this](const std::string& c, const std::string& a) { events.emplace_back(c, a); };
        h.playSound = [this](const std::string& id) { sounds.push_back(id); };
        h.trackUnlocks = [this](unsigned level) { unlockTracks.push_back(level); };
        h.pushToken = [this] { return token; };
        h.screenPixels = [] { return std::optional<std::pair<int, int>>(std::make_pair(1080, 1920)); };
        // Handed out as a pointer, so texts loaded into settings later are seen through hosts made
        // earlier.
        h.settings = &settings;
        return h;
    }
};

class DrawerWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalProfile::open("");
        SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
        pf::Tweens::main().purge();
        // Pop-ups go up on a stage of this test's own, never on one an earlier test left behind.
        pf::PopUpManager::main().setRoot(&stage);
        loadEnglishTexts();
        loadAtlasIfBuilt();
        // Guards the front() below, which must not be called on an empty list.
        ASSERT_FALSE(levels().empty());
        // As every start does: the first level and its first items are the player's.
        StuffManager::getInstance().buyLevel(levels().front(), 0);
        recorder.settings.loadTexts(readFile(std::string(BRIMVEX_SOURCE_DIR) + "/res/settings.json"), "");
    }
    void TearDown() override {
        // A runner set by one test would otherwise still be in place for the next.
        HelperLauncher::setRunner(nullptr);
        // The pop-ups are flushed while the root is still set; then the root goes, as the stage
        // belongs to this test.
        pf::PopUpManager::main().flush();
        pf::PopUpManager::main().setRoot(nullptr);
        pf::Tweens::main().purge();
        TextTables::setLanguageOverride("");
        SoundManager::setInstance(nullptr);
        GlobalProfile::open("");
    }
    static void setCoins(std::int64_t coins) {
        CoinManager& c = CoinManager::getInstance();
        // Brings the balance to zero first, so the result does not depend on what was there: from
        // 5, setCoins(199) adds -5 and then 199. The cast comes before the minus because negating
        // an unsigned balance would wrap around.
        c.increase(-static_cast<std::int64_t>(c.getCoins()));
        c.increase(coins);
    }
    static std::uint64_t coins() { return CoinManager::getInstance().getCoins(); }
    // Frames of the game: the scheduler, then tweens and delayed calls.
    void run(double seconds) {
        const double step = 1.0 / 60;
        // The small slack stops rounding in the sum from adding a frame: run(0.05) is meant to be
        // exactly three steps of 1/60.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            frames.tick();
            pf::Tweens::main().advanceTime(step);
        }
    }

    pf::Stage stage{768, 1024};
    Recorder recorder;
    EnterFrameManager frames{nullptr};
};

} // namespace drawertest
