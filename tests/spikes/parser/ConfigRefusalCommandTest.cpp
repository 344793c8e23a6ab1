// The real program with a level configuration whose scripted spike starts past the end of its side: both
// the simulator and the game itself refuse it with one line naming the file and the line, and status 1.
#include "support/CommandOutput.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// A square's side is 502 long.
constexpr const char* BAD_LEVEL =
    R"(        <lvl id="9" mode="0" type="0" form="4" count="0" random="false" lvlCost="0" themeCost="0" ballCost="0">
            <stuff themes="1" ball="101"/>
            <hit id="1"><spike size="1" side="1" x="600"/></hit>
        </lvl>
)";
// The <spike> line within the shipped file once the bad level leads the list.
constexpr int BAD_LINE = 6;

struct Result {
    int status = -1;
    std::string out;
};

Result run(const std::string& command) {
    const CommandOutput c = runCommand(command + " 2>&1");
    Result r;
    r.status = c.status;
    r.out = c.out;
    return r;
}

// The program finds its data next to itself: a copy of it beside the shipped data with the bad file.
class ConfigRefusal : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brimvex-bad-config-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "res");
        fs::copy_file(BRIMVEX_BINARY, dir / "brimvex");
        for (const fs::directory_entry& e : fs::directory_iterator(BRIMVEX_RES_DIR))
            if (e.path().filename() != "config.xml")
                fs::create_symlink(e.path(), dir / "res" / e.path().filename());
        std::ifstream shipped(std::string(BRIMVEX_RES_DIR) + "/config.xml");
        std::stringstream text;
        text << shipped.rdbuf();
        std::string config = text.str();
        const std::size_t levels = config.find("<levels>\n");
        ASSERT_NE(levels, std::string::npos);
        config.insert(levels + 9, BAD_LEVEL);
        std::ofstream(dir / "res" / "config.xml") << config;
        env = "HOME=" + (dir / "home").string() + " XDG_DATA_HOME=" + (dir / "data").string() + " ";
    }
    void TearDown() override { fs::remove_all(dir); }

    void expectRefused(const Result& r) const {
        EXPECT_EQ(r.status, 1) << r.out;
        std::string out = r.out;
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        EXPECT_EQ(out.find('\n'), std::string::npos) << "one line: " << r.out;
        const std::string where =
            (dir / "res" / "config.xml").string() + ":" + std::to_string(BAD_LINE) + ": ";
        EXPECT_NE(out.find(where), std::string::npos) << r.out;
        EXPECT_NE(out.find("past the end of side 1"), std::string::npos) << r.out;
    }

    fs::path dir;
    std::string env;
};

TEST_F(ConfigRefusal, theSimulatorRefusesIt) {
    expectRefused(run(env + (dir / "brimvex").string() + " sim --level 0 --seed 1 --rounds 1"));
}

TEST_F(ConfigRefusal, theGameRefusesItOnceLoaded) {
    const fs::path picture = dir / "shot.png";
    expectRefused(run(env + (dir / "brimvex").string() + " shot --frames 400 --out " + picture.string()));
    EXPECT_FALSE(fs::exists(picture));
}

} // namespace
