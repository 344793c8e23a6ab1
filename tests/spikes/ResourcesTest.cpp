/*
 * Runs Resources against a small asset tree in a temporary directory, and once against the
 * generated assets of the build. The fixture resets the shared state, then writes a configuration,
 * string tables, an atlas, three backgrounds and a few sounds; the tests queue a load, drive it
 * frame by frame or to its end, and look the results up by name. The order of calls matters: the
 * root, Constants::HD and the profile decide which files are read, so a test sets them before it
 * queues anything. Standard error is captured around the loads because missing sounds are reported
 * there.
 */
#include "spikes/Resources.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/assets/AssetFixtures.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/FontRegistry.h"
#include "spikes/Sounds.h"
#include "spikes/TextTables.h"
#include "spikes/parser/ConfigParser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>

namespace {

using fixtures::TempDir;

// Levels 0 to 4 with the shipped backgrounds' ids, level 3 listing its themes out of order.
std::string configXml() {
    // Indexed by level id. The reversed pair of level 3 tells the first listed theme (8) from the
    // smallest id (7).
    const char* themes[] = {"1,2", "3,4", "5,6", "8,7", "9,10"};
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n<levels>\n";
    for (int id = 0; id < 5; ++id)
        xml += "<lvl id=\"" + std::to_string(id) +
               "\" type=\"0\" form=\"4\" random=\"true\"><stuff themes=\"" + themes[id] +
               "\" ball=\"101,102\"/></lvl>\n";
    return xml + "</levels>\n</config>\n";
}

// Resources, the profile and Constants::HD are global to the process, so each test gets them reset
// here and finds the same files on disk. Nothing is loaded yet when SetUp returns: a test can
// still change files, profile or resolution first.
class ResourcesTest : public testing::Test {
  protected:
    void SetUp() override {
        Resources::reset();
        GlobalProfile::open("");
        // Kept before the next line overwrites it, so that TearDown can put the old value back.
        savedHd = Constants::HD;
        Constants::HD = false;
        Resources::setRoot(dir.path().string());
        fixtures::writeFile(dir / "config.xml", configXml());
        // Every table holds its own language code as the title, so a text shows which table it
        // came from: strings_de gives "de".
        for (const auto& file : TextTables::LANGUAGE_FILES)
            fixtures::writeFile(dir / (std::string(file.asset) + ".txt"),
                                std::string("MAIN_TITLE=") + file.code);
        writeAtlas("sd");
        // Theme 1 is the first of level 0, 5 the first of level 2 and 9 the first of level 4. A
        // test that loads another background has to write its picture or expect a failure.
        for (int id : {1, 5, 9})
            fixtures::writePng(dir / ("sd/themes/" + std::to_string(id) + ".png"), 6, 8);
        // A few sounds only: the others are missing, which must not stop the game.
        for (const char* id : {"click", "hitWall10", "ambient7"})
            fixtures::writeFile(dir / ("sounds/" + std::string(id) + ".mp3"), id);
    }
    void TearDown() override {
        Resources::reset();
        Constants::HD = savedHd;
    }
    // Writes the same atlas into the directory of either resolution set. The plus frames are
    // listed as 03, 01, 02 and lie at x 24, 8 and 16, so a lookup that kept the order of the file
    // would be noticed. All regions lie inside the 32 by 16 picture.
    void writeAtlas(const std::string& set) {
        fixtures::writePng(dir / (set + "/atlas.png"), 32, 16);
        fixtures::writeFile(dir / (set + "/atlas.xml"), fixtures::atlasXml({{"coin", 0, 0, 8, 8},
                                                                            {"plus/03", 24, 0, 4, 4},
                                                                            {"plus/01", 8, 0, 4, 4},
                                                                            {"plus/02", 16, 0, 4, 4},
                                                                            {"balls/1", 0, 8, 5, 5}}));
    }
    // Runs the start-up load a frame at a time, as the loading screen sees it.
    std::vector<double> loadCommon() {
        // The callback below holds this vector by reference, so the load has to run to its end
        // before the function returns.
        std::vector<double> ratios;
        Resources::loadCommonAssets([&](double r) { ratios.push_back(r); });
        // update() does one frame's work and returns true while more is left. The limit keeps a
        // load that never ends from hanging the test run.
        for (int frame = 0; frame < 10000 && Resources::assets().update(); ++frame) {
        }
        return ratios;
    }

