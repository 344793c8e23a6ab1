// Every reader of a path the program is given, or finds in its data folder, against things that stand
// where a file is expected but are no file to read: each refused in one line with the documented status,
// none waited on, none read into memory.
#include "app/Startup.h"
#include "platform/services/Settings.h"
#include "platform/storage/ProfileTestDir.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#include "support/ChildRun.h"
#include "support/NonRegularFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// SDL's dummy drivers let the child processes run on a machine without a display or a sound card.
const std::vector<std::string> HEADLESS = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
// A shot of an ordinary launch takes far less; this much more is a file read into memory.
constexpr long MEMORY_HEADROOM_KB = 128 * 1024;

// Splits at line breaks and keeps a last line that has none: "a\nb" and "a\nb\n" both give two
// lines. Empty lines in the middle are kept, so a stray blank line shows up in the exact
// comparisons below.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

// Counts lines and not occurrences: the comparison adds 0 or 1, so a line that holds the name
// twice still counts once.
int linesNaming(const std::string& text, const std::string& name) {
    int n = 0;
    for (const std::string& line : lines(text))
        n += line.find(name) != std::string::npos;
    return n;
}

// A launch that reads the data folder's files and a --push payload: long enough for the push service to
// register and poll, and for the first analytics line.
std::vector<std::string> shotWith(const ProfileTestDir& profile, const std::string& push) {
    // The picture and the profile lie in the given folder, so the caller can put its own files
    // there before the launch and look at them afterwards. The seed and the frame count are fixed
    // to keep runs comparable in memory use.
    return {BRIMVEX_BINARY, "shot",
            "--frames",     "400",
            "--screen",     "390x844",
            "--seed",       "1",
            "--ads",        "none",
            "--out",        profile.file("shot.png"),
            "--profile",    profile.file("profile.db"),
            "--push",       push};
}

} // namespace

TEST(FileReadersCommand, aReplayThatIsNoFileIsRefusedInOneLineByEveryCommandThatReadsOne) {
    NonRegularFiles files(ReplayFile::MAX_FILE_BYTES);
    ProfileTestDir out;
    for (const auto& c : files.cases()) {
        // The four ways to a replay: checking it, playing it, turning it into a clip and taking a
        // shot of it. The last two also name an output, which must not appear when the input is
        // refused.
        const std::vector<std::vector<std::string>> commands = {
            {BRIMVEX_BINARY, "replay", "--check", c.path, "--profile", out.file("profile.db")},
            {BRIMVEX_BINARY, "replay", c.path, "--headless", "--profile", out.file("profile.db")},
            {BRIMVEX_BINARY, "replay", c.path, "--out", out.file("clip.gif"), "--profile",
             out.file("profile.db")},
            {BRIMVEX_BINARY, "shot", "--replay", c.path, "--out", out.file("shot.png"), "--profile",
             out.file("profile.db")},
        };
        for (const auto& argv : commands) {
            const ChildResult run = runChild(argv, HEADLESS);
            const std::string what = c.name + ": " + argv[1] + " " + argv[2];
            // A reader that blocks on its input would show up here, as a child stopped for taking
            // too long.
            EXPECT_FALSE(run.timedOut) << what;
            EXPECT_EQ(run.status, 1) << what << "\n" << run.err;
            EXPECT_EQ(lineCount(run.err), 1) << what << "\n" << run.err;
            EXPECT_EQ(linesNaming(run.err, c.path), 1) << what << "\n" << run.err;
            // Here the limit is absolute, 131072 KB for the whole process, because a refused
            // replay should end before the game needs much memory.
            EXPECT_LT(run.maxRssKb, MEMORY_HEADROOM_KB) << what;
        }
    }
    EXPECT_FALSE(fs::exists(out.file("clip.gif")));
    EXPECT_FALSE(fs::exists(out.file("shot.png")));
}

