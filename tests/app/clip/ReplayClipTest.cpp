// End to end: `brimvex replay FILE --out CLIP` as a player runs it, on a phone-shaped screen and on
// 768×1024, into each container; the clip is read back as a player would read it.
#include "replay/ReplayFile.h"
#include "support/ClipProbe.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int SAMPLE_RATE = 48000;
constexpr double TAIL_SECONDS = 1.5;

fs::path workDir() {
    return fs::temp_directory_path() / ("brimvex-clip-" + std::to_string(::getpid()));
}

// A short bot round (about three seconds of play) recorded by the simulator, once for all the tests.
class ReplayClip : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        fs::remove_all(workDir());
        fs::create_directories(workDir());
        const CommandOutput sim = runCommand(
            std::string(BRIMVEX_BINARY) + " sim --level 0 --seed 2 --rounds 1 --bot --max-time 2 --record " +
            (workDir() / "rec").string());
        ASSERT_EQ(sim.status, 0) << sim.out;
        replay = (workDir() / "rec" / "level0-round0001.bvr").string();
        std::string error;
        ASSERT_TRUE(ReplayFile::read(replay, record, error)) << error;
    }
    static void TearDownTestSuite() { fs::remove_all(workDir()); }

    static CommandOutput clip(const std::string& args) {
        return runCommand(std::string(BRIMVEX_BINARY) + " replay " + args + " --profile " +
                          (workDir() / "profile.db").string() + " 2>&1");
    }

    static inline std::string replay;
    static inline ReplayRecord record;
};

struct Case {
    const char* screen;
    int width, height; // of the clip: half the screen
    const char* extension;
    int fps;
    bool sound;
};

class ReplayClipFormats : public ReplayClip, public ::testing::WithParamInterface<Case> {};

TEST_P(ReplayClipFormats, theClipHasTheRoundsFramesItsSoundAndAPicture) {
    const Case c = GetParam();
    ASSERT_GT(record.frames, 60u);
    const fs::path out = workDir() / (std::string("clip-") + c.screen + c.extension);
    const CommandOutput run = clip(replay + " --out " + out.string() + " --screen " + c.screen);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("] 100%"), std::string::npos) << "a progress bar: " << run.out;
    EXPECT_FALSE(fs::exists(out.string() + ".part"));

    // The round's frames taken every 60/fps game frames, then the last picture held for the tail.
    const int step = static_cast<int>(record.fps) / c.fps;
    const long expected = (static_cast<long>(record.frames) + step - 1) / step + long(TAIL_SECONDS * c.fps);
    const ClipProbe probe = ClipProbe::read(out.string(), expected / 2);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.width, c.width);
    EXPECT_EQ(probe.height, c.height);
    EXPECT_NEAR(probe.videoFrames, expected, 2);
    if (c.sound) {
        EXPECT_EQ(probe.sampleRate, SAMPLE_RATE);
        // As long as the pictures, within two codec frames: an AAC stream's priming and the padding of its
        // last frame may be counted by the reader.
        EXPECT_NEAR(probe.audioFrames, probe.videoFrames * SAMPLE_RATE / c.fps, 2048);
        EXPECT_GT(probe.audioPeak, 0.05) << "the round's sounds are heard";
    } else {
        EXPECT_TRUE(probe.audioCodec.empty());
    }
    // The picture is the game, not an empty screen: many colours, light and dark.
    ASSERT_FALSE(probe.picture.empty());
    int darkest = 255, lightest = 0;
    for (int y = 0; y < probe.height; y += 7)
        for (int x = 0; x < probe.width; x += 7) {
            const std::uint8_t* p = probe.pixel(x, y);
            const int grey = (p[0] + p[1] + p[2]) / 3;
            darkest = std::min(darkest, grey);
            lightest = std::max(lightest, grey);
        }
    EXPECT_LT(darkest, 80);
    EXPECT_GT(lightest, 180);
}

INSTANTIATE_TEST_SUITE_P(Screens, ReplayClipFormats,
                         ::testing::Values(Case{"1080x2340", 540, 1170, ".mp4", 30, true},
                                           Case{"768x1024", 384, 512, ".mp4", 30, true},
                                           Case{"1080x2340", 540, 1170, ".webm", 30, true},
                                           Case{"1080x2340", 540, 1170, ".gif", 15, false}),
                         [](const auto& info) {
                             return std::string(info.param.screen) + "_" + (info.param.extension + 1);
                         });

TEST_F(ReplayClip, anUnknownExtensionOrAPlaceThatCannotBeWrittenIsRefusedInOneLine) {
    const fs::path file = workDir() / "a-file";
    { std::ofstream(file) << "x"; }
    for (const std::string& out :
         {(workDir() / "clip.avi").string(), (workDir() / "clip").string(), (file / "clip.mp4").string(),
          std::string("/nonexistent-brimvex/clip.webm")}) {
        const CommandOutput run = clip(replay + " --out " + out);
        EXPECT_EQ(run.status, 1) << out << ": " << run.out;
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << out << ": " << run.out;
        EXPECT_NE(run.out.find(out), std::string::npos) << run.out;
        EXPECT_FALSE(fs::exists(out)) << out;
        EXPECT_FALSE(fs::exists(out + ".part")) << out;
    }
}

TEST_F(ReplayClip, aKeptRoundOfTheProfileRendersAndAClipGoesNeitherWithCheckNorExport) {
    const CommandOutput none = clip("--level 3 --best --out " + (workDir() / "none.mp4").string());
    EXPECT_EQ(none.status, 1) << none.out;
    EXPECT_NE(none.out.find("keeps no such round"), std::string::npos) << none.out;
    const CommandOutput both = clip(replay + " --check --out " + (workDir() / "both.mp4").string());
    EXPECT_EQ(both.status, 2) << both.out;
    EXPECT_FALSE(fs::exists(workDir() / "both.mp4"));
}

} // namespace