    // Belongs to the fixture object, which outlives TearDown, so the files are still there while
    // Resources is reset.
    TempDir dir;
    bool savedHd = false;
};

TEST_F(ResourcesTest, AFirstStartLoadsEverythingWithTheFirstLevelsFirstBackground) {
    testing::internal::CaptureStderr();
    auto ratios = loadCommon();
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(ratios.empty());
    // Strictly rising: each report must add progress, and a repeated ratio fails as well.
    for (size_t i = 1; i < ratios.size(); ++i)
        EXPECT_GT(ratios[i], ratios[i - 1]);
    EXPECT_EQ(ratios.back(), 1.0);
    EXPECT_GT(ratios.front(), 0.0);
    // Fourteen tables, the atlas (picture and XML), one background and every effect; the music pieces are
    // read only when they play.
    EXPECT_EQ(ratios.size(), 14u + 1 + 1 + Resources::getSoundIds().size() - Sounds::MUSIC_PIECES);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Resources::getLoadErrors().empty()) << Resources::getLoadErrors().front();

    EXPECT_EQ(Resources::getConfig(), configXml());
    // Backgrounds go by their theme id. Level 0 starts with theme 1; the picture of 9 is on disk
    // too but nobody asked for it.
    EXPECT_TRUE(Resources::hasImage("", "1"));
    EXPECT_FALSE(Resources::hasImage("", "9"));
    EXPECT_TRUE(Resources::hasImage(Resources::ATLAS, "coin"));
    EXPECT_FALSE(Resources::hasImage(Resources::ATLAS, "1")) << "a loose texture is not in the atlas";
    EXPECT_FALSE(Resources::hasImage(Resources::ATLAS, "wheel/crown"));
    EXPECT_FALSE(Resources::hasImage("other", "coin"));
    EXPECT_EQ(Resources::assets().getRawText("strings_zh_tw"), "MAIN_TITLE=zh-TW");
    EXPECT_NE(Resources::assets().getSound("hitWall10"), nullptr);
    // Two different reasons for a null sound: noClick has no file, while ambient7 has one but is
    // music, so only its path is available after the load.
    EXPECT_EQ(Resources::assets().getSound("noClick"), nullptr);
    EXPECT_EQ(Resources::assets().getSound("ambient7"), nullptr);
    EXPECT_EQ(Resources::getSoundFile("ambient7"), dir / "sounds/ambient7.mp3");
}

TEST_F(ResourcesTest, TheProfilesLastBackgroundOfItsLastLevelIsLoadedInstead) {
    GlobalProfile::getInstance().setLastLevel(4);
    GlobalProfile::getInstance().setLastTheme(4, 9);
    // A decoy: the choice stored for level 0 must not count while level 4 is the last level. Theme
    // 2 has no picture here either, so loading it would also leave an error.
    GlobalProfile::getInstance().setLastTheme(0, 2);
    testing::internal::CaptureStderr();
    loadCommon();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Resources::getLoadErrors().empty());
    EXPECT_TRUE(Resources::hasImage("", "9"));
    // The stored choice replaces the default background, it does not come on top of it.
    EXPECT_FALSE(Resources::hasImage("", "1"));
    Resources::ThemeRef start = Resources::getStartTheme();
    EXPECT_EQ(start.level, 4);
    EXPECT_EQ(start.id, 9);
}

// One state of the profile and the start theme expected from it. A lastLevel or theme equal to
// NO_CHOICE is not written to the profile at all. The text in what becomes part of the test's
// name.
struct StartCase {
    const char* what;
    int lastLevel;
    int level; // whose last theme is set, when theme is not NO_CHOICE
    int theme;
    int expectLevel;
    int expectId;
};

// Takes over the fixture's SetUp, so every case begins with a reset Resources and a newly opened
// profile.
class ResourcesStartTheme : public ResourcesTest, public testing::WithParamInterface<StartCase> {};

