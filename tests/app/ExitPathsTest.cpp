// End to end with the real program: its touch script, and the ways it ends. Whichever way it ends (the end
// of a shot, a level file it cannot read, SIGTERM) the profile is closed, its write-ahead log folded into
// the database, so no -wal or -shm file is left beside it.
#include "app/Startup.h"
#include "platform/audio/MixerAudioDevice.h"
#include "platform/sdl/Engine.h"
#include "platform/storage/ProfileTestDir.h"
#include "spikes/GameWorld.h"
#include "spikes/Menu.h"
#include "utils/sound/SoundManager.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. posix_spawn is given it below, so the spawned game
// runs with the environment of the test itself.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using gameworld::World;

// Binary mode keeps the bytes as they are on every platform. A file that cannot be opened gives an
// empty string and no error, so callers that care check for the file or search the text for
// something that must be there.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Both names are the whole profile path with a suffix, as SQLite forms them: "profile.db" gives
// "profile.db-wal" and "profile.db-shm". One of the two is enough to count as left behind.
bool walLeftBeside(const fs::path& profile) {
    return fs::exists(profile.string() + "-wal") || fs::exists(profile.string() + "-shm");
}

// Runs the program with `args`; its status, with stderr kept in `err`.
int run(const std::string& binary, const std::string& args, const fs::path& err) {
    // Nothing is quoted, so the shell splits the words itself. quittingPlayKeepsWhatTheLaunchWrote
    // relies on that to put an environment assignment in front of the binary.
    const std::string cmd = binary + " " + args + " 2>" + err.string() + " >/dev/null";
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked first. The -1
    // covers a shell that did not exit normally; no expected status equals it, so such a run fails
    // its check.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Checks the whole result of one script: the order of the events, the point given to each lift,
// and that the comment, the blank line and the "\r\n" ending do no harm.
TEST(ShotScript, parsesEveryVerbAndLiftsWhereTheFingerLastWas) {
    std::vector<pf::ScriptedTouch> out;
    std::string error;
    // Out of order on purpose: the lines are sorted by frame before "up" learns where the finger is.
    ASSERT_TRUE(Startup::parseScript("# a tap, a drag and a lift elsewhere\n"
                                     "10 down 100 200\n"
                                     "12 up\n"
                                     "30 move 350 420\r\n"
                                     "20 down 300 400\n"
                                     "40 up\n"
                                     "50 down 5 6\n"
                                     "51 up 70 80\n"
                                     "\n",
                                     out, error))
        << error;
    using K = pf::ScriptedTouch::Kind;
    struct Expected {
        unsigned long frame;
        K kind;
        double x, y;
    };
    // The lift at frame 12 takes 100,200 from the press at 10. The lift at 40 takes 350,420 from
    // the move at 30, although the press at 20 stands later in the text. The lift at 51 names its
    // own point and keeps it.
    const std::vector<Expected> expected = {
        {10, K::Down, 100, 200}, {12, K::Up, 100, 200}, {20, K::Down, 300, 400}, {30, K::Move, 350, 420},
        {40, K::Up, 350, 420},   {50, K::Down, 5, 6},   {51, K::Up, 70, 80}};
    // This must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].frame, expected[i].frame);
        EXPECT_EQ(out[i].kind, expected[i].kind);
        EXPECT_DOUBLE_EQ(out[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(out[i].y, expected[i].y);
    }
}

TEST(ShotScript, refusesWhatItCannotRead) {
    // Each message is only the start of what is expected. The second case has a good first line,
    // so it also shows that the number is that of the offending line, counted from 1.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {{"5 down 10\n", "line 1: 'down' needs X and Y"},
                 {"1 up\n2 jump 3 4\n", "line 2: unknown action 'jump'"},
                 {"-3 down 1 2\n", "line 1: expected"},
                 {"move 1 2\n", "line 1: expected"}};
    for (const auto& c : cases) {
        std::vector<pf::ScriptedTouch> out;
        std::string error;
        EXPECT_FALSE(Startup::parseScript(c.text, out, error)) << c.text;
        // rfind with position 0 can match only at the very start, so this is a "starts with" test
        // and the rest of the message may change freely.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// Opens the profile, the game services and the sound in this process, closes them with one call,
// and then looks at each of them separately for a sign that it was let go.
TEST(ExitClose, closesTheAudioDeviceTheGameServicesAndTheProfile) {
    ProfileTestDir dir;
    const fs::path profile = dir.file("profile.db");
    GlobalProfile::open(profile.string());
    // A written value does two jobs: it puts the store to use, so that there is a log to fold
    // away, and it is what the test looks for after reopening the file.
    GlobalProfile::getInstance().setLastLevel(3);
    GameServicesHandler::getInstance().startDesktop(true, profile.string());
    std::string error;
    auto device = pf::MixerAudioDevice::open({}, error);
    if (!device) GTEST_SKIP() << "no mixer: " << error;
    // The device is moved into the sound manager, so the test holds no handle to it and
    // closeAtExit has to reach it through the global instance.
    SoundManager::setInstance(std::make_unique<SoundManager>(std::move(device)));
    ASSERT_TRUE(walLeftBeside(profile)) << "a store in use keeps its log beside it";

    Startup::closeAtExit();
    EXPECT_FALSE(walLeftBeside(profile));
    EXPECT_EQ(GameServicesHandler::getInstance().services(), nullptr);
    auto again = pf::MixerAudioDevice::open({}, error);
    EXPECT_NE(again, nullptr) << "the mixer was left open: " << error;
    again.reset();
    // Opening the same path again makes the check below read what reached the file, not a value
    // still held in memory from before the close.
    GlobalProfile::open(profile.string());
    EXPECT_EQ(GlobalProfile::getInstance().getLastLevel(), 3);
    GlobalProfile::open("");
}

class RealProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml"))
            GTEST_SKIP() << "the generated pictures are not built: " << BRIMVEX_RES_DIR "/sd/atlas.xml";
    }
    // The order of these members matters: they are initialised from top to bottom, and the two
    // paths below are made by calling dir.
    ProfileTestDir dir;
    fs::path profile = dir.file("profile.db");
    fs::path err = dir.file("stderr.txt");
};

TEST_F(RealProgram, aShotLeavesTheProfileClosed) {
    const std::string args = "shot --out " + dir.file("shot.png") +
                             " --frames 150 --screen 768x1024 --profile " + profile.string();
    ASSERT_EQ(run(BRIMVEX_BINARY, args, err), 0) << readAll(err);
    EXPECT_TRUE(fs::exists(profile));
    EXPECT_FALSE(walLeftBeside(profile));
}

TEST_F(RealProgram, aLevelFileItCannotReadEndsItWithOneLineAndStatusOne) {
    // The shipped level file with its first level's balls led by a skin the atlas has no picture of.
    std::string shipped = readAll(fs::path(BRIMVEX_RES_DIR) / "config.xml");
    const std::size_t firstBalls = shipped.find("ball=\"");
    ASSERT_NE(firstBalls, std::string::npos);
    const std::string line =
        std::to_string(std::count(shipped.begin(), shipped.begin() + long(firstBalls), '\n') + 1);
    // The 6 is the length of `ball="`, so the new number becomes the first entry of the
    // attribute's list. The insertion adds no line break, so the line number counted above stays
    // right.
    const std::string unpictured = shipped.insert(firstBalls + 6, "100777,");
    struct Case {
        const char* name;
        std::string config, where, why;
    };
    // The broken level of the first case stands on the third line of its text, hence
    // "config.xml:3:". The second case has to be reported at the line counted from the shipped
    // file.
    const Case cases[] = {
        {"damaged", "<config>\n<levels>\n<lvl id=\"0\" form=\"x\"/>\n</levels>\n</config>\n",
         "config.xml:3:", ""},
        {"a ball with no picture", unpictured, "config.xml:" + line + ":",
         "'ball' names 100777, which has no picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The program beside a copy of its data with that level file.
        const fs::path home =
            fs::path(BRIMVEX_RES_DIR).parent_path() / ("badconfig-" + std::to_string(getpid()));
        // Both cases use the same folder name, so whatever an earlier one left goes first. The
        // process id in the name keeps test processes running side by side apart.
        fs::remove_all(home);
        fs::create_directories(home / "res");
        // Everything but the level file is linked, not copied. If config.xml were linked too, the
        // write below would follow the link and overwrite the shipped file.
        for (const auto& entry : fs::directory_iterator(BRIMVEX_RES_DIR))
            if (entry.path().filename() != "config.xml")
                fs::create_symlink(entry.path(), home / "res" / entry.path().filename());
        std::ofstream(home / "res" / "config.xml") << c.config;
        std::error_code linked;
        // A hard link has a path of its own in this folder, whereas a symbolic link could be
        // resolved back to the built program's folder. Linking across file systems fails; the
        // error code catches that without a throw, and the binary is copied instead.
        fs::create_hard_link(BRIMVEX_BINARY, home / "brimvex", linked);
        if (linked) fs::copy_file(BRIMVEX_BINARY, home / "brimvex");

        for (const std::string& mode :
             std::vector<std::string>{"--headless", "shot --frames 400 --out " + dir.file("bad.png")}) {
            SCOPED_TRACE(mode);
            // Each mode starts without the profile database of the mode before it.
            fs::remove(profile);
            const int status = run((home / "brimvex").string(),
                                   mode + " --screen 768x1024 --profile " + profile.string(), err);
            const std::string text = readAll(err);
            EXPECT_EQ(status, 1) << text;
            EXPECT_NE(text.find(c.where), std::string::npos) << text;
            EXPECT_NE(text.find(c.why), std::string::npos) << text;
            // One line break in all means a single line that is properly ended; a second message
            // or a missing line end would both fail.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
            EXPECT_FALSE(fs::exists(dir.file("bad.png")));
            EXPECT_FALSE(walLeftBeside(profile));
        }
        fs::remove_all(home);
    }
}

TEST_F(RealProgram, quittingPlayKeepsWhatTheLaunchWrote) {
    // Play ends without taking the window, the sound and the memory down piece by piece; what it wrote
    // must all be there: the first launch's marks in the profile, folded into the file, and the log.
    const std::string args = "--headless --screen 768x1024 --profile " + profile.string();
    ASSERT_EQ(run("BRIMVEX_EXIT_WHEN_READY=1 " + std::string(BRIMVEX_BINARY), args, err), 0) << readAll(err);
    EXPECT_NE(readAll(err).find("interactive after"), std::string::npos) << readAll(err);
    EXPECT_FALSE(walLeftBeside(profile));
    const std::string log = readAll(dir.file("analytics.jsonl"));
    EXPECT_NE(log.find("\"main\""), std::string::npos) << log;
    ASSERT_TRUE(fs::exists(profile));
    GlobalProfile::open(profile.string());
    EXPECT_TRUE(GlobalProfile::getInstance().isSecond()) << "the first launch was not kept";
    GlobalProfile::open("");
}

// The game is spawned directly and not through run(), which waits for the end and never learns the
// process id that the signal needs.
TEST_F(RealProgram, sigtermEndsPlayWithTheProfileClosed) {
    const std::string prof = profile.string();
    std::vector<std::string> argv = {BRIMVEX_BINARY, "--headless", "--screen", "768x1024", "--profile", prof};
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer. The other pointers lead
    // into the strings of argv, which must therefore stay alive and unchanged until the spawn.
    args.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Opens the error file as descriptor 2 in the child only, so the test's own stderr is
    // untouched and the game's messages can be shown when a check fails.
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    // Playing: the profile is open, with its log beside it.
    for (int i = 0; i < 200 && !walLeftBeside(profile); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // The log file shows only that the store is in use, which can come early in the launch. The
    // extra wait lets the game get further before it is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(walLeftBeside(profile)) << readAll(err);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    pid_t done = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so the test looks every 25 ms
    // and gives up after 400 looks, about ten seconds. An error gives -1 and also ends the loop.
    for (int i = 0; i < 400 && done == 0; ++i) {
        done = waitpid(pid, &status, WNOHANG);
        if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // A game that ignores the signal is killed and reaped before FAIL, because FAIL returns from
    // the test at once and would leave the process behind.
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "SIGTERM did not end the game";
    }
    // SIGTERM's default action would end the process by signal. A normal exit shows that the game
    // took the signal and went through its own way out.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << readAll(err);
    EXPECT_FALSE(walLeftBeside(profile));
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// The mean colour of a box of screen pixels in a screenshot.
Rgb meanColour(const fs::path& png, const pf::Rectangle& box) {
    // The sum starts at black, and black is also the answer for a picture that does not load or a
    // box without pixels.
    Rgb sum;
    SDL_Surface* shot = IMG_Load(png.c_str());
    if (!shot) return sum;
    // RGBA32 puts the bytes in memory as red, green, blue, alpha on any byte order, whatever
    // format the PNG had, so p[0] to p[2] below are the colours.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(shot);
    int n = 0;
    // Every third pixel in each direction is enough for a mean and reads about a ninth of the box.
    for (int y = int(box.y); y < int(box.bottom()); y += 3)
        for (int x = int(box.x); x < int(box.right()); x += 3) {
            // Rows are stepped by pitch and not by width times 4, since a surface may pad its
            // rows.
            const auto* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 4;
            sum.r += p[0], sum.g += p[1], sum.b += p[2];
            ++n;
        }
    SDL_FreeSurface(rgb);
    if (n) sum.r /= n, sum.g /= n, sum.b /= n;
    return sum;
}

// The sum of the three channel differences, from 0 to 765: (10, 20, 30) against (20, 20, 10) gives
// 10 + 0 + 20 = 30.
double distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class ScriptedTap : public RealProgram, public ::testing::WithParamInterface<gameworld::Screen> {};

TEST_P(ScriptedTap, anUpWithoutAPointLiftsWhereTheFingerWasAndPressesTheButton) {
    const gameworld::Screen screen = GetParam();
    // Where the side menu's button and the side menu itself are drawn on this screen, from the game itself.
    BOOT_OR_FAIL(screen, [] { GlobalProfile::getInstance().setSecond(); });
    const pf::Point button = World::pixelsOf(World::game().getMenu().menuButton());
    // The offset moves the box to the part of the stage that is on the screen. With an offset of
    // 96, as at 1080x1920, it spans 136 to 396 points across; with 0, as at 768x1024, 40 to 300.
    const pf::Point from = World::pixelsOfPoint(Constants::SCREEN_X_OFFSET + 40, 350);
    const pf::Point to = World::pixelsOfPoint(Constants::SCREEN_X_OFFSET + 300, 650);
    World::shutdown();
    const pf::Rectangle drawerBox{from.x, from.y, to.x - from.x, to.y - from.y};

    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    // Every shot has its own script, picture and profile, named after it, so nothing one run saves
    // can change the next.
    const auto shoot = [&](const std::string& name, const std::string& script) {
        const fs::path scriptFile = dir.file(name + ".txt"), png = dir.file(name + ".png");
        std::ofstream(scriptFile) << script;
        const fs::path prof = dir.file(name + ".db");
        // A profile that has seen its first launch already, so no overlay lies over the buttons.
        GlobalProfile::open(prof.string());
        GlobalProfile::getInstance().setSecond();
        GlobalProfile::open("");
        // The seed, size and frame count are the same for all three shots, which leaves the script
        // as the intended difference between the pictures. Frame 240 leaves 87 frames after the
        // lift at 153.
        const std::string args = "shot --out " + png.string() + " --frames 240 --screen " + size +
                                 " --seed 7 --profile " + prof.string() + " --script " + scriptFile.string();
        EXPECT_EQ(run(BRIMVEX_BINARY, args, err), 0) << readAll(err);
        return meanColour(png, drawerBox);
    };
    const std::string down = "150 down " + std::to_string(button.x) + " " + std::to_string(button.y) + "\n";
    const Rgb untouched = shoot("none", "# nothing\n");
    const Rgb liftedThere =
        shoot("there", down + "153 up " + std::to_string(button.x) + " " + std::to_string(button.y) + "\n");
    const Rgb liftedBare = shoot("bare", down + "153 up\n");
    // The first check proves that the tap does something visible. Without it, two taps that both
    // missed the button would look alike and pass the second.
    EXPECT_GT(distance(liftedThere, untouched), 30) << "the side menu opened over the screen";
    EXPECT_LT(distance(liftedBare, liftedThere), 3) << "a bare 'up' is the same tap";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScriptedTap,
                         ::testing::Values(gameworld::Screen{1080, 1920}, gameworld::Screen{768, 1024}),
                         [](const auto& info) {
                             // The names may hold only letters, digits and underscores, so the
                             // sizes are joined with an "x", as in 1080x1920.
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
