// End to end, on every screen shape people have: each screen of the game, reached by tapping where its
// buttons are drawn, shows every text and button whole on the screen and no two texts over each other.
#include "ShotLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct ScreenShape {
    const char* name;
    int width, height;
};

// Phones (tall and ordinary), tablets (3:4 at two densities), a
// landscape tablet, a full-screen desktop and the desktop's default window.
const ScreenShape SHAPES[] = {
    {"tablet", 768, 1024},     {"tallPhone", 1080, 2340}, {"phone", 720, 1280}, {"retinaTablet", 1536, 2048},
    {"landscape", 2048, 1536}, {"desktop", 1920, 1080},   {"window", 689, 918}};

// How large a text's letters must be drawn to be read, measured on the letters themselves rather than on
// the lines they stand in (which keep room above and below them, and hold two lines of a wrapped text):
// - capitals at least 1.5% of the screen's shorter side high (about 6 pixels on a phone 390 wide, 10 in the
//   default window), or 11 points of the stage where the stage is drawn smaller than that: the capitals of
//   a 22-point line in the game's faces;
// - upright strokes at least a pixel wide: a thinner stroke is drawn as a grey smear, and a light face's
//   letters come apart long before they get small.
constexpr double READABLE_CAP_SHARE = 0.015;
constexpr double READABLE_CAP_POINTS = 11;
constexpr double READABLE_STROKE_PIXELS = 1;

enum class Screen {
    Tutorial,
    Menu,
    SideMenu,
    Options,
    Credits,
    Services,
    Achievements,
    AchievementsPage2,
    ServicesClosed,
    Leaderboard,
    Shop,
    NoVideoPopUp,
    VideoBreak,
    Levels,
    LevelItems,
    Wheel,
    SecondChance,
    MenuAfterRound,
};

struct Route {
    const char* name;
    Screen screen;
    // The buttons to tap in turn, each found by its name or text on the screen the last tap led to;
    // STRIP is the finger strip, which starts a round.
    std::vector<std::string> taps;
    std::string options;
    // Frames from the last tap to the picture.
    unsigned long settle = 70;
};

constexpr const char* STRIP = "@strip";
// Points between the prize wheel's texts and the screen's edges, at the least.
constexpr double WHEEL_TEXT_MARGIN = 16;
// Left alone, the seeded first round's last ball dies after more than ten seconds, so the second chance
// is offered.
constexpr unsigned long ROUND_TO_OFFER = 1000;
// With no video to offer, the same round ends there and the menu is back, the resting figure showing the
// round's score under its caption, well within this.
constexpr unsigned long ROUND_TO_MENU = ROUND_TO_OFFER + 300;

const Route ROUTES[] = {
    {"tutorial", Screen::Tutorial, {}, {}},
    {"menu", Screen::Menu, {}, {}},
    {"sideMenu", Screen::SideMenu, {"menu.settings"}, {}},
    {"options", Screen::Options, {"menu.settings", "Options"}, {}},
    {"credits", Screen::Credits, {"menu.settings", "Credits"}, {}},
    {"services", Screen::Services, {"menu.settings", "Achievements & Leaderboards"}, {}},
    {"achievements",
     Screen::Achievements,
     {"menu.settings", "Achievements & Leaderboards", "Achievements"},
     {}},
    {"achievementsPage2",
     Screen::AchievementsPage2,
     {"menu.settings", "Achievements & Leaderboards", "Achievements", "services.next"},
     {}},
    {"servicesClosed",
     Screen::ServicesClosed,
     {"menu.settings", "Achievements & Leaderboards", "Achievements", "services.close"},
     {}},
    {"leaderboard",
     Screen::Leaderboard,
     {"menu.settings", "Achievements & Leaderboards", "Leaderboards"},
     {}},
    {"leaderboardRussian",
     Screen::Leaderboard,
     {"menu.settings", "Достижения и рекорды", "Таблицы рекордов"},
     "--lang ru"},
    {"leaderboardUkrainian",
     Screen::Leaderboard,
     {"menu.settings", "Досягнення і рекорди", "Таблиці рекордів"},
     "--lang uk"},
    {"leaderboardSpanish",
     Screen::Leaderboard,
     {"menu.settings", "Logros y clasificaciones", "Clasificaciones"},
     "--lang es"},
    {"leaderboardBelarusian",
     Screen::Leaderboard,
     {"menu.settings", "Дасягненні і рэкорды", "Табліцы рэкордаў"},
     "--lang be"},
    {"leaderboardVietnamese",
     Screen::Leaderboard,
     {"menu.settings", "Thành tích & Bảng xếp hạng", "Bảng xếp hạng"},
     "--lang vi"},
    {"shop", Screen::Shop, {"menu.settings", "Shop"}, {}},
    {"noVideoPopUp", Screen::NoVideoPopUp, {"menu.settings", "Shop", "shop.video"}, "--ads none"},
    {"videoBreak", Screen::VideoBreak, {"menu.settings", "Shop", "shop.video"}, "--ads demo"},
    {"levels", Screen::Levels, {"menu.levels"}, {}},
    {"levelItems", Screen::LevelItems, {"menu.levels", "City"}, {}},
    {"wheel", Screen::Wheel, {"menu.gift"}, {}},
    {"wheelRussian", Screen::Wheel, {"menu.gift"}, "--lang ru"},
    {"wheelFrench", Screen::Wheel, {"menu.gift"}, "--lang fr"},
    {"wheelGerman", Screen::Wheel, {"menu.gift"}, "--lang de"},
    {"wheelBelarusian", Screen::Wheel, {"menu.gift"}, "--lang be"},
    {"secondChance", Screen::SecondChance, {STRIP}, "", ROUND_TO_OFFER},
    {"menuAfterRound", Screen::MenuAfterRound, {STRIP}, "--ads none", ROUND_TO_MENU},
};

