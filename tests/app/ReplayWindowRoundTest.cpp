// End to end: a round played by the real game, started by a scripted tap where the finger strip is drawn
// on a phone-shaped screen and on 768×1024 and steered by scripted drags, is kept in the profile as the
// level's best and last round; exported, it replays headless to the same score, frames and reward.
#include "replay/ReplayFile.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string output(const std::string& command, int& status) {
    const CommandOutput c = runCommand(command);
    status = c.status;
    return c.out;
}

struct Screen {
    int width, height;
};

class ReplayWindowRound : public ::testing::TestWithParam<Screen> {};

TEST_P(ReplayWindowRound, aTappedAndDraggedRoundIsKeptAndReplaysToTheSameEnd) {
    const Screen s = GetParam();
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    const fs::path dir =
        fs::temp_directory_path() / ("brimvex-replay-window-" + size + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    int status = -1;
    const auto info = nlohmann::json::parse(
        output(std::string(BRIMVEX_BINARY) + " info --screen " + size + " 2>/dev/null", status));
    ASSERT_EQ(status, 0);
    const double scale = std::max(s.width / 768.0, s.height / 1024.0);
    const double offX = info["SCREEN_X_OFFSET"], offY = info["SCREEN_Y_OFFSET"];
    // The finger strip runs to the bottom of the visible stage: a point 64 above the bottom, centred.
    const int px = int((384 - offX) * scale), py = int((1024 - offY - 64 - offY) * scale);
    {
        // A tap starts the round; then the finger drags back and forth, turning the figure while it plays.
        std::ofstream script(dir / "taps.txt");
        script << "400 down " << px << " " << py << "\n403 up " << px << " " << py << "\n";
        script << "440 down " << px << " " << py << "\n";
        for (int f = 441; f < 700; f += 3)
            script << f << " move " << px + int(60 * scale * std::sin(f / 10.0)) << " " << py << "\n";
        script << "700 up\n";
    }
    const fs::path db = dir / "profile.db";
    const std::string shot = std::string(BRIMVEX_BINARY) +
                             " shot --frames 6000 --seed 2 --ads none --lang en" + " --screen " + size +
                             " --script " + (dir / "taps.txt").string() + " --profile " + db.string() +
                             " --out " + (dir / "end.png").string() + " 2>&1";
    const std::string shotOut = output(shot, status);
    ASSERT_EQ(status, 0) << shotOut;
    for (const char* kind : {"--best", "--last"}) {
        const fs::path file = dir / (std::string(kind + 2) + ".bvr");
        const std::string exported =
            output(std::string(BRIMVEX_BINARY) + " replay --level 0 " + kind + " --export " + file.string() +
                       " --profile " + db.string() + " 2>&1",
                   status);
        ASSERT_EQ(status, 0) << exported;
        const std::string line =
            output(std::string(BRIMVEX_BINARY) + " replay --check " + file.string(), status);
        const auto j = nlohmann::json::parse(line);
        EXPECT_EQ(status, 0) << line;
        EXPECT_TRUE(j["match"].get<bool>()) << line;
        EXPECT_GT(j["recorded"]["frames"].get<int>(), 300) << "the round ran past the drags: " << line;
        ReplayRecord record;
        std::string error;
        ASSERT_TRUE(ReplayFile::read(file.string(), record, error)) << error;
        TurnReader turns(record);
        unsigned turned = 0;
        for (std::uint64_t angle = 0, last = record.startAngle; turns.next(angle); last = angle)
            turned += angle != last;
        EXPECT_GT(turned, 20u) << "the drags turned the figure in the recorded frames";
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Screens, ReplayWindowRound, ::testing::Values(Screen{390, 844}, Screen{768, 1024}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