TEST_P(ResourcesStartTheme, IsTheLastChoiceOrElseTheLastLevelsFirstTheme) {
    const StartCase& c = GetParam();
    // The choice needs the configuration and the profile but no pictures, so the configuration is
    // queued alone. That lets cases expect themes such as 8 that have no file here.
    // finishLoading() must come before getStartTheme(), which reads the loaded levels.
    Resources::assets().enqueueRaw(dir / "config.xml");
    Resources::assets().loadQueue({});
    Resources::assets().finishLoading();
    // The setters are skipped for NO_CHOICE so that the profile stays as it was opened, which is
    // the state those cases are about.
    if (c.lastLevel != GlobalProfile::NO_CHOICE) GlobalProfile::getInstance().setLastLevel(c.lastLevel);
    if (c.theme != GlobalProfile::NO_CHOICE) GlobalProfile::getInstance().setLastTheme(c.level, c.theme);
    Resources::ThemeRef start = Resources::getStartTheme();
    EXPECT_EQ(start.level, c.expectLevel);
    EXPECT_EQ(start.id, c.expectId);
}

// In themeOfAnotherLevel the last level is 3 and theme 9 is stored for level 4, so level 3 shows
// its first theme, 8. In themeNotListedForLevel level 4 stores 3, which is not in "9,10", so 9 is
// taken. Level 6 is not among levels 0 to 4, so levelNotInConfiguration ends at level 0 with theme
// 1.
INSTANTIATE_TEST_SUITE_P(Cases, ResourcesStartTheme,
                         // A last level with no usable theme of its own shows its first one (level 3
                         // lists 8 before 7); only with no last level in the file does level 0 stand in.
                         testing::Values(StartCase{"emptyProfile", -1, 0, -1, 0, 1},
                                         StartCase{"lastLevelWithoutTheme", 3, 0, -1, 3, 8},
                                         StartCase{"themeOfAnotherLevel", 3, 4, 9, 3, 8},
                                         StartCase{"secondListedTheme", 3, 3, 7, 3, 7},
                                         StartCase{"themeNotListedForLevel", 4, 4, 3, 4, 9},
                                         StartCase{"levelNotInConfiguration", 6, 6, 13, 0, 1},
                                         StartCase{"themeWithoutLastLevel", -1, 4, 9, 0, 1}),
                         [](const testing::TestParamInfo<StartCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique within the suite.
                             return std::string(info.param.what);
                         });

TEST_F(ResourcesTest, HighResolutionTakesTheHdSetAtDensityTwo) {
    // Set after SetUp, which turns it off, and before the load, which picks the directory by it.
    Constants::HD = true;
    writeAtlas("hd");
    fixtures::writePng(dir / "hd/themes/1.png", 12, 16);
    testing::internal::CaptureStderr();
    loadCommon();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Resources::getLoadErrors().empty()) << Resources::getLoadErrors().front();
    EXPECT_EQ(Resources::getResolutionDir(), "hd/");
    pf::Texture background = Resources::getTexture("", "1");
    // An ASSERT, because the next line dereferences the source.
    ASSERT_NE(background.source(), nullptr);
    EXPECT_EQ(background.source()->pixelWidth(), 12);
    // Sizes are in points, that is pixels divided by density: 12 / 2 = 6 for the background and 8
    // / 2 = 4 for the coin.
    EXPECT_DOUBLE_EQ(background.width(), 6);
    EXPECT_DOUBLE_EQ(Resources::getTexture(Resources::ATLAS, "coin").width(), 4);
}

// One way of spoiling the asset tree. The file is relative to the fixture's root and must be one
// that SetUp writes, since the test replaces or removes it.
struct FatalCase {
    const char* what;
    const char* file;
    const char* content; // nullptr: the file is removed
};

// Adds the spoiled file as a parameter to the normal tree, so everything else in the load is as in
// the other tests.
class ResourcesFatal : public ResourcesTest, public testing::WithParamInterface<FatalCase> {};

TEST_P(ResourcesFatal, AStartUpFileThatCannotBeReadGivesOneErrorNamingIt) {
    const FatalCase& c = GetParam();
    if (c.content)
        fixtures::writeFile(dir / c.file, c.content);
    else
        std::filesystem::remove(dir / c.file);
    testing::internal::CaptureStderr();
    auto ratios = loadCommon();
    testing::internal::GetCapturedStderr();
    // back() needs at least one report, hence the ASSERT.
    ASSERT_FALSE(ratios.empty());
    EXPECT_EQ(ratios.back(), 1.0) << "the load still finishes, so start-up can report and stop";
    // Exactly one error: the sounds missing from the tree must not be counted, and one bad file
    // must not cause a second error. The ASSERT also guards the index below.
    ASSERT_EQ(Resources::getLoadErrors().size(), 1u);
    EXPECT_NE(Resources::getLoadErrors()[0].find(dir / c.file), std::string::npos)
        << Resources::getLoadErrors()[0];
}