constexpr unsigned long FIRST_TAP = 120; // loading is over well before
constexpr unsigned long TAP_STEP = 50;   // drawers slide and screens flip in less

std::filesystem::path outputDir() {
    // A folder per process: a profile's folder also holds its analytics, inbox and settings, which two
    // test processes running at once must not share.
    const auto dir =
        std::filesystem::temp_directory_path() / ("brimvex-shapes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

void PrintTo(const ScreenShape& s, std::ostream* os) {
    *os << s.name << " " << s.width << "x" << s.height;
}
void PrintTo(const Route& r, std::ostream* os) {
    *os << r.name;
}

using Param = std::tuple<ScreenShape, Route>;

class ScreenShapes : public ::testing::TestWithParam<Param> {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(BRIMVEX_RES_DIR) + "/sd/atlas.xml"))
            GTEST_SKIP() << "no assets";
        shape = std::get<0>(GetParam());
        route = std::get<1>(GetParam());
        const std::string name = std::string(shape.name) + "-" + route.name;
        std::filesystem::create_directories(outputDir() / name);
        base = outputDir() / name / name;
        profile = base.string() + ".db";
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(profile.string() + suffix);
    }
    void TearDown() override {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(profile.string() + suffix);
    }

    // The first launch (its overlay shown), then a second one on the same profile, tapping the route.
    std::optional<shot::Layout> reach() {
        const bool tutorial = route.screen == Screen::Tutorial;
        auto first = shot::run(shape.width, shape.height, profile, {}, FIRST_TAP, base.string() + "-0",
                               route.options, tutorial);
        if (!first || tutorial) return first;
        std::vector<shot::Tap> taps;
        unsigned long frame = FIRST_TAP;
        // Only the last step's picture is drawn, to look at; the steps before give the buttons' places.
        auto step = [&](std::size_t i, bool last) {
            return shot::run(shape.width, shape.height, profile, taps, frame,
                             base.string() + "-" + std::to_string(i), route.options, last);
        };
        auto now = step(1, route.taps.empty());
        for (std::size_t i = 0; now && i < route.taps.size(); ++i) {
            if (route.taps[i] == STRIP) {
                // The strip lies across the bottom of the stage, around y = 930.
                taps.push_back({frame, shape.width / 2.0, 930 * pixelsPerPoint()});
            } else {
                const shot::Item* target = now->button(route.taps[i]);
                if (!target) {
                    ADD_FAILURE() << "no button \"" << route.taps[i] << "\" on " << now->picture;
                    return std::nullopt;
                }
                taps.push_back({frame, target->box.centerX(), target->box.centerY()});
            }
            const bool last = i + 1 == route.taps.size();
            frame += last ? route.settle : TAP_STEP;
            now = step(i + 2, last);
        }
        return now;
    }

    // Points to pixels: every shape is now fitted by its height.
    double pixelsPerPoint() const { return shape.height / 1024.0; }
    // The stage's width on the screen, in points: all of it, or the middle of a phone's.
    double visiblePoints() const { return std::min(768.0, shape.width / pixelsPerPoint()); }

    void expectWhatTheScreenShows(const shot::Layout& l) const;

    ScreenShape shape{};
    Route route{};
    std::filesystem::path base, profile;
};

