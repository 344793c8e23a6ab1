/*
 * Runs pf::WholeFile::write on real files in a temporary folder and checks what is left on disk as
 * well as what the call returns. Where an older file stands at the path, it must afterwards hold
 * either the new bytes whole or the old ones untouched. The folder is then listed to catch
 * leftovers, and a failed write must put the system's reason into error.
 */
#include "platform/storage/WholeFile.h"

#include "platform/storage/FileSizeLimit.h"
#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Files in `dir` other than `keep`: a failed or finished write leaves no temporary file behind.
int strayFiles(const fs::path& dir, const std::string& keep) {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename() != keep) ++n;
    return n;
}

} // namespace

TEST(WholeFile, writesTheBytesAndReplacesAnOlderFile) {
    ProfileTestDir dir;
    const std::string path = dir.file("out.json");
    ProfileTestDir::write(path, "an older and longer content");
    std::string error;
    ASSERT_TRUE(pf::WholeFile::write(path, std::string("{}\n"), error)) << error;
    EXPECT_EQ(ProfileTestDir::read(path), "{}\n");
    EXPECT_EQ(strayFiles(dir.path(), "out.json"), 0);
}

TEST(WholeFile, aWriteCutShortByAFileSizeLimitFailsAndKeepsTheOlderFile) {
    ProfileTestDir dir;
    const std::string path = dir.file("shot.png");
    ProfileTestDir::write(path, "the picture before");
    const std::string big(64 * 1024, 'x');
    std::string error;
    // Starts as true, so the expectation below can hold only if the call itself reported a
    // failure.
    bool written = true;
    {
        // The 65536 bytes are sixteen times this limit, so the write cannot finish. The block
        // destroys limit before the checks that follow.
        FileSizeLimit limit(4096);
        if (!limit.applied()) GTEST_SKIP() << "no file-size limit can be set here";
        written = pf::WholeFile::write(path, big, error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(ProfileTestDir::read(path), "the picture before");
    EXPECT_EQ(strayFiles(dir.path(), "shot.png"), 0);
}

TEST(WholeFile, aFolderThatIsNotThereIsNamedAsTheReason) {
    ProfileTestDir dir;
    std::string error;
    EXPECT_FALSE(pf::WholeFile::write(dir.file("missing/shot.png"), std::string("x"), error));
    EXPECT_EQ(error, "No such file or directory");
}