// The atlas counts as one item of the load but consists of two files, so each half is broken in
// turn and the error has to name the right one. Theme 1 is the background that a profile without
// choices starts with, so spoiling its picture affects the start-up load. With the configuration
// gone, the choice of a background must not add an error of its own.
INSTANTIATE_TEST_SUITE_P(Cases, ResourcesFatal,
                         testing::Values(FatalCase{"corruptAtlasPicture", "sd/atlas.png", "garbage"},
                                         FatalCase{"malformedAtlasXml", "sd/atlas.xml", "<TextureAtlas><"},
                                         FatalCase{"corruptBackground", "sd/themes/1.png", "\x89PNG\r\n"},
                                         FatalCase{"missingBackground", "sd/themes/1.png", nullptr},
                                         FatalCase{"missingConfiguration", "config.xml", nullptr}),
                         [](const testing::TestParamInfo<FatalCase>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(ResourcesTest, MissingSoundsAndStringTablesAreOnlyReported) {
    // This table is taken away here, while noClick.mp3 was never written by SetUp. Both must be
    // named on standard error, and neither may appear among the load errors.
    std::filesystem::remove(dir / "strings_be.txt");
    testing::internal::CaptureStderr();
    auto ratios = loadCommon();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ratios.back(), 1.0);
    EXPECT_TRUE(Resources::getLoadErrors().empty());
    EXPECT_NE(printed.find("strings_be.txt"), std::string::npos);
    EXPECT_NE(printed.find("noClick.mp3"), std::string::npos);
}

TEST_F(ResourcesTest, ABackgroundLoadsOnRequestAndIsFreedOnDispose) {
    testing::internal::CaptureStderr();
    loadCommon();
    testing::internal::GetCapturedStderr();
    std::vector<std::pair<int, int>> loaded, failed;
    // The callbacks get back the level and theme id given in the call. They refer to the two local
    // vectors, so the load has to be finished within this test.
    Resources::loadTheme(
        2, 5,
        [&](int l, int id) {
            loaded.push_back({l, id});
        },
        [&](int l, int id) {
            failed.push_back({l, id});
        });
    EXPECT_TRUE(loaded.empty()) << "loading takes frames";
    // Runs the queue to its end, which is when the callback has been called.
    Resources::assets().finishLoading();
    EXPECT_EQ(loaded, (std::vector<std::pair<int, int>>{{2, 5}}));
    EXPECT_TRUE(failed.empty());
    EXPECT_TRUE(Resources::hasImage("", "5"));
    EXPECT_DOUBLE_EQ(Resources::getTexture("", "5").height(), 8);

    // Takes the theme id, not the level. Background 5 of level 2 stays loaded, so freeing one does
    // not touch the others.
    Resources::disposeTheme(1);
    EXPECT_FALSE(Resources::hasImage("", "1"));
    EXPECT_TRUE(Resources::hasImage("", "5"));
    Resources::disposeTheme(1); // nothing left to free
}

TEST_F(ResourcesTest, AMissingBackgroundReportsFailureAndTheCurrentOneStays) {
    // The capture goes on past the start-up load, unlike in most tests here, because the message
    // about the missing picture is checked at the end.
    testing::internal::CaptureStderr();
    loadCommon();
    std::vector<std::pair<int, int>> loaded, failed;
    // The configuration lists theme 4 for level 1, but its picture is not on disk.
    Resources::loadTheme(
        1, 4,
        [&](int l, int id) {
            loaded.push_back({l, id});
        },
        [&](int l, int id) {
            failed.push_back({l, id});
        });
    Resources::assets().finishLoading();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(failed, (std::vector<std::pair<int, int>>{{1, 4}}));
    // The background from the start-up load is still there, so there is something to show after a
    // failed request.
    EXPECT_TRUE(Resources::hasImage("", "1"));
    EXPECT_TRUE(Resources::getLoadErrors().empty()) << "a later background is no start-up failure";
    EXPECT_NE(printed.find("themes/4.png"), std::string::npos);
}

TEST_F(ResourcesTest, SequencesComeInFrameOrderAndImagesAtTheirOwnSize) {
    testing::internal::CaptureStderr();
    loadCommon();
    // Frames are found by the start of their name and sorted by it. The x values identify them: 01
    // lies at 8, 02 at 16 and 03 at 24, although the atlas file lists 03 first.
    auto frames = Resources::getTextures(Resources::ATLAS, "plus/");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(frames[0].pixelRegion().x, 8);
    EXPECT_DOUBLE_EQ(frames[1].pixelRegion().x, 16);
    EXPECT_DOUBLE_EQ(frames[2].pixelRegion().x, 24);
    // A prefix that matches nothing gives an empty list.
    EXPECT_TRUE(Resources::getTextures(Resources::ATLAS, "wheel/coin/").empty());

    auto ball = Resources::getImage(Resources::ATLAS, "balls/1");
    // The region is 5 by 5 pixels and the standard set has density 1, so points equal pixels.
    EXPECT_DOUBLE_EQ(ball->width(), 5);
    EXPECT_DOUBLE_EQ(ball->height(), 5);
    // Compares addresses: the image draws from the atlas picture itself and not from a copy of the
    // region.
    EXPECT_EQ(ball->texture().source(), Resources::assets().getTextureAtlas(Resources::ATLAS)->source());
    // An unknown name gives a texture without a source and a message naming it, which the last
    // check looks for.
    EXPECT_EQ(Resources::getTexture(Resources::ATLAS, "nothing").source(), nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("nothing"), std::string::npos);
}

TEST_F(ResourcesTest, PlacedImagesAreRoundedToWholePointsHalvesUp) {
    struct Case {
        double x, y, ex, ey;
    };
    // Halves go up, towards positive infinity: -2.5 becomes -2, where std::round would give -3.
    // The other values are no halves and go to the nearest whole number, so -0.6 becomes -1.
    for (Case c : {Case{2.5, -2.5, 3, -2}, Case{1.49, 7.51, 1, 8}, Case{-0.6, 0, -1, 0}}) {
        // No texture of this name is loaded. An image still comes back with its position set, and
        // that is all this test reads.
        auto image = Resources::getPlacedImage("", "none", c.x, c.y);
        EXPECT_EQ(image->x(), c.ex) << c.x;
        EXPECT_EQ(image->y(), c.ey) << c.y;
    }
}

TEST_F(ResourcesTest, AnImageFromABitmapKeepsItsOwnCopy) {
    // 40 by 20 pixels at density 2 make 20 by 10 points. The buffer has four bytes per pixel, all
    // set to 7.
    auto bitmap = std::make_unique<pf::TextureSource>(40, 20, 2, std::vector<std::uint8_t>(40 * 20 * 4, 7));
    auto image = Resources::getImageFromBD(*bitmap);
    // The second argument divides the size once more: 20 points become 10.
    auto half = Resources::getImageFromBD(*bitmap, 2);
    // The bitmap goes before the images are read, so an image that only pointed to it could not
    // pass.
    bitmap.reset();
    ASSERT_NE(image->texture().source(), nullptr);
    EXPECT_EQ(image->texture().source()->pixels()[123], 7);
    EXPECT_DOUBLE_EQ(image->width(), 20);
    EXPECT_DOUBLE_EQ(image->height(), 10);
    EXPECT_DOUBLE_EQ(half->width(), 10);
}

TEST_F(ResourcesTest, TheIntroIsHandedOverWholeToTheLoadingScreensImage) {
    fixtures::writePng(dir / "hd/intro.png", 6, 8);
    // Selects the set whose intro was just written; the fixture turned it off.
    Constants::HD = true;
    EXPECT_EQ(Resources::takeIntroAsImage(), nullptr) << "nothing loaded yet";
    ASSERT_TRUE(Resources::loadIntro());
    // Remembered before the handover, as getIntro() returns null afterwards.
    const pf::TextureSource* shown = Resources::getIntro();
    auto image = Resources::takeIntroAsImage();
    ASSERT_NE(image, nullptr);
    // The same pixels, the same texture the window drew: nothing copied, nothing uploaded again.
    EXPECT_EQ(image->texture().source(), shown);
    // Ownership has moved to the image, so Resources no longer holds an intro.
    EXPECT_EQ(Resources::getIntro(), nullptr);
    // The start image covers the stage whatever its pixel size.
    EXPECT_DOUBLE_EQ(image->width(), Constants::WIDTH);
    EXPECT_DOUBLE_EQ(image->height(), Constants::HEIGHT);
    // Once the window holds it as a texture, its pixels go, and come back from the file when asked for.
    pf::TextureSource* source = image->texture().source();
    // A copy taken while the pixels are in memory, since onUploaded() drops them from the source.
    // The comparison at the end makes the source read the file again, so the picture must still be
    // on disk then.
    const std::vector<std::uint8_t> pixels = source->pixels();
    source->onUploaded();
    EXPECT_FALSE(source->hasPixelsInMemory());
    EXPECT_EQ(source->pixels(), pixels);
}

TEST_F(ResourcesTest, TheIntroOfTheCurrentResolutionIsLoadedAndFreed) {
    // The two sets have different pixel sizes, so the width tells which one was read: 6 means hd.
    fixtures::writePng(dir / "sd/intro.png", 3, 4);
    fixtures::writePng(dir / "hd/intro.png", 6, 8);
    Constants::HD = true;
    ASSERT_TRUE(Resources::loadIntro());
    ASSERT_NE(Resources::getIntro(), nullptr);
    EXPECT_EQ(Resources::getIntro()->pixelWidth(), 6);
    // The density is the pixel width over the stage width, far below 1 for so small a picture.
    // Dividing 6 pixels by it gives the whole stage width.
    EXPECT_DOUBLE_EQ(Resources::getIntro()->density(), 6.0 / Constants::WIDTH);
    Resources::disposeIntro();
    EXPECT_EQ(Resources::getIntro(), nullptr);
    // The sd intro still exists, yet loadIntro() must fail: it does not fall back to the other
    // set.
    std::filesystem::remove(dir / "hd/intro.png");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Resources::loadIntro());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("hd/intro.png"), std::string::npos);
}

