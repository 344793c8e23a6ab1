// Where the program finds its data: beside itself, in its installation's share/ folder, or in the
// desktop's shared data folders; and what it says when none holds the data.
#include "platform/assets/DataFolder.h"

#include "platform/assets/AssetFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fixtures::TempDir;
using pf::DataFolder;

const DataFolder::Names NAMES{"res", "brimvex", "config.xml"};

std::vector<std::string> strings(const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (const fs::path& p : paths)
        out.push_back(p.string());
    return out;
}

TEST(DataFolder, placesInOrder) {
    struct Case {
        const char* xdg;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // Unset and empty both mean the default list of the base directory rules.
        {nullptr,
         {"/opt/game/bin/res", "/opt/game/share/brimvex", "/usr/local/share/brimvex", "/usr/share/brimvex"}},
        {"",
         {"/opt/game/bin/res", "/opt/game/share/brimvex", "/usr/local/share/brimvex", "/usr/share/brimvex"}},
        // Relative entries are ignored; empty entries and repeats add nothing.
        {"relative/share::/srv/data/", {"/opt/game/bin/res", "/opt/game/share/brimvex", "/srv/data/brimvex"}},
        {"/opt/game/share:/usr/share",
         {"/opt/game/bin/res", "/opt/game/share/brimvex", "/usr/share/brimvex"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(strings(DataFolder::places("/opt/game/bin/", NAMES, c.xdg)), c.expected)
            << (c.xdg ? c.xdg : "(unset)");
}

TEST(DataFolder, installedProgramLooksInItsOwnPrefixFirst) {
    // /usr/games/brimvex and /usr/bin/brimvex both find /usr/share/brimvex before the shared folders.
    for (const char* program : {"/usr/games", "/usr/bin"})
        EXPECT_EQ(DataFolder::places(program, NAMES, "/usr/local/share")[1], fs::path("/usr/share/brimvex"));
}

TEST(DataFolder, firstPlaceHoldingTheMarkerWins) {
    TempDir dir;
    const fs::path program = dir.path() / "prefix/bin";
    const fs::path beside = program / "res";
    const fs::path installed = dir.path() / "prefix/share/brimvex";
    const fs::path shared = dir.path() / "xdg/brimvex";
    fs::create_directories(program);
    const std::string xdg = (dir.path() / "xdg").string();
    const auto places = DataFolder::places(program, NAMES, xdg.c_str());

    EXPECT_TRUE(DataFolder::find(places, NAMES.marker).empty());
    fixtures::writeFile((shared / "config.xml").string(), "<config/>");
    EXPECT_EQ(DataFolder::find(places, NAMES.marker), shared);
    // A folder without the marker does not count, even if it exists.
    fs::create_directories(installed);
    EXPECT_EQ(DataFolder::find(places, NAMES.marker), shared);
    fixtures::writeFile((installed / "config.xml").string(), "<config/>");
    EXPECT_EQ(DataFolder::find(places, NAMES.marker), installed);
    fixtures::writeFile((beside / "config.xml").string(), "<config/>");
    EXPECT_EQ(DataFolder::find(places, NAMES.marker), beside);
    // A folder named as the marker is not the marker file.
    fs::remove(beside / "config.xml");
    fs::create_directories(beside / "config.xml");
    EXPECT_EQ(DataFolder::find(places, NAMES.marker), installed);
}

TEST(DataFolder, missingDataNamesEveryPlaceOnOneLine) {
    const auto places = DataFolder::places("/opt/game/bin", NAMES, "/a:/b");
    const std::string line = DataFolder::describeMissing(places, NAMES.marker);
    EXPECT_EQ(line,
              "no game data found (config.xml) in /opt/game/bin/res, /opt/game/share/brimvex, /a/brimvex "
              "or /b/brimvex");
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

} // namespace
