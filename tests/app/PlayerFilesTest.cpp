// End to end: the player's files in their folders by the base directory rules, and a start on the layout
// of earlier versions (everything in the data folder) moving what now lives elsewhere, once, without loss.
#include "app/PlayerFiles.h"

#include "platform/storage/ProfileTestDir.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> userIdsIn(const fs::path& log) {
    std::set<std::string> ids;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        ids.insert(nlohmann::json::parse(line).value("uid", ""));
    return ids;
}

class EarlierLayout : public testing::Test {
  protected:
    // A player's home as earlier versions left it: a profile that has been played, its analytics log, the
    // renderer's note and the player's own settings, all in ~/.local/share/brimvex.
    void SetUp() override {
        fs::create_directories(old_);
        ASSERT_EQ(run("--profile " + (old_ / "profile.db").string()).status, 0);
        ASSERT_TRUE(fs::exists(old_ / "analytics.jsonl"));
        ProfileTestDir::write((old_ / "settings.json").string(),
                              "{\"support\": {\"email\": \"me@example.org\"}}\n");
        ProfileTestDir::write((old_ / "renderer-choice").string(), "a note\n");
    }

    CommandOutput run(const std::string& options) {
        return runCommand("env -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u XDG_DATA_HOME HOME=" + home_.string() +
                          " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + BRIMVEX_BINARY +
                          " shot --frames 200 --screen 768x1024 --out " + (home_ / "shot.png").string() +
                          " " + options + " 2>&1");
    }

    ProfileTestDir dir_;
    const fs::path home_ = dir_.path();
    const fs::path old_ = home_ / ".local/share/brimvex";
    const fs::path config_ = home_ / ".config/brimvex";
    const fs::path state_ = home_ / ".local/state/brimvex";
};

TEST_F(EarlierLayout, movesEachFileToItsFolderOnceWithoutLoss) {
    const std::string oldLog = bytesOf(old_ / "analytics.jsonl");
    const std::set<std::string> player = userIdsIn(old_ / "analytics.jsonl");
    ASSERT_EQ(player.size(), 1u);

    const CommandOutput first = run("");
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out.find("stays in"), std::string::npos) << first.out;
    EXPECT_EQ(bytesOf(config_ / "settings.json"), "{\"support\": {\"email\": \"me@example.org\"}}\n");
    EXPECT_EQ(bytesOf(state_ / "renderer-choice"), "a note\n");
    // The log goes on where it was moved to: the old lines first, then this run's, under the same player,
    // whose profile stayed in the data folder.
    const std::string log = bytesOf(state_ / "analytics.jsonl");
    EXPECT_EQ(log.substr(0, oldLog.size()), oldLog);
    EXPECT_GT(log.size(), oldLog.size());
    EXPECT_EQ(userIdsIn(state_ / "analytics.jsonl"), player);
    for (const char* moved : {"settings.json", "analytics.jsonl", "renderer-choice"})
        EXPECT_FALSE(fs::exists(old_ / moved)) << moved;
    EXPECT_TRUE(fs::exists(old_ / "profile.db"));

    // A second start finds everything in place and moves nothing again.
    const CommandOutput second = run("");
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(second.out.find("stays in"), std::string::npos) << second.out;
    EXPECT_EQ(bytesOf(config_ / "settings.json"), "{\"support\": {\"email\": \"me@example.org\"}}\n");
    EXPECT_EQ(userIdsIn(state_ / "analytics.jsonl"), player);
    EXPECT_FALSE(fs::exists(old_ / "analytics.jsonl"));
}

TEST_F(EarlierLayout, aFileAlreadyInItsNewFolderIsKeptAndTheOldOneLeftWithOneLine) {
    fs::create_directories(config_);
    ProfileTestDir::write((config_ / "settings.json").string(), "{}\n");
    const CommandOutput result = run("");
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("brimvex: settings.json stays in " + old_.string() + ": " +
                              (config_ / "settings.json").string() + " is there already\n"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(bytesOf(config_ / "settings.json"), "{}\n");
    EXPECT_EQ(bytesOf(old_ / "settings.json"), "{\"support\": {\"email\": \"me@example.org\"}}\n");
    // The others moved all the same.
    EXPECT_TRUE(fs::exists(state_ / "renderer-choice"));
}

TEST_F(EarlierLayout, aProfileNamedOnTheCommandLineKeepsEverythingBesideIt) {
    const CommandOutput result = run("--profile " + (old_ / "profile.db").string());
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_TRUE(fs::exists(old_ / "settings.json"));
    EXPECT_TRUE(fs::exists(old_ / "analytics.jsonl"));
    EXPECT_FALSE(fs::exists(config_));
    EXPECT_FALSE(fs::exists(state_));
}

TEST(PlayerFiles, eachFileInItsFolder) {
    const PlayerFiles files(pf::UserFolders::Places{"/c", "/s", "/d"});
    EXPECT_EQ(files.settingsFile(), "/c/settings.json");
    EXPECT_EQ(files.rendererMemoFile(), "/s/renderer-choice");
    EXPECT_EQ(files.stateFolder(), "/s");
    EXPECT_EQ(files.dataFolder(), "/d");
    const PlayerFiles nowhere = PlayerFiles::forProfile("", false);
    EXPECT_EQ(nowhere.settingsFile(), "");
    EXPECT_EQ(nowhere.rendererMemoFile(), "");
}

} // namespace