TEST_F(ResourcesTest, TheIntroCoversTheStageAtTheDensityItsPixelSizeGives) {
    // A start image of the stage's own pixel size, or twice it, in either set: always the whole stage.
    struct Case {
        bool hd;
        int width, height;
        double density;
    };
    // The density follows the pixel size, not the set: 768 pixels on a stage 768 wide give 1 even
    // in hd, and 1536 / 768 gives 2.
    for (const Case& c : {Case{false, 768, 1024, 1}, Case{true, 768, 1024, 1}, Case{true, 1536, 2048, 2}}) {
        SCOPED_TRACE(std::to_string(c.width) + (c.hd ? " hd" : " sd"));
        // Drops the intro of the previous case. The root is not set again, so the one from SetUp
        // has to survive the reset.
        Resources::reset();
        fixtures::writeRgbPng(dir / (c.hd ? "hd/intro.png" : "sd/intro.png"), c.width, c.height);
        Constants::HD = c.hd;
        ASSERT_TRUE(Resources::loadIntro());
        EXPECT_DOUBLE_EQ(Resources::getIntro()->density(), c.density);
        auto image = Resources::takeIntroAsImage();
        ASSERT_NE(image, nullptr);
        EXPECT_DOUBLE_EQ(image->width(), Constants::WIDTH);
        EXPECT_DOUBLE_EQ(image->height(), Constants::HEIGHT);
    }
}

