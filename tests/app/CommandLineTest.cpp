/*
 * Checks the command line on three levels: a single parsing function, whole lines parsed inside
 * this process, and the real program run through a shell. The program runs are judged by exit
 * status and printed text, which is JSON for info and one short line for a mistake. parseWords
 * only calls the parser, so accepted sim and shot lines are checked without being carried out. The
 * last test lets the program work on files in a folder made for it.
 */
#include "app/CommandLine.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/PushPayloads.h"
#include "platform/storage/ProfileTestDir.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

struct ProcessResult {
    int status;
    std::string out;
};

// Runs the real binary; the arguments here are fixed test strings, never outside input.
ProcessResult runBrimvex(const std::string& args) {
    // The string goes through a shell, so '' arrives as an empty argument and quoted text stays
    // one argument. Error output is merged into the same text, so a message is found whichever
    // stream it was printed to.
    const std::string cmd = std::string(BRIMVEX_BINARY) + " " + args + " 2>&1";
    const CommandOutput c = runCommand(cmd);
    ProcessResult r{-1, {}};
    r.status = c.status;
    r.out = c.out;
    return r;
}

TEST(CommandLine, screenSizes) {
    int w = 0, h = 0;
    EXPECT_TRUE(CommandLine::parseScreen("1080x2340", w, h));
    EXPECT_EQ(w, 1080);
    EXPECT_EQ(h, 2340);
    // Both numbers must be whole and positive, joined by a single x with no spaces. 99999999x2 has
    // the right form and is still refused.
    for (const char* bad :
         {"0x0", "abc", "1080", "1080x", "x2340", "-5x10", "10x10x10", "99999999x2", "1080 x 2340"})
        EXPECT_FALSE(CommandLine::parseScreen(bad, w, h)) << bad;
}

TEST(CommandLine, infoPrintsTheDisplayConstants) {
    ProcessResult r = runBrimvex("info --screen 1080x2340");
    // A failed run ends the test here and shows its output; parsing text that is not JSON would
    // throw instead.
    ASSERT_EQ(r.status, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["SCREEN_X_OFFSET"], 147);
    EXPECT_EQ(j["SCREEN_Y_OFFSET"], 0);
    // The scale is the part of the 768 units left between the side offsets: 768 - 2 * 147 = 474,
    // and 474 / 768 = 0.6171875.
    EXPECT_DOUBLE_EQ(j["SCREEN_SCALE_X"].template get<double>(), 0.6171875);
    EXPECT_EQ(j["WIDTH"], 768);
    EXPECT_EQ(j["HEIGHT"], 1024);
    EXPECT_EQ(j["HD"], true);
    EXPECT_EQ(j["FPS"], 60);
    EXPECT_EQ(j["SCREEN_TOP_Y_OFFSET"], 0);
    for (const char* key : {"WIDTH", "HEIGHT", "FPS", "FRAME_TIME", "HD", "SCREEN_X_OFFSET",
                            "SCREEN_Y_OFFSET", "SCREEN_SCALE_X", "SCREEN_TOP_Y_OFFSET"})
        EXPECT_TRUE(j.contains(key)) << key;
}

TEST(CommandLine, infoFollowsTheFittingTable) {
    // In each row the scale follows from x as (768 - 2x) / 768: 96 gives 576 / 768 = 0.75, and 95
    // gives 578 / 768 = 0.7526041666666666.
    struct Case {
        const char* screen;
        int x, y;
        double scale;
        bool hd;
    } cases[] = {
        {"1080x1920", 96, 0, 0.75, true},
        {"750x1334", 95, 0, 0.7526041666666666, false},
        {"1536x2048", 0, 0, 1, true},
        {"1600x2000", 0, 0, 1, true},
        // Wider than 3:4: the game runs as on the portrait screen of the same height, nothing hidden.
        {"2048x1536", 0, 0, 1, false},
        {"1920x1080", 0, 0, 1, false},
    };
    for (const auto& c : cases) {
        ProcessResult r = runBrimvex(std::string("info --screen ") + c.screen);
        ASSERT_EQ(r.status, 0) << r.out;
        auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["SCREEN_X_OFFSET"], c.x) << c.screen;
        EXPECT_EQ(j["SCREEN_Y_OFFSET"], c.y) << c.screen;
        EXPECT_DOUBLE_EQ(j["SCREEN_SCALE_X"].template get<double>(), c.scale) << c.screen;
        EXPECT_EQ(j["HD"], c.hd) << c.screen;
    }
}

TEST(CommandLine, oldDevicesRunAtThirtyWithSmallPictures) {
    ProcessResult r = runBrimvex("info --screen 1080x1920 --year-class 2012");
    ASSERT_EQ(r.status, 0) << r.out;
    auto j = nlohmann::json::parse(r.out);
    // Year classes 2012 and 2013 lie on the two sides of the limit. The same screen has HD true in
    // the table above, so here the year class alone turns it off.
    EXPECT_EQ(j["FPS"], 30);
    EXPECT_EQ(j["HD"], false);
    // 1/30 has no finite decimal form, so the number read back from printed text is compared with
    // a small tolerance.
    EXPECT_NEAR(j["FRAME_TIME"].template get<double>(), 1.0 / 30, 1e-12);
    r = runBrimvex("info --screen 1080x1920 --year-class 2013");
    EXPECT_EQ(nlohmann::json::parse(r.out)["FPS"], 60);
}

