// End to end: `brimvex replay` started to watch a round (a kept one, or a file) plays it and ends with
// status 0, headless once the round is over, and leaves every file beside the profile byte for byte as
// it was; a damaged file is refused with one line and status 1 before anything opens.
#include "support/CommandOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Watch {
    int width, height;
    // Chooses what is watched: the exported file, or the best round kept in the profile.
    bool fromFile;
};

// Maps each regular file's path relative to the folder to its bytes, so two snapshots can be
// compared by name. Binary mode keeps the bytes unconverted.
std::map<std::string, std::string> filesIn(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().lexically_relative(dir).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

class ReplayWatchCommand : public ::testing::TestWithParam<Watch> {
  protected:
    void SetUp() override {
        const Watch w = GetParam();
        size = std::to_string(w.width) + "x" + std::to_string(w.height);
        // Screen size and process id keep test processes running at once out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("brimvex-watch-cmd-" + size + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // The profile gets a folder of its own, so the script, picture and exported round written
        // to its parent stay out of the snapshots.
        fs::create_directories(dir / "player");
        kept = dir / "kept.bvr";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A round tapped into play where the finger strip is drawn and left to die, kept in the profile.
    void playARound() {
        const CommandOutput info = runCommand(std::string(BRIMVEX_BINARY) + " info --screen " + size);
        ASSERT_EQ(info.status, 0);
        const auto j = nlohmann::json::parse(info.out);
        const Watch w = GetParam();
        // The 768×1024 stage covers the screen, so the larger ratio wins: on 390×844 that is 0.82
        // from the height, not 0.51 from the width.
        const double scale = std::max(w.width / 768.0, w.height / 1024.0);
        const double offX = j["SCREEN_X_OFFSET"], offY = j["SCREEN_Y_OFFSET"];
        // The offset is taken off twice in y: once for the visible bottom edge, once to turn stage
        // points into screen points. With zero offsets at scale 1 the tap lands at 384, 960.
        const int px = int((384 - offX) * scale), py = int((1024 - 2 * offY - 64) * scale);
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game reads it.
        std::ofstream(dir / "taps.txt") << "400 down " << px << " " << py << "\n403 up\n";
        // The fixed seed makes the round repeatable, and with no ads there is no second chance to
        // hold up its end.
        const CommandOutput shot =
            runCommand(std::string(BRIMVEX_BINARY) + " shot --frames 1500 --seed 2 --ads none" +
                       " --screen " + size + " --script " + (dir / "taps.txt").string() + " --profile " +
                       profile().string() + " --out " + (dir / "end.png").string() + " 2>&1");
        ASSERT_EQ(shot.status, 0) << shot.out;
        const CommandOutput exported =
            runCommand(std::string(BRIMVEX_BINARY) + " replay --level 0 --best --export " + kept.string() +
                       " --profile " + profile().string() + " 2>&1");
        ASSERT_EQ(exported.status, 0) << exported.out;
    }
    fs::path profile() const { return dir / "player" / "profile.db"; }

    std::string size;
    fs::path dir, kept;
};

TEST_P(ReplayWatchCommand, theRoundPlaysAndTheProfileStaysByteForByte) {
    playARound();
    // A failed ASSERT in playARound returns only from that helper, so the test has to stop itself
    // here.
    ASSERT_FALSE(HasFatalFailure());
    // Taken after the export, so only the watching run can account for a difference.
    const auto before = filesIn(dir / "player");
    ASSERT_TRUE(before.count("profile.db"));
    const std::string what = GetParam().fromFile ? kept.string() : std::string("--level 0 --best");
    // SDL's dummy drivers let the run do without a display or a sound device.
    const CommandOutput watch =
        runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(BRIMVEX_BINARY) + " replay " +
                   what + " --headless --screen " + size + " --profile " + profile().string() + " 2>&1");
    EXPECT_EQ(watch.status, 0) << watch.out;
    const auto after = filesIn(dir / "player");
    // Equal counts, together with every earlier name still being there, rule out added files.
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(after.count(name)) << name << " is gone";
        // Comparing inside EXPECT_TRUE keeps the raw bytes out of the failure message.
        EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
    }
}

TEST_P(ReplayWatchCommand, aDamagedFileIsRefusedWithOneLine) {
    // The mark, version 1, a record of 16 bytes announced, and then no zlib stream.
    const std::string damaged("BVRP\x01\x00\x10\x00\x00\x00not zlib at all", 25);
    // The explicit length of 25 above keeps the zero bytes, at which a plain C string would end.
    std::ofstream(kept, std::ios::binary) << damaged;
    const CommandOutput watch =
        runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(BRIMVEX_BINARY) + " replay " +
                   kept.string() + " --headless --profile " + profile().string() + " 2>&1");
    EXPECT_EQ(watch.status, 1);
    // Standard error is merged into the output, so the single line is counted over both streams.
    EXPECT_EQ(std::count(watch.out.begin(), watch.out.end(), '\n'), 1) << watch.out;
    EXPECT_NE(watch.out.find("damaged"), std::string::npos) << watch.out;
}

// The phone shape watches the round from the profile, the 3:4 one the exported file.
INSTANTIATE_TEST_SUITE_P(Screens, ReplayWatchCommand,
                         ::testing::Values(Watch{390, 844, false}, Watch{768, 1024, true}),
                         [](const auto& info) {
                             // Test names must be unique within the suite and are built from the
                             // size alone, so another entry needs a different size.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
