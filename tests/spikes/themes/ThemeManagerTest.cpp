#include "spikes/themes/ThemeManager.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/assets/AssetFixtures.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Tweens.h"
#include "spikes/Resources.h"
#include "spikes/themes/Theme1.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The shipped ids of the first two levels; every background is 10 + id points wide, so each is known
// by its size.
std::string configXml() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n<levels>\n"
           "<lvl id=\"0\" type=\"0\" form=\"4\" random=\"true\"><stuff themes=\"1,2\" ball=\"101\"/></lvl>\n"
           "<lvl id=\"1\" type=\"0\" form=\"5\" random=\"true\"><stuff themes=\"3,4\" ball=\"102\"/></lvl>\n"
           "</levels>\n</config>\n";
}

void expectRect(const pf::Rectangle& r, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.width, w);
    EXPECT_DOUBLE_EQ(r.height, h);
}

double widthOf(int id) {
    return 10 + id;
}

class ThemeManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::reset();
        GlobalProfile::open("");
        savedHd = Constants::HD;
        Constants::HD = false;
        Constants::setFrameRate(60);
        Resources::setRoot(dir.path().string());
        fixtures::writeFile(dir / "config.xml", configXml());
        for (int id : {1, 2, 3, 4})
            fixtures::writePng(dir / ("sd/themes/" + std::to_string(id) + ".png"),
                               static_cast<int>(widthOf(id)), 8);
        pf::AssetManager& assets = Resources::assets();
        assets.setScaleFactor(1);
        assets.enqueueRaw(dir / "config.xml");
        assets.loadQueue({});
        assets.finishLoading();
        // What the start-up load brings in: the start background.
        Resources::loadTheme(0, 1, {});
        assets.finishLoading();
        ASSERT_TRUE(Resources::hasImage("", "1"));
    }
    void TearDown() override {
        Resources::reset();
        Constants::HD = savedHd;
    }
    static void load() { Resources::assets().finishLoading(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
    }
    // The fade lasts 30 frame units, one second.
    static void fade() { frames(61); }
    static unsigned shownId(const ThemeManager& m) { return m.getTheme()->getId(); }
    static int lastTheme(unsigned level) { return GlobalProfile::getInstance().getLastTheme(level); }

    fixtures::TempDir dir;
    bool savedHd = false;
};

TEST_F(ThemeManagerTest, AFirstStartShowsTheFirstLevelsFirstThemeUnderTheShadow) {
    ThemeManager m;
    ASSERT_NE(m.getTheme(), nullptr);
    EXPECT_EQ(shownId(m), 1u);
    EXPECT_DOUBLE_EQ(m.getTheme()->width(), widthOf(1));
    EXPECT_FALSE(m.getTheme()->isChanging());
    EXPECT_DOUBLE_EQ(m.getShadow().alpha(), 1);
    EXPECT_FALSE(m.getShadow().touchable());
    EXPECT_EQ(m.getChildAt(m.numChildren() - 1), &m.getShadow());
    // The shadow covers the whole stage at 15 %, and darkens the sides beside it as much.
    const pf::Rectangle bounds = m.getShadow().getBounds(&m);
    EXPECT_DOUBLE_EQ(bounds.width, Constants::WIDTH);
    EXPECT_DOUBLE_EQ(m.getSides().brightness(), -ThemeManager::SHADOW_ALPHA);
    EXPECT_DOUBLE_EQ(bounds.height, Constants::HEIGHT);
    EXPECT_DOUBLE_EQ(m.getShadow().getChildAt(0)->alpha(), ThemeManager::SHADOW_ALPHA);
}