TEST(FileReadersCommand, aReplayWithBytesAfterItsRecordOrAVersionTextThatIsNotUtf8IsRefused) {
    ReplayRecord record;
    record.gameVersion = "1.0.7";
    record.fps = 60;
    const std::vector<std::uint8_t> good = ReplayFile::encode(record);
    // A whole valid record followed by itself: the first half reads well, so only a check for
    // leftover bytes can refuse the file.
    std::vector<std::uint8_t> twice = good;
    twice.insert(twice.end(), good.begin(), good.end());
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8. The literal is split because a hex
    // escape takes every hex digit that follows, and the "1" would otherwise be read as part of
    // "\xfe". The good bytes were encoded earlier and keep "1.0.7".
    record.gameVersion = "\xff\xfe"
                         "1.0";
    const std::vector<std::uint8_t> foreignText = ReplayFile::encode(record);
    ProfileTestDir dir;
    const struct {
        const char* name;
        const std::vector<std::uint8_t>& bytes;
        const char* reason;
    } cases[] = {{"twice.bvr", twice, "the file is damaged (bytes follow its record)"},
                 {"version.bvr", foreignText, "the record's game version is not UTF-8 text"}};
    for (const auto& c : cases) {
        ProfileTestDir::write(dir.file(c.name), std::string(c.bytes.begin(), c.bytes.end()));
        const ChildResult run = runChild(
            {BRIMVEX_BINARY, "replay", "--check", dir.file(c.name), "--profile", dir.file("profile.db")},
            HEADLESS);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
        // Compares all of stderr with a single expected line, so an extra message fails the test
        // just as a wrong one does.
        EXPECT_EQ(lines(run.err),
                  std::vector<std::string>{"brimvex: replay: " + dir.file(c.name) + ": " + c.reason})
            << c.name;
    }
}

// The same foreign text, reached through the store and not through a path. Saving has to succeed,
// so the refusal can only come when the round is read back, and the message names the level and
// the kind of round in place of a file.
TEST(FileReadersCommand, aKeptRoundWhoseVersionTextIsNotUtf8IsRefusedInOneLine) {
    ProfileTestDir dir;
    ReplayRecord record;
    record.gameVersion = "\xff\xfe"
                         "1.0";
    record.fps = 60;
    ASSERT_TRUE(ReplayStore(dir.file("profile.db")).save(record));
    const ChildResult run = runChild(
        {BRIMVEX_BINARY, "replay", "--level", "0", "--best", "--check", "--profile", dir.file("profile.db")},
        HEADLESS);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(lines(run.err),
              std::vector<std::string>{"brimvex: replay: level 0 best: the kept round does not read: "
                                       "the record's game version is not UTF-8 text"});
}

TEST(FileReadersCommand, aTouchScriptThatIsNoFileIsAUsageErrorInOneLine) {
    NonRegularFiles files(Startup::MAX_SCRIPT_BYTES);
    ProfileTestDir out;
    for (const auto& c : files.cases()) {
        const ChildResult run = runChild({BRIMVEX_BINARY, "shot", "--script", c.path, "--out",
                                          out.file("s.png"), "--profile", out.file("profile.db")},
                                         HEADLESS);
        EXPECT_FALSE(run.timedOut) << c.name;
        // Status 2 marks a usage error, unlike the 1 that an unreadable replay gives.
        EXPECT_EQ(run.status, 2) << c.name << "\n" << run.err;
        EXPECT_EQ(lineCount(run.err), 1) << c.name << "\n" << run.err;
        EXPECT_EQ(linesNaming(run.err, c.path), 1) << c.name << "\n" << run.err;
    }
}