TEST_F(ResourcesTest, FilesFetchedWhileTheWindowOpensAreTheOnesTheStartUpLoadTakes) {
    fixtures::writePng(dir / "sd/intro.png", 3, 4);
    // The profile is filled before the files are fetched, because the background is chosen from
    // it.
    GlobalProfile::getInstance().setLastLevel(4);
    GlobalProfile::getInstance().setLastTheme(4, 10);
    // SetUp writes no picture for theme 10, so it is added here. Its width of 5 differs from the
    // usual 6, which makes it recognisable below.
    fixtures::writePng(dir / "sd/themes/10.png", 5, 7);
    // Most sound files do not exist, but a file counts as fetched even if reading it fails: 1 + 14
    // + 1 + 1 + 31 = 48.
    Resources::prefetchCommonAssets();
    // The configuration, fourteen tables, the atlas, the profile's background and every sound id.
    EXPECT_EQ(Resources::assets().numPrefetched(), int(1 + 14 + 1 + 1 + Resources::getEffectIds().size()));
    ASSERT_TRUE(Resources::loadIntro());
    EXPECT_EQ(Resources::getIntro()->pixelWidth(), 3);

    testing::internal::CaptureStderr();
    auto ratios = loadCommon();
    testing::internal::GetCapturedStderr();
    // One fewer than were fetched, 47, because the configuration does not count towards the
    // reported progress.
    EXPECT_EQ(ratios.size(), 14u + 1 + 1 + Resources::getEffectIds().size());
    EXPECT_EQ(ratios.back(), 1.0);
    EXPECT_TRUE(Resources::getLoadErrors().empty());
    // Nothing may remain: the start-up load has to use up or drop everything that was fetched
    // ahead.
    EXPECT_EQ(Resources::assets().numPrefetched(), 0);
    EXPECT_EQ(Resources::getConfig(), configXml());
    EXPECT_TRUE(Resources::hasImage("", "10"));
    EXPECT_EQ(Resources::getTexture("", "10").width(), 5);
    EXPECT_TRUE(Resources::hasImage(Resources::ATLAS, "coin"));
    EXPECT_EQ(Resources::assets().getRawText("strings_de"), "MAIN_TITLE=de");
}

