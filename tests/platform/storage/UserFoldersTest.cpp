/*
 * Checks where configuration, state and data folders are placed for a given environment. Each row
 * of the table is one environment with the three paths expected from it; the test clears the real
 * variables, sets those of the row and asks UserFolders::standard. FolderEnvironment must live for
 * the whole test, as its destructor gives the process its own variables back. A last test covers
 * allIn, which puts all three in one folder.
 */
#include "platform/storage/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

constexpr const char* VARIABLES[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"};

// The variables of one case for one test, the machine's own put back afterwards.
class FolderEnvironment {
  public:
    FolderEnvironment() {
        for (const char* name : VARIABLES) {
            const char* value = std::getenv(name);
            // An unset variable is saved as nullopt, apart from one set to an empty string, so
            // that the destructor can restore either state exactly. The value is copied before
            // unsetenv, which may invalidate the pointer.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
    }
    ~FolderEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void set(const char* name, const char* value) {
        // An empty string in a row means the variable stays unset, as the constructor left it; no
        // row tests a variable that is set but empty.
        if (*value) ::setenv(name, value, 1);
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// The first four fields are the input, the last three the expected paths. An empty expected path
// means that no folder is known.
struct FolderCase {
    const char* home;
    const char* configHome;
    const char* stateHome;
    const char* dataHome;
    const char* config;
    const char* state;
    const char* data;
};

class UserFoldersStandard : public testing::TestWithParam<FolderCase> {};

TEST_P(UserFoldersStandard, followTheBaseDirectoryRules) {
    const FolderCase& c = GetParam();
    // It has to stand before the first set, because its constructor removes all four variables.
    FolderEnvironment env;
    env.set("HOME", c.home);
    env.set("XDG_CONFIG_HOME", c.configHome);
    env.set("XDG_STATE_HOME", c.stateHome);
    env.set("XDG_DATA_HOME", c.dataHome);
    // The name is appended to an XDG folder directly, so /c gives /c/brimvex; without one, the
    // path is built below HOME, as in /home/p/.config/brimvex.
    const pf::UserFolders::Places places = pf::UserFolders::standard("brimvex");
    EXPECT_EQ(places.config, c.config);
    EXPECT_EQ(places.state, c.state);
    EXPECT_EQ(places.data, c.data);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, UserFoldersStandard,
    testing::Values(
        // HOME, XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_DATA_HOME -> config, state, data
        FolderCase{"/home/p", "", "", "", "/home/p/.config/brimvex", "/home/p/.local/state/brimvex",
                   "/home/p/.local/share/brimvex"},
        FolderCase{"/home/p", "/c", "/s", "/d", "/c/brimvex", "/s/brimvex", "/d/brimvex"},
        // A relative folder is ignored, as the rules say.
        FolderCase{"/home/p", "rel/c", "./s", "d", "/home/p/.config/brimvex", "/home/p/.local/state/brimvex",
                   "/home/p/.local/share/brimvex"},
        // Without HOME only what is set absolutely is known.
        FolderCase{"", "/c", "", "", "/c/brimvex", "", ""}, FolderCase{"", "", "", "", "", "", ""}));

TEST(UserFolders, allInOneFolderForAProfileNamedOnTheCommandLine) {
    // The given path is used as it is, with no name appended.
    const pf::UserFolders::Places places = pf::UserFolders::allIn("/tmp/x");
    EXPECT_EQ(places.config, "/tmp/x");
    EXPECT_EQ(places.state, "/tmp/x");
    EXPECT_EQ(places.data, "/tmp/x");
}

} // namespace