// Beside the stage a wide screen shows the background's outermost columns carried outward: the left one to
// the left of the stage, the right one to the right, as bands of their colours, from the background shown.
// Above and below it a tall window shows the top row carried up and the bottom row carried down.
TEST_F(ThemeManagerTest, TheSidesContinueTheShownBackgroundsEdges) {
    ThemeManager m;
    const ThemeSides& sides = m.getSides();
    ASSERT_TRUE(sides.visible());
    EXPECT_FALSE(sides.touchable());
    ASSERT_EQ(sides.left().colors().size(), static_cast<std::size_t>(ThemeSides::BANDS));
    ASSERT_EQ(sides.top().colors().size(), static_cast<std::size_t>(ThemeSides::BANDS));
    // Each side covers its whole height next to the stage's edge, each band above or below its whole width.
    const double S = ThemeSides::SIDE_WIDTH;
    expectRect(sides.getBounds(&m), -S, -S, Constants::WIDTH + 2 * S, Constants::HEIGHT + 2 * S);
    expectRect(sides.left().getBounds(&m), -S, 0, S, Constants::HEIGHT);
    expectRect(sides.right().getBounds(&m), Constants::WIDTH, 0, S, Constants::HEIGHT);
    expectRect(sides.top().getBounds(&m), 0, -S, Constants::WIDTH, S);
    expectRect(sides.bottom().getBounds(&m), 0, Constants::HEIGHT, Constants::WIDTH, S);
    // The fixture's pictures are 8 rows high: the first stop takes the top row's colour of each edge.
    const pf::TextureSource& picture = *m.getTheme()->getPicture()->source();
    EXPECT_EQ(sides.left().colors().front(), ThemeSides::meanOfColumn(picture, 0, 0, 1));
    EXPECT_EQ(sides.right().colors().back(),
              ThemeSides::meanOfColumn(picture, picture.pixelWidth() - 1, 7, 8));
    // Fewer columns than stops: the first stop across takes the top row's first pixel, the last stop the
    // bottom row's last.
    const int w = picture.pixelWidth();
    EXPECT_EQ(sides.top().colors().front(), ThemeSides::meanOfRow(picture, 0, 0, 1));
    EXPECT_EQ(sides.bottom().colors().back(), ThemeSides::meanOfRow(picture, 7, w - 1, w));

    m.changeTheme(0, 2);
    load();
    ASSERT_NE(m.getNextTheme(), nullptr);
    const pf::TextureSource& next = *m.getNextTheme()->getPicture()->source();
    EXPECT_EQ(next.pixelWidth(), widthOf(2));
    EXPECT_EQ(sides.right().colors().back(), ThemeSides::meanOfColumn(next, next.pixelWidth() - 1, 7, 8))
        << "the new picture's edge";
}

// As the shadow lifts for a round, the sides brighten with it; as it falls again, they darken.
TEST_F(ThemeManagerTest, TheSidesFollowTheShadow) {
    ThemeManager m;
    m.hideShadow();
    frames(3);
    const double midway = m.getSides().brightness();
    EXPECT_GT(midway, -ThemeManager::SHADOW_ALPHA);
    EXPECT_LT(midway, 0);
    EXPECT_DOUBLE_EQ(midway, -ThemeManager::SHADOW_ALPHA * m.getShadow().alpha());
    frames(30);
    EXPECT_DOUBLE_EQ(m.getSides().brightness(), 0);
    m.showShadow();
    frames(30);
    EXPECT_DOUBLE_EQ(m.getSides().brightness(), -ThemeManager::SHADOW_ALPHA);
}

