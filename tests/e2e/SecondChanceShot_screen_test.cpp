// The second chance played twice: once in this process, through the screen, and once by the real program
// (`brimvex shot`) from the taps of the first, written as its touch script. The positions come from the
// display list's own bounds; the program must then revive the round and end it with the same score, which
// its profile and its analytics file tell. Alone in its binary, so the game starts fresh as the program
// does.
#include "e2e/ScreenGame.h"

#include "spikes/Button.h"
#include "spikes/parser/LevelTemplate.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SecondChanceShot : public ScreenGame {};

bool fileHasEvent(const fs::path& file, const std::string& category, const std::string& action) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("category", "") == category && j.value("action", "") == action)
            return true;
    }
    return false;
}

TEST_F(SecondChanceShot, theProgramPlaysTheScriptedSecondChanceToTheSameEnd) {
    ASSERT_EQ(played, 0u) << "needs a fresh launch";
    tapTheFingerStrip();
    ASSERT_TRUE(playUntilTheOffer()) << "seed 19's first round ends before ten seconds";
    seconds(0.6);
    ASSERT_TRUE(tapOn(offer().watchButton()));
    ASSERT_TRUE(ads().isShowing());
    seconds(6);
    ASSERT_TRUE(tapOn(ads().closeButton()));
    ASSERT_TRUE(round().isSecondAttempt());
    ASSERT_TRUE(playUntilTheMenu());
    seconds(2); // the reward is paid a second after the menu is back
    const unsigned level = game().getCurrentLevel()->getId();
    const auto score = round().getScore();
    const unsigned long lastFrame = frameNumber();

    // A folder of this process's own: other checkouts on the machine may run the same test at once.
    const fs::path dir =
        fs::temp_directory_path() / ("brimvex-second-chance-shot-" + std::to_string(SCREEN_WIDTH) + "x" +
                                     std::to_string(SCREEN_HEIGHT) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path scriptFile = dir / "taps.txt";
    std::ofstream(scriptFile) << script;
    // Kept where the window check finds it; every run writes the same taps.
    const fs::path kept =
        fs::temp_directory_path() / ("brimvex-second-chance-taps-" + std::to_string(SCREEN_WIDTH) + "x" +
                                     std::to_string(SCREEN_HEIGHT) + ".txt");
    std::ofstream(kept) << script;
    const fs::path profile = dir / "profile.db";
    const fs::path picture = dir / "end.png";
    const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + BRIMVEX_BINARY +
                            " shot --headless --seed " + std::to_string(SEED) + " --screen " +
                            std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT) +
                            " --profile " + profile.string() + " --frames " + std::to_string(lastFrame) +
                            " --script " + scriptFile.string() + " --out " + picture.string() +
                            " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd << "\n" << script;
    EXPECT_TRUE(fs::exists(picture));
    EXPECT_TRUE(fileHasEvent(dir / "analytics.jsonl", "save", "ad")) << script;

    // The program's profile, read after it has ended.
    GlobalProfile::open(profile.string());
    EXPECT_EQ(GlobalProfile::getInstance().getScore(level, true), score) << script;
    EXPECT_EQ(GlobalProfile::getInstance().getScore(level), score);
    EXPECT_EQ(GlobalProfile::getInstance().getGames(), 1);
    GlobalProfile::open("");
    if (!HasFailure()) fs::remove_all(dir);
}

} // namespace