TEST(CommandLine, badInputGivesOneLineAndStatusTwo) {
    // Some values lie one step past an upper limit, such as 100001 frames or a max-time of 86401,
    // and 18446744073709551616 is 2 to the power 64, one more than 64 bits can hold. The \n in one
    // --lang value is a real line break inside shell quotes, so a message repeating it unchanged
    // would fail the one-line check.
    for (const char* args :
         {"--screen 0x0", "--screen abc", "--year-class x", "--bogus", "info --screen 12", "shot",
          "shot --out x.png --frames abc", "--ads maybe", "--seed -3", "shot --out x.png --frames -1",
          "shot --out x.png --frames 0", "shot --out x.png --frames 100001",
          "shot --out x.png --frames 99999999999999999999", "shot --out ''", "--lang xx-INVALID info",
          "--lang '' info", "--lang ../../etc/passwd info", "--lang 'de\nINJECTED' info", "--profile '' info",
          "sim --level 0 --seed 1 --rounds 1 --max-time 0",
          "sim --level 0 --seed 1 --rounds 1 --max-time nan",
          "sim --level 0 --seed 1 --rounds 1 --max-time inf",
          "sim --level 0 --seed 1 --rounds 1 --max-time -5",
          "sim --level 0 --seed 1 --rounds 1 --max-time 86401", "sim --level 99999999999 --seed 1 --rounds 1",
          "sim --level -1 --seed 1 --rounds 1", "sim --level 0 --seed 1 --rounds 2 --later-seeds 3,x",
          "sim --level 0 --seed 1 --rounds 2 --later-seeds 18446744073709551616",
          // An empty value is a mistake (an unset variable), never the option left out.
          "--screen '' info", "shot --out x.png --screen ''", "shot --out x.png --seed ''",
          "shot --out x.png --push ''", "shot --out x.png --script ''", "shot --layout ''",
          "shot --out x.png --replay ''", "sim --level 0 --seed 1 --rounds 1 --trace ''",
          "sim --level 0 --seed 1 --rounds 1 --record ''", "sim --level 0 --seed 1 --rounds 1 --max-time ''",
          "replay --level '' --best --check", "replay --level 0 --best --export ''", "replay x.bvr --out ''",
          "replay ''",
          // A flag is on when named; one command a line.
          "shot --out x.png --headless=no", "--fullscreen=5 info", "shot --out x.png --bot",
          "shot --out x.png sim --level 0 --seed 1 --rounds 1", "info sim"}) {
        ProcessResult r = runBrimvex(args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.out;
        // Has to come before the next check: for empty text find returns npos, and size() - 1
        // wraps around to the same number, so printing nothing would pass as one line.
        ASSERT_FALSE(r.out.empty()) << args;
        // The first line break must be the last character, which rules out a second line as well
        // as a missing line end.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << args << ": more than one line: " << r.out;
        EXPECT_LT(r.out.size(), 300u) << args << ": " << r.out; // no DBL_MAX spelt out in full
    }
}

// Parses words as the program would get them, without running anything.
int parseWords(const std::string& args, CommandLine& cli) {
    // The first word takes the place of the program name, which comes before the arguments in a
    // real argument list.
    std::vector<std::string> words = {"brimvex"};
    // Splits at white space only. Quotes have no meaning here, so empty values need runBrimvex and
    // its shell.
    std::istringstream split(args);
    for (std::string w; split >> w;)
        words.push_back(w);
    // The pointers are taken only once all words are in: adding another word could move the
    // strings and leave earlier pointers dangling.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    return cli.parse(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, valuesAtTheEdgesOfTheirRangesAreTaken) {
    const char* sim = "sim --seed 1 --rounds 1 ";
    // These lines sit at a limit or show a form that must work: 1 and 100000 frames, level 999999,
    // a max-time of 86400 or a fraction, language codes with a hyphen or an underscore, and shot
    // with a layout but no --out.
    const std::string accepted[] = {"--lang de",
                                    "--lang zh-TW",
                                    "--lang pt_BR",
                                    "shot --out x.png --frames 1",
                                    "shot --out x.png --frames 100000",
                                    "shot --layout x.json --frames 1",
                                    "shot --out x.png --layout x.json",
                                    std::string(sim) + "--level 999999",
                                    std::string(sim) + "--level 0 --max-time 86400",
                                    std::string(sim) + "--level 0 --max-time 0.5"};
    for (const std::string& args : accepted) {
        // A fresh parser for each line, so options set by one cannot change the result of the
        // next.
        CommandLine cli;
        EXPECT_EQ(parseWords(args, cli), -1) << args;
    }
}

TEST(CommandLine, relativeProfileLiesInTheFolderTheGameStartsFrom) {
    CommandLine cli;
    ASSERT_EQ(parseWords("--profile p.db", cli), -1);
    // The stored path is already absolute, resolved against the folder this test process runs in.
    EXPECT_EQ(cli.options().profilePath, (std::filesystem::current_path() / "p.db").string());
}

TEST(CommandLine, relativeProfileKeepsItsInboxBesideIt) {
    ProfileTestDir dir;
    std::filesystem::create_directories(dir.path() / "inbox");
    // The payload is in place before the program starts, in the inbox folder next to where p.db is
    // expected.
    ProfileTestDir::write((dir.path() / "inbox" / "g.json").string(), giftPayload("relative", 7));
    // The cd affects only the shell, not this process, so BRIMVEX_BINARY has to be a path that
    // holds from another folder. The dummy SDL drivers let the program run without a display or a
    // sound output.
    const std::string cmd = "cd " + dir.path().string() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            BRIMVEX_BINARY + " shot --out x.png --frames 120 --profile p.db >/dev/null 2>&1";
    // A failed cd is caught here too, since && then skips the program and the shell returns the
    // error.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "p.db"));
    // Finding the file under done shows that the program looked for the inbox beside the profile,
    // although the profile was given as a relative path.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "inbox" / "done" / "g.json"));
}

} // namespace
