// End to end: the desktop's rows of the options, reached by touch as a player reaches them (the settings
// button, then Options), on a phone's shape and on the stage's own: full screen toggles, the language
// steps from "automatic" through the tables and is taken at the next start, and the rows fit the drawer.
#include "app/ShotLayout.h"
#include "platform/storage/ProfileTestDir.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The menu's best score line in the Belarusian table.
constexpr const char* BELARUSIAN_BEST = "Лепшы лік";

struct Shape {
    const char* name;
    int w, h;
    double stripX, stripY; // the finger strip, where the first launch's round starts
};

class DesktopOptions : public testing::TestWithParam<Shape> {
  protected:
    // A profile that has seen its first launch, so that nothing lies over the menu.
    void SetUp() override {
        const Shape& s = GetParam();
        ASSERT_TRUE(shot::run(s.w, s.h, profile(), {{200, s.stripX, s.stripY}}, 300, stem("first"), {}, false));
    }
    std::filesystem::path profile() const { return dir_.path() / "profile.db"; }
    std::string stem(const std::string& name) const { return (dir_.path() / name).string(); }

    // The taps that open the side menu's options, found on the screen as it is drawn.
    std::vector<shot::Tap> toOptions() {
        const Shape& s = GetParam();
        const auto menu = shot::run(s.w, s.h, profile(), {}, 150, stem("menu"), {}, false);
        EXPECT_TRUE(menu);
        const shot::Item* settings = menu ? menu->button("menu.settings") : nullptr;
        EXPECT_TRUE(settings);
        if (!settings) return {};
        std::vector<shot::Tap> taps{{150, settings->box.centerX(), settings->box.centerY()}};
        const auto drawer = shot::run(s.w, s.h, profile(), taps, 230, stem("drawer"), {}, false);
        const shot::Item* options = drawer ? drawer->button("Options") : nullptr;
        EXPECT_TRUE(options);
        if (options) taps.push_back({230, options->box.centerX(), options->box.centerY()});
        return taps;
    }

    // The menu's layout after a start with `language` options (none: the profile's choice decides).
    std::string menuTexts(const std::string& language) {
        const Shape& s = GetParam();
        const std::string json = stem("menu-texts.json");
        const CommandOutput run = runCommand(std::string(BRIMVEX_BINARY) + " shot --frames 150 --screen " +
                                             std::to_string(s.w) + "x" + std::to_string(s.h) + " --profile " +
                                             profile().string() + " --layout " + json + language + " 2>&1");
        EXPECT_EQ(run.status, 0) << run.out;
        std::ifstream in(json);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ProfileTestDir dir_;
};

TEST_P(DesktopOptions, fullScreenAndLanguageRowsAnswerATouch) {
    const Shape& s = GetParam();
    std::vector<shot::Tap> taps = toOptions();
    ASSERT_EQ(taps.size(), 2u);
    const auto options = shot::run(s.w, s.h, profile(), taps, 300, stem("options"));
    ASSERT_TRUE(options);
    const shot::Item* full = options->button("Full screen: off");
    const shot::Item* language = options->button("Language: automatic");
    ASSERT_TRUE(full) << options->picture;
    ASSERT_TRUE(language) << options->picture;
    EXPECT_TRUE(options->button("Back"));
    shot::expectWholeAndApart(*options, std::max(s.w / 768.0, s.h / 1024.0));

    taps.push_back({300, full->box.centerX(), full->box.centerY()});
    taps.push_back({330, language->box.centerX(), language->box.centerY()});
    const auto changed = shot::run(s.w, s.h, profile(), taps, 380, stem("changed"));
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->button("Full screen: on")) << changed->picture;
    // The first table after "automatic", named in its own language; it is taken at the next start.
    EXPECT_TRUE(changed->button("Language: Беларуская")) << changed->picture;
    EXPECT_TRUE(changed->text("The language changes at the next start")) << changed->picture;

    // The next start speaks Belarusian, unless the command line names a language.
    const std::string next = menuTexts("");
    EXPECT_NE(next.find(BELARUSIAN_BEST), std::string::npos) << next;
    const std::string named = menuTexts(" --lang de");
    EXPECT_NE(named.find("Bestwert"), std::string::npos) << named;
}

INSTANTIATE_TEST_SUITE_P(Shapes, DesktopOptions,
                         testing::Values(Shape{"phone", 1080, 2340, 540, 2100}, Shape{"tablet", 768, 1024, 384, 950}),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

} // namespace