TEST_P(ScreenShapes, everyTextAndButtonIsWholeAndNoTextsOverlap) {
    const auto layout = reach();
    ASSERT_TRUE(layout) << "the run failed: " << base;
    ASSERT_EQ(layout->width, shape.width);
    ASSERT_EQ(layout->height, shape.height);
    EXPECT_FALSE(layout->texts().empty()) << layout->picture;
    shot::expectWholeAndApart(*layout, pixelsPerPoint());
    const double capitals = std::min(READABLE_CAP_SHARE * std::min(shape.width, shape.height),
                                     READABLE_CAP_POINTS * pixelsPerPoint());
    for (const shot::Item* t : layout->texts()) {
        EXPECT_GE(t->capHeight, capitals)
            << "letters too small to read: " << shot::describe(*t) << " in " << layout->picture;
        EXPECT_GE(t->stroke, READABLE_STROKE_PIXELS)
            << "strokes too thin to read: " << shot::describe(*t) << " in " << layout->picture;
    }
    expectWhatTheScreenShows(*layout);
}

void ScreenShapes::expectWhatTheScreenShows(const shot::Layout& l) const {
    const double k = pixelsPerPoint(), point = std::max(1.0, k);
    switch (route.screen) {
    case Screen::Menu: {
        // The button row keeps at least the finger strip's margin from the screen's edges.
        const shot::Item* first = l.button("menu.settings");
        const shot::Item* last = l.button("menu.levels");
        ASSERT_TRUE(first && last) << l.picture;
        const double margin = (768 - 682) / 2.0 * k;
        const double left = (shape.width - visiblePoints() * k) / 2;
        EXPECT_GE(first->box.x - left, margin - point) << l.picture;
        EXPECT_GE(shape.width - left - last->box.right(), margin - point) << l.picture;
        break;
    }
    case Screen::Levels:
    case Screen::LevelItems: {
        // The level drawer's rows reach the screen's right edge (the stage's, on a wide screen); the
        // background and ball tiles, and every text, keep clear of it.
        const double right = (shape.width + visiblePoints() * k) / 2;
        int rows = 0, tiles = 0;
        for (const shot::Item& i : l.items) {
            if (i.kind != "button" || i.box.x < shape.width / 4.0) continue;
            if (i.box.w >= 340 * k) {
                ++rows;
                EXPECT_NEAR(i.box.right(), right, point) << shot::describe(i) << " in " << l.picture;
            } else if (route.screen == Screen::LevelItems && i.box.w >= 100 * k) {
                ++tiles;
                EXPECT_GE(right - i.box.right(), 12 * k) << shot::describe(i) << " in " << l.picture;
            }
        }
        // The levels' rows, or the items' coin row and back row with the tiles between.
        if (route.screen == Screen::Levels)
            EXPECT_GE(rows, 3) << l.picture;
        else
            EXPECT_TRUE(rows >= 2 && tiles >= 2) << rows << " rows, " << tiles << " tiles in " << l.picture;
        for (const shot::Item& i : l.items)
            if (i.kind == "text" && i.box.right() > right - 100 * k)
                EXPECT_GE(right - i.box.right(), 12 * k) << shot::describe(i) << " in " << l.picture;
        break;
    }
    case Screen::Achievements:
    case Screen::AchievementsPage2: {
        EXPECT_TRUE(l.button("services.close")) << l.picture;
        // One column on a narrow screen, two on a wide one, over pages of rows high enough to read.
        const bool firstPage = route.screen == Screen::Achievements;
        EXPECT_EQ(l.text("Lucky Coin") != nullptr, firstPage) << l.picture;
        EXPECT_TRUE(l.button("services.next")) << l.picture;
        EXPECT_EQ(l.button("services.previous") != nullptr, !firstPage) << l.picture;
        bool numbered = false;
        for (const shot::Item* t : l.texts())
            numbered = numbered || t->text.rfind(firstPage ? "1 / " : "2 / ", 0) == 0;
        EXPECT_TRUE(numbered) << l.picture;
        break;
    }
    case Screen::ServicesClosed:
        // Back on the services page of the side menu, under nothing.
        EXPECT_FALSE(l.button("services.close")) << l.picture;
        EXPECT_TRUE(l.button("Leaderboards")) << l.picture;
        break;
    case Screen::Leaderboard: {
        const std::map<std::string, const char*> noScoresIn{{"", "No scores yet"},
                                                            {"--lang ru", "Пока нет результатов"},
                                                            {"--lang uk", "Поки що немає результатів"},
                                                            {"--lang es", "Aún no hay puntuaciones"},
                                                            {"--lang be", "Пакуль няма вынікаў"},
                                                            {"--lang vi", "Chưa có điểm nào"}};
        ASSERT_TRUE(noScoresIn.count(route.options)) << route.options;
        const char* noScores = noScoresIn.at(route.options);
        EXPECT_TRUE(l.text(noScores)) << "an empty leaderboard says so: " << l.picture;
        EXPECT_TRUE(l.button("services.close")) << l.picture;
        // The heading, however long in its language, stays centred on the screen.
        const shot::Item* heading = nullptr;
        for (const shot::Item* t : l.texts())
            if (!heading || t->box.y < heading->box.y) heading = t;
        ASSERT_TRUE(heading) << l.picture;
        EXPECT_NEAR(heading->box.centerX(), shape.width / 2.0, 2 * point)
            << shot::describe(*heading) << " in " << l.picture;
        break;
    }
    case Screen::Wheel: {
        // The spin button's text stands inside the button, in every language.
        const shot::Item* spin = nullptr;
        for (const shot::Item& i : l.items)
            if (i.kind == "button" && !i.text.empty() && i.box.w < 200 * k &&
                std::abs(i.box.centerX() - shape.width / 2.0) < k)
                spin = &i;
        ASSERT_TRUE(spin) << l.picture;
        const shot::Item* text = l.text(spin->text);
        ASSERT_TRUE(text) << l.picture;
        EXPECT_GE(text->box.x, spin->box.x) << spin->text << " in " << l.picture;
        EXPECT_LE(text->box.right(), spin->box.right()) << spin->text << " in " << l.picture;
        if (route.options.empty()) EXPECT_EQ(spin->text, "SPIN") << l.picture;
        // A long title or message keeps clear of the screen's edges instead of running from one to the other.
        const double left = (shape.width - visiblePoints() * k) / 2, right = left + visiblePoints() * k;
        for (const shot::Item* t : l.texts()) {
            EXPECT_GE(t->box.x - left, WHEEL_TEXT_MARGIN * k) << shot::describe(*t) << " in " << l.picture;
            EXPECT_GE(right - t->box.right(), WHEEL_TEXT_MARGIN * k)
                << shot::describe(*t) << " in " << l.picture;
        }
        break;
    }
    case Screen::VideoBreak:
        EXPECT_TRUE(l.text("Video break")) << l.picture;
        break;
    case Screen::SecondChance:
        EXPECT_TRUE(l.button("Watch video")) << l.picture;
        EXPECT_TRUE(l.button("No, thanks")) << l.picture;
        break;
    case Screen::MenuAfterRound: {
        // Back in the menu: the resting figure's caption and the round's digits are both on show (the
        // check above keeps them apart), the caption above the digits.
        const shot::Item* caption = l.text("Score");
        ASSERT_TRUE(caption) << l.picture;
        ASSERT_TRUE(l.button("menu.levels")) << "not back in the menu: " << l.picture;
        const shot::Item* digits = nullptr;
        for (const shot::Item& i : l.items)
            if (i.kind == "text" && !i.text.empty() &&
                i.text.find_first_not_of("0123456789") == std::string::npos)
                digits = &i;
        ASSERT_TRUE(digits) << l.picture;
        EXPECT_LT(caption->box.centerY(), digits->box.centerY()) << l.picture;
        break;
    }
    default:
        break;
    }
}

std::string paramName(const ::testing::TestParamInfo<Param>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenShapes,
                         ::testing::Combine(::testing::ValuesIn(SHAPES), ::testing::ValuesIn(ROUTES)),
                         paramName);

} // namespace