TEST_F(ResourcesTest, AWrongGuessOfTheResolutionOnlyCostsTheWork) {
    // The high-resolution set does not exist here: every file fetched ahead fails, and none of it counts.
    Constants::HD = true;
    Resources::prefetchCommonAssets();
    // The resolution changes between fetching and loading, so the load asks for sd paths that were
    // not fetched and has to read them itself.
    Constants::HD = false;
    testing::internal::CaptureStderr();
    auto ratios = loadCommon();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ratios.back(), 1.0);
    EXPECT_TRUE(Resources::getLoadErrors().empty()) << Resources::getLoadErrors().front();
    ASSERT_NE(Resources::assets().getTextureAtlas(Resources::ATLAS), nullptr);
    // Density 1 shows that the atlas came from the sd set; an hd one has density 2.
    EXPECT_EQ(Resources::assets().getTextureAtlas(Resources::ATLAS)->source()->density(), 1);
    EXPECT_TRUE(Resources::hasImage("", "1"));
}

TEST_F(ResourcesTest, FontsAreRegisteredFromTheListBesideThem) {
    // The registry is global and not reset by the fixture, so the test empties it before and
    // after.
    pf::FontRegistry::clear();
    // The contents are no real font, so registering must work from the list and the files'
    // presence without parsing them.
    fixtures::writeFile(dir / "fonts/NotoSans-ExtraLight.ttf", "f");
    fixtures::writeFile(dir / "fonts/NotoSansCJK-Bold.ttc", "f");
    fixtures::writeFile(dir / "fonts/fonts.txt",
                        "notoel=NotoSans-ExtraLight.ttf:0\nnotobsc=NotoSansCJK-Bold.ttc:2\n");
    // Each line reads name=file:face, and the result is the number of fonts registered. The face
    // matters for a .ttc, which holds several: notobsc must come out with index 2.
    EXPECT_EQ(Resources::registerFonts(), 2);
    ASSERT_NE(pf::FontRegistry::find(Resources::FONT_NOTO_EL), nullptr);
    EXPECT_EQ(pf::FontRegistry::find(Resources::FONT_NOTO_B_SC)->faceIndex, 2);
    pf::FontRegistry::clear();
}

TEST_F(ResourcesTest, TextsAreBuiltFromTheLoadedTables) {
    testing::internal::CaptureStderr();
    loadCommon();
    testing::internal::GetCapturedStderr();
    // Builds the texts from the raw tables, so the start-up load must have finished.
    Resources::loadTexts();
    TextTables::setLanguageOverride("uk");
    // Keys are found whatever their case: the table spells this one MAIN_TITLE.
    EXPECT_EQ(Resources::getText("main_title"), "uk");
    // There is no Japanese table, so the English one answers, and its title is the code "en".
    TextTables::setLanguageOverride("ja");
    EXPECT_EQ(Resources::getText("MAIN_TITLE"), "en");
    // An unknown key comes back as its own text.
    EXPECT_EQ(Resources::getText("NO_SUCH_KEY"), "NO_SUCH_KEY");
    TextTables::setLanguageOverride("");
    EXPECT_EQ(Resources::leadingZero(7), "07");
    // 125 seconds are 2 minutes and 5 seconds, with each part padded to two digits.
    EXPECT_EQ(Resources::secToString(125), "00:02:05");
}