// The mean of a column or a row: known pixels, known answers.
TEST(ThemeSides, meanOfAColumnAveragesItsRows) {
    std::vector<std::uint8_t> rgba = {
        // x = 0              x = 1
        10, 20, 30, 255, 0,   0,   0,   255, // y = 0
        30, 40, 50, 255, 255, 255, 255, 255, // y = 1
    };
    pf::TextureSource source(2, 2, 1, std::move(rgba));
    EXPECT_EQ(ThemeSides::meanOfColumn(source, 0, 0, 2), 0x141E28u); // (20, 30, 40)
    EXPECT_EQ(ThemeSides::meanOfColumn(source, 1, 1, 2), 0xFFFFFFu);
    EXPECT_EQ(ThemeSides::meanOfColumn(source, 1, 0, 1), 0x000000u);
    EXPECT_EQ(ThemeSides::meanOfColumn(source, 0, 5, 9), 0x000000u) << "no rows: black";
    EXPECT_EQ(ThemeSides::meanOfRow(source, 0, 0, 2), 0x050A0Fu); // (5, 10, 15)
    EXPECT_EQ(ThemeSides::meanOfRow(source, 1, 0, 2), 0x8F9499u); // (142.5, 147.5, 152.5), rounded
    EXPECT_EQ(ThemeSides::meanOfRow(source, 1, 1, 7), 0xFFFFFFu) << "only the columns there are";
    EXPECT_EQ(ThemeSides::meanOfRow(source, 2, 0, 2), 0x000000u) << "no such row: black";
}

TEST_F(ThemeManagerTest, ChoosingTheThemeAlreadyShownDoesNothing) {
    ThemeManager m;
    m.changeTheme(0, 1);
    EXPECT_FALSE(m.isLoading());
    load();
    EXPECT_EQ(m.getNextTheme(), nullptr);
    EXPECT_EQ(lastTheme(0), GlobalProfile::NO_CHOICE) << "not even a profile write";
}

TEST_F(ThemeManagerTest, ANewThemeFadesInOverTheOldOneWhichIsThenFreed) {
    ThemeManager m;
    m.changeTheme(0, 2);
    EXPECT_TRUE(m.isLoading());
    EXPECT_EQ(m.getNextTheme(), nullptr) << "the file loads over the next frames";
    EXPECT_EQ(lastTheme(0), GlobalProfile::NO_CHOICE);
    load();
    ASSERT_NE(m.getNextTheme(), nullptr);
    EXPECT_EQ(m.getNextTheme()->getId(), 2u);
    EXPECT_EQ(lastTheme(0), 2) << "stored once its file has loaded";
    EXPECT_DOUBLE_EQ(m.getNextTheme()->alpha(), 0);
    EXPECT_EQ(m.getChildIndex(m.getTheme()), 0);
    EXPECT_EQ(m.getChildIndex(m.getNextTheme()), 1);
    EXPECT_EQ(m.getChildIndex(&m.getSides()), 2);
    EXPECT_EQ(m.getChildIndex(&m.getShadow()), 3);

    frames(30);
    const double half = m.getNextTheme()->alpha();
    EXPECT_GT(half, 0.5) << "eased out: past half way at half time";
    EXPECT_LT(half, 1);
    EXPECT_TRUE(Resources::hasImage("", "1")) << "both backgrounds are kept during the fade";

    frames(31);
    EXPECT_EQ(m.getNextTheme(), nullptr);
    EXPECT_EQ(shownId(m), 2u);
    EXPECT_DOUBLE_EQ(m.getTheme()->alpha(), 1);
    EXPECT_DOUBLE_EQ(m.getTheme()->width(), widthOf(2));
    EXPECT_FALSE(m.isLoading());
    EXPECT_FALSE(Resources::hasImage("", "1"));
    EXPECT_TRUE(Resources::hasImage("", "2"));
    EXPECT_EQ(m.numChildren(), 3) << "one background, its sides and the shadow";
}

