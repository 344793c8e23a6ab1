// End to end: the desktop's rows of the options, reached by touch as a player reaches them (the settings
// button, then Options), on a phone's shape and on the stage's own: full screen toggles, the language
// steps from "automatic" through the tables and is taken at the next start, and the rows fit the drawer.
#include "app/GlobalProfile.h"
#include "app/ShotLayout.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/ProfileTestDir.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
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
        ASSERT_TRUE(
            shot::run(s.w, s.h, profile(), {{200, s.stripX, s.stripY}}, 300, stem("first"), {}, false));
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

TEST_P(DesktopOptions, resetProgressAsksFirstThenStartsAgainOnAFreshProfileKeepingADatedCopy) {
    const Shape& s = GetParam();
    std::vector<shot::Tap> taps = toOptions();
    ASSERT_EQ(taps.size(), 2u);
    const auto options = shot::run(s.w, s.h, profile(), taps, 300, stem("options"), {}, false);
    ASSERT_TRUE(options);
    const shot::Item* reset = options->button("Reset progress");
    ASSERT_TRUE(reset);
    taps.push_back({300, reset->box.centerX(), reset->box.centerY()});
    const auto asked = shot::run(s.w, s.h, profile(), taps, 360, stem("asked"));
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->text("Start again from nothing?")) << asked->picture;
    // The answers by their whole text: the row behind the question also holds "Reset".
    const auto answer = [&asked](const std::string& text) -> const shot::Item* {
        for (const shot::Item& i : asked->items)
            if (i.kind == "button" && i.text == text) return &i;
        return nullptr;
    };
    const shot::Item* yes = answer("Reset");
    const shot::Item* no = answer("Cancel");
    ASSERT_TRUE(yes && no) << asked->picture;
    shot::expectWholeAndApart(*asked, std::max(s.w / 768.0, s.h / 1024.0));

    const auto copies = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            if (entry.path().filename().string().rfind("profile.db.before-reset-", 0) == 0)
                names.push_back(entry.path().string());
        return names;
    };
    // Cancel changes nothing: the options are back and no copy is made.
    std::vector<shot::Tap> cancel = taps;
    cancel.push_back({360, no->box.centerX(), no->box.centerY()});
    const auto kept = shot::run(s.w, s.h, profile(), cancel, 420, stem("kept"), {}, false);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->button("Reset progress"));
    EXPECT_FALSE(kept->text("Start again from nothing?"));
    EXPECT_TRUE(copies().empty());

    // Reset: the game starts again as the first launch does, and the old profile is kept beside the new.
    taps.push_back({360, yes->box.centerX(), yes->box.centerY()});
    const auto fresh = shot::run(s.w, s.h, profile(), taps, 420, stem("fresh"));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->text("Drag with the mouse to move the figure")) << fresh->picture;
    const auto made = copies();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(std::regex_search(made[0], std::regex(R"(\.before-reset-\d{8}-\d{6}$)"))) << made[0];
    pf::KeyValueStore copy(made[0]);
    EXPECT_TRUE(copy.isPersistent());
    EXPECT_EQ(copy.get(GlobalProfile::KEY_FIRST_LAUNCH).index() != 0, true)
        << "the copy lacks the old progress";
}

INSTANTIATE_TEST_SUITE_P(Shapes, DesktopOptions,
                         testing::Values(Shape{"phone", 1080, 2340, 540, 2100},
                                         Shape{"tablet", 768, 1024, 384, 950}),
                         [](const testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
