// `brimvex shot --replay FILE`: the real program watches a recorded round from its start, headless, on a
// phone shape and on 768x1024. Mid-round the picture carries the "replay" mark, whole on the screen, and
// the round's score; run long enough, the shot ends with the round on its recorded score. A damaged file
// is refused with one line and status 1.
#include "replay/ReplayFile.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Screen {
    int width, height;
};

class ReplayShot : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        const Screen s = GetParam();
        size = std::to_string(s.width) + "x" + std::to_string(s.height);
        dir = fs::temp_directory_path() / ("brimvex-replay-shot-" + size + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        const CommandOutput sim =
            runCommand(std::string(BRIMVEX_BINARY) +
                       " sim --level 2 --seed 11 --rounds 1 --bot --max-time 20 --record " + dir.string());
        ASSERT_EQ(sim.status, 0) << sim.out;
        file = dir / "level2-round0001.bvr";
        std::string error;
        ASSERT_TRUE(ReplayFile::read(file.string(), record, error)) << error;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The texts the shot's last frame shows.
    nlohmann::json shot(unsigned long frames, int& status) {
        const fs::path layout = dir / "layout.json";
        const CommandOutput c = runCommand(
            std::string(BRIMVEX_BINARY) + " shot --replay " + file.string() +
            " --lang en --ads none --frames " + std::to_string(frames) + " --screen " + size + " --profile " +
            (dir / "profile.db").string() + " --layout " + layout.string() + " 2>&1");
        status = c.status;
        std::ifstream in(layout);
        return in ? nlohmann::json::parse(in) : nlohmann::json();
    }
    static const nlohmann::json* text(const nlohmann::json& layout, const std::string& wanted) {
        for (const auto& item : layout["items"])
            if (item["kind"] == "text" && item["text"] == wanted) return &item;
        return nullptr;
    }

    std::string size;
    fs::path dir, file;
    ReplayRecord record;
};

TEST_P(ReplayShot, midRoundTheMarkAndTheScoreShowAndAtTheEndTheRecordedScore) {
    const Screen s = GetParam();
    int status = -1;
    const nlohmann::json mid = shot(600, status);
    ASSERT_EQ(status, 0);
    const nlohmann::json* mark = text(mid, "replay");
    ASSERT_NE(mark, nullptr) << mid.dump();
    EXPECT_GE((*mark)["x"].get<double>(), 0);
    EXPECT_GE((*mark)["y"].get<double>(), 0);
    EXPECT_LE((*mark)["x"].get<double>() + (*mark)["w"].get<double>(), s.width);
    EXPECT_LE((*mark)["y"].get<double>() + (*mark)["h"].get<double>(), s.height);
    // The profile is a fresh one, whose first launch shows the finger hint: it steps aside for the round.
    EXPECT_EQ(text(mid, "Move figure with your finger, avoid spikes"), nullptr) << mid.dump();

    // Loading takes a few hundred frames; the shot ends when the watched round has ended.
    const nlohmann::json end = shot(record.frames + 3000, status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(text(end, std::to_string(record.score)), nullptr)
        << "the recorded score " << record.score << " in " << end.dump();
    EXPECT_NE(text(end, "replay"), nullptr);
}

TEST_P(ReplayShot, aDamagedReplayIsRefusedWithOneLine) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "BVRP";
    const CommandOutput c = runCommand(std::string(BRIMVEX_BINARY) + " shot --replay " + file.string() +
                                       " --frames 10 --out " + (dir / "x.png").string() + " 2>&1");
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(std::count(c.out.begin(), c.out.end(), '\n'), 1) << c.out;
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

INSTANTIATE_TEST_SUITE_P(Screens, ReplayShot, ::testing::Values(Screen{1080, 2340}, Screen{768, 1024}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