TEST(ResourcesSoundIds, FollowTheSoundTableWithTheMusicLast) {
    const auto& ids = Resources::getSoundIds();
    // Four groups in a fixed order: indexes 0 to 4, 5 to 15, 16 to 30 and, for the music, 31 to
    // 37. The checks below look at the borders between them.
    ASSERT_EQ(ids.size(), 5u + 11 + 15 + 7);
    EXPECT_EQ(ids.front(), "click");
    EXPECT_EQ(ids[5], "hitWall0");
    EXPECT_EQ(ids[15], "hitWall50");
    EXPECT_EQ(ids[16], "hitWallExtra");
    EXPECT_EQ(ids[30], "income");
    EXPECT_EQ(ids[31], "ambient1");
    EXPECT_EQ(ids.back(), "ambient7");
    // The start-up load reads the same ids but the music.
    std::vector<std::string> effects(ids.begin(), ids.begin() + 31);
    // The effects are the first 5 + 11 + 15 = 31 ids, in the same order.
    EXPECT_EQ(Resources::getEffectIds(), effects);
}

// The generated assets of the build, when they are there: a full load must finish cleanly and every
// region the atlas file lists must be found by name.
TEST(ResourcesRealAssets, LoadCompletelyAndEveryRegionResolves) {
    const std::string root = BRIMVEX_RES_DIR;
    // Without the generated assets the test is skipped, not failed. This comes before any global
    // state is touched, so leaving early has nothing to restore.
    for (const char* needed : {"config.xml", "sd/atlas.xml", "sd/atlas.png", "strings_en_us.txt"})
        if (!std::filesystem::exists(std::filesystem::path(root) / needed))
            GTEST_SKIP() << "the generated assets are not built: " << needed << " missing in " << root;
    Resources::reset();
    GlobalProfile::open("");
    const bool savedHd = Constants::HD;
    for (bool hd : {false, true}) {
        Constants::HD = hd;
        // getResolutionDir() follows Constants::HD, so the flag is set first. A set that was not
        // built is passed over.
        if (!std::filesystem::exists(std::filesystem::path(root) / Resources::getResolutionDir() /
                                     "atlas.xml"))
            continue;
        // Clears the previous resolution's assets, so nothing found below can be left over from
        // it.
        Resources::reset();
        Resources::setRoot(root);
        std::vector<double> ratios;
        Resources::loadCommonAssets([&](double r) { ratios.push_back(r); });
        for (int frame = 0; frame < 10000 && Resources::assets().update(); ++frame) {
        }
        ASSERT_FALSE(ratios.empty());
        EXPECT_EQ(ratios.back(), 1.0);
        EXPECT_TRUE(Resources::getLoadErrors().empty()) << Resources::getLoadErrors().front();
        const Resources::ThemeRef start = Resources::getStartTheme();
        EXPECT_TRUE(Resources::hasImage("", std::to_string(start.id)));

        // The atlas file is parsed again here, apart from the loader, so a region the loader lost
        // is noticed.
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(
            (std::filesystem::path(root) / Resources::getResolutionDir() / "atlas.xml").c_str()));
        int regions = 0;
        for (pugi::xml_node sub : doc.child("TextureAtlas").children("SubTexture")) {
            ++regions;
            const std::string name = sub.attribute("name").value();
            EXPECT_TRUE(Resources::hasImage(Resources::ATLAS, name)) << name;
            // The file gives pixels and the texture points, so hd widths are doubled before
            // comparing: 4 points stand for 8 pixels.
            EXPECT_NEAR(Resources::getTexture(Resources::ATLAS, name).width() * (hd ? 2 : 1),
                        sub.attribute("width").as_double(), 1e-9)
                << name;
        }
        // An atlas file without regions would pass the loop without a single check.
        EXPECT_GT(regions, 0);
        EXPECT_TRUE(Resources::loadIntro());
        Resources::disposeIntro();
    }
    // Fonts do not depend on the resolution, so they are checked once. The registry is emptied
    // first so that each name found below comes from this call.
    pf::FontRegistry::clear();
    EXPECT_EQ(Resources::registerFonts(), 11);
    for (const char* font : {Resources::FONT_NOTO_EL, Resources::FONT_NOTO_B, Resources::FONT_NOTO_L_JP,
                             Resources::FONT_NOTO_B_JP, Resources::FONT_NOTO_L_KR, Resources::FONT_NOTO_B_KR,
                             Resources::FONT_NOTO_L_SC, Resources::FONT_NOTO_B_SC, Resources::FONT_NOTO_L_TC,
                             Resources::FONT_NOTO_B_TC, Resources::FONT_AUDIOWIDE})
        EXPECT_NE(pf::FontRegistry::find(font), nullptr) << font;
    pf::FontRegistry::clear();
    Constants::HD = savedHd;
    Resources::reset();
}

} // namespace