// The data folder's own files and the --push payload: the game starts and plays all the same, and says
// once of each what stands there instead of a file.
TEST(FileReadersCommand, theDataFoldersFilesAndAPushPayloadThatAreNoFilesAreNamedOnceAndTheGamePlaysOn) {
    // All five are replaced at once in every case below, so each reader must cope while the others
    // fail too.
    const std::vector<std::string> names = {pf::Settings::FILE_NAME, "reminders.json", "push-token",
                                            "analytics.jsonl", "renderer-choice"};
    // The peak memory of an ordinary launch is the yardstick for the table. It is declared outside
    // the block because the folder of that launch ends with it.
    long ordinaryKb = 0;
    {
        ProfileTestDir profile;
        // An empty JSON object is a payload that can be read, so this launch shows how the game
        // runs with nothing in its way.
        ProfileTestDir::write(profile.file("push.json"), "{}");
        const ChildResult ordinary = runChild(shotWith(profile, profile.file("push.json")), HEADLESS);
        ASSERT_EQ(ordinary.status, 0) << ordinary.err;
        // The launch reads and writes each of them: the table below reaches every reader.
        for (const char* written : {"push-token", "analytics.jsonl"})
            ASSERT_TRUE(fs::is_regular_file(profile.file(written))) << written;
        ordinaryKb = ordinary.maxRssKb;
    }
    NonRegularFiles files(pf::Settings::MAX_FILE_BYTES);
    for (const auto& c : files.cases()) {
        ProfileTestDir profile;
        // Puts the same kind of thing under every name, in a new folder for each case.
        for (const std::string& name : names)
            files.make(c.name, profile.file(name));
        const ChildResult run = runChild(shotWith(profile, c.path), HEADLESS);
        EXPECT_FALSE(run.timedOut) << c.name;
        // Unlike a replay or a script, these files are not what the command was asked to read, so
        // the launch must still succeed and write its picture.
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err;
        EXPECT_TRUE(fs::is_regular_file(profile.file("shot.png"))) << c.name;
        for (const std::string& name : {"settings.json", "reminders.json", "push-token"})
            EXPECT_EQ(linesNaming(run.err, profile.file(name)), 1) << c.name << ": " << name << "\n"
                                                                   << run.err;
        // For the analytics log silence is accepted as well; the limit only forbids repeating the
        // message.
        EXPECT_LE(linesNaming(run.err, profile.file("analytics.jsonl")), 1) << c.name << "\n" << run.err;
        EXPECT_EQ(linesNaming(run.err, c.path), 1) << c.name << ": --push\n" << run.err;
        // Measured against the ordinary launch, since this run plays all 400 frames and needs the
        // game's usual memory on top.
        EXPECT_LT(run.maxRssKb, ordinaryKb + MEMORY_HEADROOM_KB) << c.name;
        // Nothing stands in for them afterwards: each is still what it was.
        for (const std::string& name : names)
            EXPECT_EQ(fs::symlink_status(profile.file(name)).type(), fs::symlink_status(c.path).type())
                << c.name;
    }
}

TEST(FileReadersCommand, jsonOfTheDataFolderNestedFarTooDeepIsLeftOutInOneLineAndTheGamePlaysOn) {
    ProfileTestDir profile;
    // Well-formed JSON, with every bracket closed, so its depth is the only reason to refuse it:
    // 100000 arrays inside one object, far beyond the 64 levels allowed.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    for (const char* name : {pf::Settings::FILE_NAME, "reminders.json"})
        ProfileTestDir::write(profile.file(name), deep);
    ProfileTestDir::write(profile.file("push.json"), "{}");
    const ChildResult run = runChild(shotWith(profile, profile.file("push.json")), HEADLESS);
    EXPECT_EQ(run.status, 0) << run.err;
    // A parser that recursed without a limit could run out of stack here, and that would show as a
    // signal and not as an exit status.
    EXPECT_EQ(run.signal, 0) << run.err;
    for (const char* name : {pf::Settings::FILE_NAME, "reminders.json"}) {
        // The 2 is the total for both files, one line each, and is the same in both rounds of the
        // loop. The check below it makes sure that neither file is named twice.
        EXPECT_EQ(linesNaming(run.err, "nests deeper than 64 levels"), 2) << run.err;
        EXPECT_LE(linesNaming(run.err, name), 1) << name << "\n" << run.err;
    }
}
