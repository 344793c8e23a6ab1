/*
 * Moves single entries into a folder with intoFolder and checks the outcome it returns: Moved,
 * Kept or NothingToMove. Each test sets up its own ProfileTestDir, makes the call and then looks
 * at the disk, because the outcome alone would not show a lost or overwritten file.
 */
#include "platform/storage/FileMove.h"

#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using pf::FileMove;

namespace {

std::string bytesOf(const fs::path& file) {
    // A file that cannot be opened reads as an empty string, so the tests compare with texts that
    // are not empty.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileMove, movesTheFileIntoAFolderItMakes) {
    ProfileTestDir dir;
    ProfileTestDir::write(dir.file("settings.json"), "{\"a\": 1}");
    std::string why;
    // Neither config nor brimvex exists yet, so both levels have to be made before the move.
    EXPECT_EQ(FileMove::intoFolder(dir.file("settings.json"), dir.file("config/brimvex"), why),
              FileMove::Outcome::Moved)
        << why;
    EXPECT_FALSE(fs::exists(dir.file("settings.json")));
    EXPECT_EQ(bytesOf(dir.path() / "config/brimvex/settings.json"), "{\"a\": 1}");
    // Once moved, there is nothing left to move.
    EXPECT_EQ(FileMove::intoFolder(dir.file("settings.json"), dir.file("config/brimvex"), why),
              FileMove::Outcome::NothingToMove);
}

TEST(FileMove, neverReplacesWhatTheFolderHoldsAlready) {
    ProfileTestDir dir;
    ProfileTestDir::write(dir.file("settings.json"), "old");
    fs::create_directories(dir.file("config"));
    ProfileTestDir::write(dir.file("config/settings.json"), "new");
    std::string why;
    EXPECT_EQ(FileMove::intoFolder(dir.file("settings.json"), dir.file("config"), why),
              FileMove::Outcome::Kept);
    EXPECT_NE(why.find("is there already"), std::string::npos) << why;
    // Both contents are checked: a refused move must leave the source intact as well as the file
    // that holds the name.
    EXPECT_EQ(bytesOf(dir.file("settings.json")), "old");
    EXPECT_EQ(bytesOf(dir.file("config/settings.json")), "new");
}

TEST(FileMove, leavesWhatIsNotAFileWhereItIs) {
    ProfileTestDir dir;
    fs::create_directories(dir.file("analytics.jsonl"));
    // Nothing writes to this pipe, so a move that opened it for an ordinary blocking read would
    // hang here.
    ASSERT_EQ(::mkfifo(dir.file("renderer-choice").c_str(), 0600), 0);
    std::string why;
    EXPECT_EQ(FileMove::intoFolder(dir.file("analytics.jsonl"), dir.file("state"), why),
              FileMove::Outcome::Kept);
    EXPECT_EQ(FileMove::intoFolder(dir.file("renderer-choice"), dir.file("state"), why),
              FileMove::Outcome::Kept);
    EXPECT_TRUE(fs::is_directory(dir.file("analytics.jsonl")));
    EXPECT_TRUE(fs::is_fifo(dir.file("renderer-choice")));
    EXPECT_FALSE(fs::exists(dir.file("state/analytics.jsonl")));
}

TEST(FileMove, aLinkMovesAsTheLinkItIs) {
    ProfileTestDir dir;
    ProfileTestDir::write(dir.file("mine.json"), "{}");
    fs::create_symlink(dir.file("mine.json"), dir.file("settings.json"));
    std::string why;
    EXPECT_EQ(FileMove::intoFolder(dir.file("settings.json"), dir.file("config"), why),
              FileMove::Outcome::Moved);
    EXPECT_TRUE(fs::is_symlink(dir.file("config/settings.json")));
    // The link must keep its target text, and mine.json must still stand at its old place with its
    // content, which shows that the link was not followed.
    EXPECT_EQ(fs::read_symlink(dir.file("config/settings.json")), dir.file("mine.json"));
    EXPECT_EQ(bytesOf(dir.file("mine.json")), "{}");
}

} // namespace