// Asking for A, then B and C while A is still on its way: A completes, then C; B is never loaded, shown or
// stored. The two later requests come either while A's file loads or while A fades in.
class ThemeRequestsTest : public ThemeManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ThemeRequestsTest, RequestsDuringAChangeEndOnTheLastOne) {
    const bool duringFade = GetParam();
    ThemeManager m;
    std::set<unsigned> shown;
    auto watch = [&] {
        if (m.getNextTheme()) shown.insert(m.getNextTheme()->getId());
        EXPECT_FALSE(Resources::hasImage("", "3"));
    };
    m.changeTheme(0, 2);
    if (duringFade) {
        load();
        frames(10);
    }
    m.changeTheme(1, 3);
    m.changeTheme(1, 4);
    EXPECT_EQ(m.getLastSelectedLevel(), 1);
    EXPECT_EQ(m.getLastSelectedId(), 4);
    load();
    watch();
    for (int i = 0; i < 61; ++i) {
        frames(1);
        watch();
    }
    EXPECT_EQ(shownId(m), 2u);
    EXPECT_TRUE(m.isLoading()) << "the pending request starts as soon as A is in";
    EXPECT_EQ(m.getLastSelectedId(), ThemeManager::NONE);
    EXPECT_EQ(lastTheme(1), GlobalProfile::NO_CHOICE) << "B was replaced while pending: never stored";
    load();
    watch();
    fade();
    watch();
    EXPECT_EQ(shownId(m), 4u);
    EXPECT_FALSE(m.isLoading());
    EXPECT_EQ(shown, (std::set<unsigned>{2, 4}));
    EXPECT_EQ(lastTheme(0), 2);
    EXPECT_EQ(lastTheme(1), 4);
    EXPECT_FALSE(Resources::hasImage("", "2"));
    EXPECT_TRUE(Resources::hasImage("", "4"));
}

INSTANTIATE_TEST_SUITE_P(Phases, ThemeRequestsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DuringFade" : "DuringLoad"; });

TEST_F(ThemeManagerTest, ThePreviousThemeAskedForDuringAFadeIsLoadedAgainFromItsFile) {
    ThemeManager m;
    m.changeTheme(0, 2);
    load();
    frames(5);
    m.changeTheme(0, 1);
    fade();
    EXPECT_EQ(shownId(m), 2u);
    EXPECT_FALSE(Resources::hasImage("", "1"));
    EXPECT_TRUE(m.isLoading());
    load();
    EXPECT_TRUE(Resources::hasImage("", "1"));
    fade();
    EXPECT_EQ(shownId(m), 1u);
    EXPECT_EQ(lastTheme(0), 1);
    EXPECT_FALSE(Resources::hasImage("", "2"));
}

TEST_F(ThemeManagerTest, AMissingBackgroundFileKeepsTheCurrentOne) {
    ThemeManager m;
    testing::internal::CaptureStderr();
    m.changeTheme(1, 9);
    m.changeTheme(1, 4); // asked while the failing load is under way
    load();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("themes/9.png"), std::string::npos);
    EXPECT_EQ(shownId(m), 1u);
    EXPECT_TRUE(Resources::hasImage("", "1"));
    EXPECT_FALSE(Resources::hasImage("", "9"));
    // The failed change is over, so the request that waited for it ran at once; its file came in with
    // the same load and it is fading in over the background that stayed.
    ASSERT_NE(m.getNextTheme(), nullptr);
    EXPECT_EQ(m.getNextTheme()->getId(), 4u);
    fade();
    EXPECT_EQ(shownId(m), 4u);
    EXPECT_EQ(lastTheme(1), 4);

    testing::internal::CaptureStderr();
    m.changeTheme(0, 11);
    load();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(m.isLoading());
    EXPECT_EQ(shownId(m), 4u);
    EXPECT_EQ(lastTheme(0), GlobalProfile::NO_CHOICE);
}

TEST_F(ThemeManagerTest, TheShadowFadesOutAndInOverSevenFrameUnits) {
    ThemeManager m;
    m.hideShadow();
    frames(7);
    const double partWay = m.getShadow().alpha();
    EXPECT_LT(partWay, 0.5) << "eased out: more than half gone at half time";
    EXPECT_GT(partWay, 0);
    m.showShadow(); // replaces the running fade
    frames(15);
    EXPECT_DOUBLE_EQ(m.getShadow().alpha(), 1);
    m.hideShadow();
    frames(15);
    EXPECT_DOUBLE_EQ(m.getShadow().alpha(), 0);
}

} // namespace
