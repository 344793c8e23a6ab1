/*
 * Reads files of many kinds through GuardedFile::read and checks the outcome, Read, Missing or
 * Refused, together with the content and the wording of the error. The calls go through
 * readWithin, which runs the read on a second thread and gives it five seconds, so that a pipe or
 * a device cannot stall the run. Links are followed unless a test asks for Links::Refuse.
 */
#include "platform/storage/GuardedFile.h"

#include "platform/storage/ProfileTestDir.h"
#include "support/NonRegularFiles.h"

#include <gtest/gtest.h>

#include <future>
#include <unistd.h>

using pf::GuardedFile;

namespace {

// The value is 65536, the number that the expected "is larger than" messages spell out.
constexpr std::size_t BOUND = 64 * 1024;

// The read on a thread of its own, so a read that blocks fails the test instead of holding it up.
GuardedFile::Outcome readWithin(const std::string& path, std::string& content, std::string& error,
                                GuardedFile::Links links = GuardedFile::Links::Follow) {
    // The async policy is needed: a deferred task would not start until get, and wait_for would
    // never report it ready. The references captured stay valid because this function does not
    // return before the read has ended.
    auto read =
        std::async(std::launch::async, [&] { return GuardedFile::read(path, BOUND, content, error, links); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << path << ": the read did not end within 5 s";
        // The destructor of a future from std::async waits for its thread, so leaving by return or
        // by an exception would block here. _Exit runs no destructors.
        std::_Exit(1); // the thread is stuck in the kernel: nothing else can end it
    }
    return read.get();
}

} // namespace

TEST(GuardedFile, refusesEveryThingThatIsNotARegularFileWithinItsBound) {
    NonRegularFiles files(BOUND);
    // The keys must match the names that NonRegularFiles gives its cases, since at() throws for a
    // name that is not listed. /proc/self/mem passes as a regular file and fails only when read,
    // hence its different message.
    const std::map<std::string, std::string> reasons = {
        {"folder", "is a folder, not a file"},
        {"fifo", "is a pipe, not a regular file"},
        {"link to /proc/self/mem", "cannot be read (Input/output error)"},
        {"zero device", "is a device, not a regular file"},
        {"sparse 20 GB", "is larger than 65536 bytes"},
        {"bound plus one", "is larger than 65536 bytes"},
        {"link to a folder", "is a folder, not a file"},
    };
    for (const auto& c : files.cases()) {
        // The content starts out filled, so the check for empty proves that a refusal clears it.
        std::string content = "left over", error;
        EXPECT_EQ(readWithin(c.path, content, error), GuardedFile::Outcome::Refused) << c.name;
        EXPECT_EQ(error, reasons.at(c.name)) << c.name;
        EXPECT_TRUE(content.empty()) << c.name;
    }
}

TEST(GuardedFile, readsARegularFileWholeAlsoThroughALinkAndAtExactlyItsBound) {
    ProfileTestDir dir;
    // Exactly 65536 bytes must be read whole, while the case "bound plus one" above is refused, so
    // the bound itself is allowed.
    const std::string full(BOUND, 'b');
    ProfileTestDir::write(dir.file("full"), full);
    ASSERT_EQ(::symlink(dir.file("full").c_str(), dir.file("link").c_str()), 0);
    ProfileTestDir::write(dir.file("empty"), "");
    for (const char* name : {"full", "link"}) {
        std::string content, error;
        EXPECT_EQ(readWithin(dir.file(name), content, error), GuardedFile::Outcome::Read)
            << name << ": " << error;
        EXPECT_EQ(content, full) << name;
    }
    // An empty file is a successful read, and the old "x" must be gone afterwards.
    std::string content = "x", error;
    EXPECT_EQ(readWithin(dir.file("empty"), content, error), GuardedFile::Outcome::Read);
    EXPECT_EQ(content, "");
}

TEST(GuardedFile, aMissingFileIsToldApartFromARefusedOne) {
    ProfileTestDir dir;
    // The link itself exists but leads nowhere. As links are followed by default, it must count as
    // missing, not as refused.
    ASSERT_EQ(::symlink(dir.file("nowhere").c_str(), dir.file("dangling").c_str()), 0);
    for (const char* name : {"absent", "dangling"}) {
        std::string content, error;
        EXPECT_EQ(readWithin(dir.file(name), content, error), GuardedFile::Outcome::Missing) << name;
    }
}

TEST(GuardedFile, aNameThatMustBeTheFileItselfRefusesALink) {
    ProfileTestDir dir;
    ProfileTestDir::write(dir.file("real"), "{}");
    ASSERT_EQ(::symlink(dir.file("real").c_str(), dir.file("link").c_str()), 0);
    std::string content, error;
    EXPECT_EQ(readWithin(dir.file("link"), content, error, GuardedFile::Links::Refuse),
              GuardedFile::Outcome::Refused);
    EXPECT_EQ(error, "is a symbolic link, not a regular file");
    // The same mode on the file itself succeeds, so Links::Refuse turns away the link and not the
    // content behind it.
    EXPECT_EQ(readWithin(dir.file("real"), content, error, GuardedFile::Links::Refuse),
              GuardedFile::Outcome::Read);
    EXPECT_EQ(content, "{}");
}

TEST(GuardedFile, aFileThatCannotBeOpenedSaysWhy) {
    if (::geteuid() == 0) {
        // Root opens anything: the folder the file stands in is left out of the search path instead.
        ProfileTestDir dir;
        ProfileTestDir::write(dir.file("f"), "x");
        std::string content, error;
        // Going through a file as if it were a folder fails with "Not a directory", which must be
        // refused with its reason and not be taken for a missing file.
        EXPECT_EQ(readWithin(dir.file("f") + "/below", content, error), GuardedFile::Outcome::Refused);
        EXPECT_EQ(error, "cannot be opened (Not a directory)");
        return;
    }
    ProfileTestDir dir;
    ProfileTestDir::write(dir.file("secret"), "x");
    ::chmod(dir.file("secret").c_str(), 0);
    std::string content, error;
    // Mode 0 takes the read permission from the owner too, so the open fails for any ordinary
    // user.
    EXPECT_EQ(readWithin(dir.file("secret"), content, error), GuardedFile::Outcome::Refused);
    EXPECT_EQ(error, "cannot be opened (Permission denied)");
}
