// The manual page and the program's own --help name the same options: every option of every subcommand is
// in the page, and the page names none that the program does not take.
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using Options = std::set<std::string>;

// Reads the page's source, not its rendered text, so the roff marks are still in it. If the file
// cannot be opened the result is empty, and the tests fail for want of the parts they look for.
std::string manualPage() {
    std::ifstream in(std::string(BRIMVEX_SOURCE_DIR) + "/dist/brimvex.6");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The options the page lists, by section: "" for OPTIONS (play's, which shot and replay take too), the
// subcommand's name for its part of COMMANDS. An option is listed as the tag of a .TP paragraph.
std::map<std::string, Options> pageOptions(const std::string& page) {
    std::map<std::string, Options> listed;
    // In the page's source a hyphen is written "\-", so "--max-time" stands there as
    // "\-\-max\-time". The first group takes the lone short option -h, the second a long name
    // without its leading dashes.
    const std::regex option(R"(\\-(h)\b|\\-\\-([a-z][a-z0-9]*(?:\\-[a-z0-9]+)*))");
    std::istringstream lines(page);
    std::string line, section, part;
    bool tag = false;
    while (std::getline(lines, line)) {
        // A new section also forgets the subcommand, so that a part of one section is not carried
        // into the next.
        if (line.rfind(".SH ", 0) == 0)
            section = line.substr(4), part.clear();
        else if (line.rfind(".SS ", 0) == 0)
            part = line.substr(4);
        else if (tag && (section == "OPTIONS" || (section == "COMMANDS" && !part.empty()))) {
            for (std::sregex_iterator m(line.begin(), line.end(), option), end; m != end; ++m) {
                std::string name = (*m)[1].matched ? "-h" : "--" + (*m)[2].str();
                // The name still has its inner hyphens escaped: "--max\-time" becomes
                // "--max-time", the spelling that --help prints.
                name = std::regex_replace(name, std::regex(R"(\\-)"), "-");
                listed[section == "OPTIONS" ? "" : part].insert(name);
            }
        }
        // Set at the end of the pass, so it holds for the line directly after .TP and no further.
        // Options mentioned in running text are therefore not counted as listed.
        tag = line == ".TP";
    }
    return listed;
}

// The options `brimvex [command] --help` prints.
Options helpOptions(const std::string& command) {
    const CommandOutput help = runCommand(std::string(BRIMVEX_BINARY) + " " + command + " --help 2>&1");
    EXPECT_EQ(help.status, 0) << help.out;
    Options options;
    // Matches only at the start of an indented line, so an option named within a description is
    // left out. A line beginning "-h,--help" yields both names.
    const std::regex option(R"(^\s+(?:(-h),)?(--[a-z][a-z0-9-]*))");
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, option)) continue;
        if (m[1].matched) options.insert(m[1]);
        options.insert(m[2]);
    }
    return options;
}

TEST(ManualPage, listsThePlayOptionsOfHelpExactly) {
    const auto listed = pageOptions(manualPage());
    const Options play = helpOptions("");
    // An output that the pattern no longer fits would give a small or empty set; this stops the
    // test before such a set is compared.
    ASSERT_GT(play.size(), 10u);
    ASSERT_TRUE(listed.count(""));
    EXPECT_EQ(listed.at(""), play);
}

// The two directions differ. An option of a subcommand may stand in its own part or among the
// shared ones under OPTIONS, but whatever its own part lists the subcommand itself must take.
TEST(ManualPage, listsEveryOptionOfEverySubcommandAndNoneItLacks) {
    const auto listed = pageOptions(manualPage());
    const Options play = listed.count("") ? listed.at("") : Options{};
    for (const char* command : {"shot", "info", "sim", "replay"}) {
        ASSERT_TRUE(listed.count(command)) << "no part for " << command;
        const Options help = helpOptions(command);
        for (const std::string& option : help)
            EXPECT_TRUE(listed.at(command).count(option) || play.count(option))
                << command << " " << option << " is not in the manual page";
        for (const std::string& option : listed.at(command))
            EXPECT_TRUE(help.count(option)) << command << " takes no " << option << " but the page lists it";
    }
}

TEST(ManualPage, namesEveryKeyOfTheGame) {
    const std::string page = manualPage();
    // Only the text from CONTROLS up to COMMANDS is searched, so a key mentioned elsewhere does
    // not count. Without a CONTROLS heading substr throws and the test fails.
    const std::string controls =
        page.substr(page.find(".SH CONTROLS"), page.find(".SH COMMANDS") - page.find(".SH CONTROLS"));
    // R is looked for on a line of its own, since the bare letter would be found inside other
    // words.
    for (const char* key : {"Left",
                            "Right",
                            "Space",
                            "Enter",
                            "Escape",
                            "F11",
                            "\nR\n",
                            "gamepad A",
                            "gamepad B",
                            "Start",
                            "Back",
                            "shoulder",
                            "Escape, P, gamepad Start",
                            "Paused",
                            "Continue",
                            "Menu",
                            "pulled out",
                            "Up, Down",
                            "focus ring",
                            "the level drawer:",
                            "the prize wheel:",
                            "Options: Sound, Music"})
        EXPECT_NE(controls.find(key), std::string::npos) << key;
}

} // namespace
