/*
 * Runs pf::AssetManager against small real files in a temporary directory and checks what it
 * stores, reports and refuses. Work goes through a fixed order: enqueue names files, loadQueue
 * hands them over as one batch, and update or finishLoading does the loading. Progress ratios and
 * errors come back through callbacks into two vectors of the fixture, which the tests then
 * compare. Later tests add prefetching, a time budget, atlases of several pages, and pixels that
 * are dropped from memory and read again from their files.
 */
#include "platform/assets/AssetManager.h"

#include "platform/assets/AssetFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using fixtures::TempDir;

// The directory is declared first, so it is destroyed last and the files outlive the manager that
// may read pixels from them again. GoogleTest builds a new fixture for each test, so no queue,
// error or ratio carries over.
class AssetManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        assets.setErrorCallback([this](const pf::AssetError& e) { errors.push_back(e); });
    }
    // Loads everything handed over, one update per frame, and gives every ratio reported.
    std::vector<double> runFrames(int maxFrames = 1000) {
        // The loading happens in the condition. update returns false from the call that finishes
        // the last file, and the cap turns a queue that does not end into a failed check instead
        // of a hang.
        for (int frame = 0; frame < maxFrames && assets.update(); ++frame) {
        }
        return ratios;
    }
    // The callback appends to the fixture's vector, so several batches recorded in one test share
    // one list and back() is the latest report.
    pf::AssetManager::ProgressCallback record() {
        return [this](double r) { ratios.push_back(r); };
    }

    TempDir dir;
    pf::AssetManager assets;
    std::vector<pf::AssetError> errors;
    std::vector<double> ratios;
};

// Eight entries are queued but nine files are weighed, because an atlas stands for its XML and its
// picture. Five texts and the theme bring the ratio to 6/9, the atlas adds two to give 8/9, and
// the sound ends it at 1.
TEST_F(AssetManagerTest, ProgressRisesOneFilePerFrameAndEndsExactlyAtOne) {
    for (int i = 0; i < 5; ++i)
        fixtures::writeFile(dir / ("strings_" + std::to_string(i) + ".txt"), "K=v");
    fixtures::writePng(dir / "sd/themes/1.png", 4, 4);
    fixtures::writePng(dir / "sd/atlas.png", 8, 8);
    fixtures::writeFile(dir / "sd/atlas.xml", fixtures::atlasXml({{"coin", 0, 0, 4, 4}}));
    fixtures::writeFile(dir / "sounds/click.mp3", "ID3");
    for (int i = 0; i < 5; ++i)
        assets.enqueue(dir / ("strings_" + std::to_string(i) + ".txt"));
    assets.enqueue(dir / "sd/themes/1.png");
    assets.enqueueAtlas(dir / "sd/atlas.xml");
    assets.enqueue(dir / "sounds/click.mp3");
    // An atlas is one queue entry here, although it weighs two files in the ratio: 5 texts + 1
    // picture + 1 atlas + 1 sound = 8.
    EXPECT_EQ(assets.numQueuedAssets(), 8);
    assets.loadQueue(record());
    EXPECT_EQ(assets.numQueuedAssets(), 0);
    // Handing over loads nothing yet: the loading screen must get a frame in between.
    EXPECT_EQ(assets.getRaw("strings_0"), nullptr);
    EXPECT_TRUE(assets.isLoading());

    int frames = 0;
    // The body runs for seven of the eight updates. The eighth loads the sound and returns false,
    // so its report is checked after the loop.
    while (assets.update()) {
        ++frames;
        EXPECT_EQ(ratios.size(), size_t(frames)) << "one report per frame";
    }
    ASSERT_EQ(ratios.size(), 8u);
    for (size_t i = 1; i < ratios.size(); ++i)
        EXPECT_GT(ratios[i], ratios[i - 1]);
    for (size_t i = 0; i + 1 < ratios.size(); ++i)
        EXPECT_LT(ratios[i], 1.0);
    // Exact equality matters: callbacks detect the end of a batch by comparing the ratio with 1,
    // as the batch test below does, so a rounded 0.999... would leave them waiting.
    EXPECT_EQ(ratios.back(), 1.0);
    // The atlas counts as its picture and its XML: nine files in all.
    EXPECT_DOUBLE_EQ(ratios[0], 1.0 / 9);
    EXPECT_DOUBLE_EQ(ratios[6], 8.0 / 9);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(assets.isLoading());
}

TEST_F(AssetManagerTest, FilesAreKeptUnderTheirNameWithoutDirectoryAndExtension) {
    // The length is given because the text holds a zero byte; without it the string would stop
    // after "a=b". The 0xff and the CR LF pair show that raw files come back byte for byte, with
    // no decoding or line-end conversion.
    const std::string bytes("a=b\0\xff\r\nc", 8);
    fixtures::writeFile(dir / "res/strings_en_us.txt", bytes);
    fixtures::writeFile(dir / "res/config.xml", "<config/>");
    fixtures::writeFile(dir / "res/sounds/hitWall10.mp3", std::string("\xff\xfb\x90\x00", 4));
    fixtures::writePng(dir / "res/sd/themes/12.png", 2, 2);
    assets.enqueue(dir / "res/strings_en_us.txt");
    assets.enqueue(dir / "res/config.xml");
    assets.enqueue(dir / "res/sounds/hitWall10.mp3");
    assets.enqueue(dir / "res/sd/themes/12.png");
    assets.loadQueue(record());
    assets.finishLoading();

    EXPECT_EQ(assets.getRawText("strings_en_us"), bytes);
    EXPECT_EQ(assets.getRawText("config"), "<config/>");
    ASSERT_NE(assets.getSound("hitWall10"), nullptr);
    EXPECT_EQ(assets.getSound("hitWall10")->size(), 4u);
    EXPECT_EQ(assets.getRaw("hitWall10"), nullptr) << "sounds are not raw files";
    EXPECT_TRUE(assets.hasTexture("12"));
    // Names come back sorted, not in queue order: config was queued second. The sound and the
    // picture are kept in stores of their own and do not appear.
    EXPECT_EQ(assets.getRawNames(), (std::vector<std::string>{"config", "strings_en_us"}));
}

// The scale factor is set before the picture is queued and becomes its density. Alpha differs from
// pixel to pixel, so colours multiplied by alpha, swapped channels or swapped rows would all fail
// the comparison.
TEST_F(AssetManagerTest, APictureDecodesToExactRgbaAtTheDensityOfItsSet) {
    fixtures::writePng(dir / "hd/themes/3.png", 3, 5);
    assets.setScaleFactor(2);
    assets.enqueueTexture(dir / "hd/themes/3.png");
    assets.loadQueue(record());
    assets.finishLoading();
    pf::TextureSource* source = assets.getTextureSource("3");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->pixelWidth(), 3);
    EXPECT_EQ(source->pixelHeight(), 5);
    EXPECT_EQ(source->density(), 2);
    const auto& px = source->pixels();
    ASSERT_EQ(px.size(), 3u * 5 * 4);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(px[(y * 3 + x) * 4 + c], fixtures::channel(x, y, c))
                    << x << "," << y << " channel " << c;
    // Texture sizes are in points, pixels divided by density: 3 by 5 pixels at density 2 give 1.5
    // by 2.5.
    pf::Texture texture = assets.getTexture("3");
    EXPECT_DOUBLE_EQ(texture.width(), 1.5);
    EXPECT_DOUBLE_EQ(texture.height(), 2.5);
}

// The file stores three bytes a pixel but the source holds four, so the decoder has to expand each
// pixel and fill alpha with 255.
TEST_F(AssetManagerTest, APictureWithoutAlphaDecodesOpaque) {
    fixtures::writeRgbPng(dir / "sd/intro.png", 5, 3);
    assets.enqueueTexture(dir / "sd/intro.png");
    assets.loadQueue(record());
    assets.finishLoading();
    pf::TextureSource* source = assets.getTextureSource("intro");
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->pixels().size(), 5u * 3 * 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const std::uint8_t* p = &source->pixels()[(y * 5 + x) * 4];
            ASSERT_EQ(p[0], fixtures::channel(x, y, 0));
            ASSERT_EQ(p[1], fixtures::channel(x, y, 1));
            ASSERT_EQ(p[2], fixtures::channel(x, y, 2));
            ASSERT_EQ(p[3], 255) << x << "," << y;
        }
}

// The atlas takes its name from the XML file, while its picture is the one imagePath names, looked
// up beside the XML. Frames are listed as 10, 02, 01 and must come back in name order, at x = 0,
// 4, 8; file order would start at 8.
TEST_F(AssetManagerTest, AtlasRegionsAndSequencesAreFoundByName) {
    fixtures::writePng(dir / "sd/pics.png", 16, 8);
    fixtures::writeFile(
        dir / "sd/atlas.xml",
        fixtures::atlasXml(
            {{"plus/10", 8, 0, 2, 2}, {"plus/02", 4, 0, 2, 2}, {"plus/01", 0, 0, 2, 2}, {"coin", 0, 4, 4, 4}},
            "pics.png"));
    assets.enqueueAtlas(dir / "sd/atlas.xml");
    assets.loadQueue(record());
    assets.finishLoading();
    ASSERT_TRUE(errors.empty()) << errors.front().message;
    const pf::TextureAtlas* atlas = assets.getTextureAtlas("atlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->source()->pixelWidth(), 16);
    auto frames = assets.getTextures("plus/");
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(frames[0].pixelRegion().x, 0);
    EXPECT_DOUBLE_EQ(frames[1].pixelRegion().x, 4);
    EXPECT_DOUBLE_EQ(frames[2].pixelRegion().x, 8);
    EXPECT_DOUBLE_EQ(assets.getTexture("coin").pixelRegion().y, 4);
    EXPECT_FALSE(assets.hasTexture("coin")) << "an atlas region is not a loose texture";
    // An unknown name gives a texture without a source rather than an error, so callers can test
    // source() for null.
    EXPECT_EQ(assets.getTexture("nothing").source(), nullptr);
}

// One row of the failure table. The file field is the one to be blamed, which for an atlas may be
// its picture and not the XML that was queued.
struct BrokenFile {
    const char* what;
    const char* file;     // the file the error must name
    bool atlas;           // queued as an atlas XML, else as a picture
    std::string xml;      // written as sd/atlas.xml when atlas
    std::string pngBytes; // written as `file` when not empty; a real picture when "png"
    const char* reason;
};

class AssetManagerBroken : public AssetManagerTest, public testing::WithParamInterface<BrokenFile> {};

// A failed file must cost one error and nothing else: the half-loaded atlas or picture is not
// stored, the text queued behind it still loads, and the ratio still reaches 1 so that a loading
// screen can finish.
TEST_P(AssetManagerBroken, GivesOneErrorNamingTheFileAndTheQueueStillEnds) {
    const BrokenFile& p = GetParam();
    if (p.atlas) fixtures::writeFile(dir / "sd/atlas.xml", p.xml);
    const std::string file = dir / p.file;
    // The word "png" asks for a real 8 by 8 atlas picture; other text is written as the file's
    // bytes. Empty bytes write no file at all, which is why a picture of zero length has its own
    // test below.
    if (std::string(p.pngBytes) == "png")
        fixtures::writePng(dir / "sd/atlas.png", 8, 8);
    else if (!p.pngBytes.empty())
        fixtures::writeFile(file, p.pngBytes);
    fixtures::writeFile(dir / "after.txt", "still loaded");
    if (p.atlas)
        assets.enqueueAtlas(dir / "sd/atlas.xml");
    else
        assets.enqueueTexture(file);
    assets.enqueue(dir / "after.txt");
    assets.loadQueue(record());
    runFrames();

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, file);
    EXPECT_NE(errors[0].message.find(file), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].message.find(p.reason), std::string::npos) << errors[0].message;
    EXPECT_EQ(assets.errors().size(), 1u);
    EXPECT_EQ(assets.getTextureAtlas("atlas"), nullptr);
    EXPECT_FALSE(assets.hasTexture("broken"));
    EXPECT_EQ(assets.getRawText("after"), "still loaded");
    ASSERT_FALSE(ratios.empty());
    EXPECT_EQ(ratios.back(), 1.0);
}

// The region fits inside the 8 by 8 picture, so in the rows that use this XML the picture is the
// sole cause of the failure.
const std::string GOOD_XML = fixtures::atlasXml({{"coin", 0, 0, 4, 4}});

// The region "big" is 9 pixels wide on a picture 8 wide, one column too many. The first field
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetManagerBroken,
    testing::Values(BrokenFile{"corruptPng", "sd/broken.png", false, "",
                               "\x89PNG\r\n\x1a\n garbage that is no picture", "not a readable picture"},
                    BrokenFile{"emptyPng", "sd/broken.png", false, "", "", "file not found"},
                    BrokenFile{"missingPng", "sd/broken.png", false, "", "", "file not found"},
                    BrokenFile{"malformedAtlasXml", "sd/atlas.xml", true,
                               "<TextureAtlas imagePath=\"atlas.png\"><Sub", "png", "malformed XML"},
                    BrokenFile{"atlasRegionOutside", "sd/atlas.xml", true,
                               fixtures::atlasXml({{"big", 0, 0, 9, 8}}), "png", "lies outside"},
                    BrokenFile{"atlasPictureMissing", "sd/atlas.png", true, GOOD_XML, "", "file not found"},
                    BrokenFile{"atlasPictureCorrupt", "sd/atlas.png", true, GOOD_XML, "not a png",
                               "not a readable picture"}),
    [](const testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.what); });

// The file exists but holds no bytes, and the message must say so instead of calling it missing or
// unreadable.
TEST_F(AssetManagerTest, AnEmptyPictureFileIsAnErrorToo) {
    fixtures::writeFile(dir / "empty.png", "");
    assets.enqueueTexture(dir / "empty.png");
    assets.loadQueue(record());
    assets.finishLoading();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("empty.png: the file is empty"), std::string::npos) << errors[0].message;
}

// The callback hands over a second batch from inside the update that ends the first. The manager
// must therefore accept changes to its queue while it is reporting progress.
TEST_F(AssetManagerTest, BatchesLoadInTurnAndACallbackMayQueueTheNext) {
    fixtures::writeFile(dir / "config.xml", "first");
    fixtures::writeFile(dir / "b.txt", "second");
    std::vector<std::string> order;
    assets.enqueue(dir / "config.xml");
    assets.loadQueue([&](double r) {
        if (r < 1) return;
        order.push_back("config");
        // As the start-up load does: the second stage needs what the first loaded.
        EXPECT_EQ(assets.getRawText("config"), "first");
        assets.enqueue(dir / "b.txt");
        // This inner callback runs in a later update, after the outer one has returned. It may
        // refer to the test's own locals, such as order, but not to r.
        assets.loadQueue([&](double r2) {
            if (r2 == 1) order.push_back("b");
        });
    });
    // True although the first batch is done, because the callback has just queued more. The second
    // file waits for the next update, so order still holds one name.
    EXPECT_TRUE(assets.update());
    EXPECT_EQ(order, std::vector<std::string>{"config"});
    EXPECT_FALSE(assets.update());
    EXPECT_EQ(order, (std::vector<std::string>{"config", "b"}));
}

// With no files there is no count to divide by, yet a caller waiting for 1 must still be called.
// The report comes from update and not from within loadQueue.
TEST_F(AssetManagerTest, AnEmptyBatchReportsOneAtTheNextUpdate) {
    assets.loadQueue(record());
    EXPECT_TRUE(ratios.empty());
    assets.update();
    EXPECT_EQ(ratios, std::vector<double>{1.0});
}

// Five files at two per step load as 2, 2 and 1, so three updates are needed, and the last returns
// false and is not counted in frames. Reports still come once per file.
TEST_F(AssetManagerTest, SeveralFilesPerStepWhenAsked) {
    for (int i = 0; i < 5; ++i) {
        fixtures::writeFile(dir / (std::to_string(i) + ".txt"), "x");
        assets.enqueue(dir / (std::to_string(i) + ".txt"));
    }
    assets.setItemsPerStep(2);
    assets.loadQueue(record());
    int frames = 0;
    while (assets.update())
        ++frames;
    EXPECT_EQ(frames + 1, 3);
    // These doubles are compared exactly, which holds when a ratio is loaded files over total,
    // such as 3 / 5. Adding 0.2 three times gives 0.6000000000000001 and would fail.
    EXPECT_EQ(ratios, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 1.0}));
}

// Counts the releases a graphics backend gets, as the SDL backend frees its copy of a texture.
struct CountingBackend : pf::TextureBackend {
    // Keeps the handles themselves and not a bare count, so a release of the wrong copy shows as
    // well as a repeated one.
    std::vector<void*> released;
    void release(pf::TextureSource& source) override { released.push_back(source.backendHandle); }
};

// The address of a local int serves as the uploaded copy's handle, so the test can see that
// exactly this copy is released.
TEST_F(AssetManagerTest, RemovingATextureFreesItAndItsUploadedCopy) {
    CountingBackend backend;
    pf::TextureSource::setBackend(&backend);
    fixtures::writePng(dir / "9.png", 2, 2);
    assets.enqueueTexture(dir / "9.png");
    assets.loadQueue(record());
    assets.finishLoading();
    int handle = 0;
    assets.getTextureSource("9")->backendHandle = &handle;
    assets.removeTexture("9");
    EXPECT_FALSE(assets.hasTexture("9"));
    EXPECT_EQ(assets.getTexture("9").source(), nullptr);
    EXPECT_EQ(backend.released, std::vector<void*>{&handle});
    assets.removeTexture("9"); // a second dispose is harmless
    EXPECT_EQ(backend.released.size(), 1u);
    // The backend setting is shared by all texture sources, and this backend dies with the test
    // body, before the fixture's manager. It has to be unset here, or later releases would call a
    // destroyed object.
    pf::TextureSource::setBackend(nullptr);
}

// Images hold plain pointers to a texture's source. Loading the same name again must keep the
// existing object, since replacing it would leave those pointers dangling.
TEST_F(AssetManagerTest, LoadingALoadedPictureAgainKeepsThePixelsImagesPointAt) {
    fixtures::writePng(dir / "5.png", 2, 2);
    assets.enqueueTexture(dir / "5.png");
    assets.loadQueue(record());
    assets.finishLoading();
    pf::TextureSource* first = assets.getTextureSource("5");
    assets.enqueueTexture(dir / "5.png");
    assets.loadQueue(record());
    assets.finishLoading();
    EXPECT_EQ(assets.getTextureSource("5"), first);
    EXPECT_EQ(ratios.back(), 1.0);
}

// The restore is a static call that reaches both loose pictures and atlas pages. The versions are
// read beforehand because the test can only compare: each must have grown, and the event must come
// once.
TEST_F(AssetManagerTest, RestoringTexturesRaisesTheirVersionsAndAnnouncesIt) {
    fixtures::writePng(dir / "1.png", 2, 2);
    fixtures::writePng(dir / "atlas.png", 4, 4);
    fixtures::writeFile(dir / "atlas.xml", fixtures::atlasXml({{"a", 0, 0, 2, 2}}));
    assets.enqueueTexture(dir / "1.png");
    assets.enqueueAtlas(dir / "atlas.xml");
    assets.loadQueue(record());
    assets.finishLoading();
    const auto looseBefore = assets.getTextureSource("1")->version();
    const auto atlasBefore = assets.getTextureAtlas("atlas")->source()->version();
    int announced = 0;
    assets.addEventListener(pf::Event::TEXTURES_RESTORED, [&](pf::Event&) {
        ++announced;
        // Listeners (the wheel redrawing its sectors) run when the pixels are ready again.
        EXPECT_GT(assets.getTextureSource("1")->version(), looseBefore);
    });
    pf::AssetManager::restoreAllTextures();
    EXPECT_EQ(announced, 1);
    EXPECT_GT(assets.getTextureAtlas("atlas")->source()->version(), atlasBefore);
}

// A single static call is enough because the other manager has one file. The fixture's manager is
// alive and idle at the same time, and the empty function passed to loadQueue shows that a
// progress callback is optional.
TEST_F(AssetManagerTest, UpdateAllDrivesEveryLiveManager) {
    fixtures::writeFile(dir / "a.txt", "a");
    pf::AssetManager other;
    other.enqueue(dir / "a.txt");
    other.loadQueue({});
    pf::AssetManager::updateAll();
    EXPECT_EQ(other.getRawText("a"), "a");
    EXPECT_FALSE(other.isLoading());
}

// Uses a second manager, since the fixture's one has a callback set. With none, the error goes to
// stderr, so the capture has to enclose finishLoading, and it is also kept in errors().
TEST_F(AssetManagerTest, WithoutAnErrorCallbackErrorsAreStillRecorded) {
    pf::AssetManager plain;
    plain.enqueue(dir / "missing.txt");
    plain.loadQueue({});
    testing::internal::CaptureStderr();
    plain.finishLoading();
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_EQ(plain.errors().size(), 1u);
    EXPECT_NE(printed.find(dir / "missing.txt"), std::string::npos);
}

} // namespace

namespace {

TEST_F(AssetManagerTest, APrefetchedFileIsTakenByTheBatchThatAsksForItAndTheRestIsDropped) {
    fixtures::writeFile(dir / "a.txt", std::string("one\0two", 7));
    fixtures::writePng(dir / "sd/atlas.png", 8, 8);
    fixtures::writeFile(dir / "sd/atlas.xml", fixtures::atlasXml({{"coin", 0, 0, 4, 4}}));
    fixtures::writeFile(dir / "unused.txt", "never asked for");
    assets.prefetchRaw(dir / "a.txt");
    assets.prefetchAtlas(dir / "sd/atlas.xml");
    assets.prefetchRaw(dir / "unused.txt");
    assets.prefetchRaw(dir / "a.txt"); // once is enough
    // The atlas counts as one prefetch, and the second request for a.txt adds nothing: a, atlas
    // and unused make three.
    EXPECT_EQ(assets.numPrefetched(), 3);

    assets.enqueueRaw(dir / "a.txt");
    assets.enqueueAtlas(dir / "sd/atlas.xml");
    assets.loadQueue(record());
    // Prefetched files are claimed by loadQueue itself, before any update. What remains is
    // unused.txt, which is dropped when the queue runs empty and does not appear among the raw
    // files.
    EXPECT_EQ(assets.numPrefetched(), 1) << "the batch took its two files";
    runFrames();
    ASSERT_NE(assets.getRaw("a"), nullptr);
    EXPECT_EQ(assets.getRawText("a"), std::string("one\0two", 7));
    ASSERT_NE(assets.getTextureAtlas("atlas"), nullptr);
    EXPECT_TRUE(assets.getTextureAtlas("atlas")->has("coin"));
    EXPECT_EQ(assets.numPrefetched(), 0) << "nothing can ask for the rest once loading is over";
    EXPECT_EQ(assets.getRaw("unused"), nullptr);
    EXPECT_TRUE(errors.empty());
}

// A prefetch belongs to a path and a density together. Taking the one made at density 2 would give
// a width of 4 / 2 = 2, where the batch at density 1 must give 4.
TEST_F(AssetManagerTest, APrefetchAtAnotherDensityIsNotTakenForThisOne) {
    fixtures::writePng(dir / "3.png", 4, 2);
    assets.setScaleFactor(2);
    assets.prefetchTexture(dir / "3.png");
    assets.setScaleFactor(1);
    assets.enqueueTexture(dir / "3.png");
    assets.loadQueue(record());
    EXPECT_EQ(assets.numPrefetched(), 1);
    runFrames();
    ASSERT_NE(assets.getTextureSource("3"), nullptr);
    EXPECT_EQ(assets.getTextureSource("3")->density(), 1);
    EXPECT_EQ(assets.getTexture("3").width(), 4);
}

// The prefetch fails first, but its error is held until the queue reaches that file. The first
// update handles first.txt alone, so errors is still empty then, and the failure must not be
// reported a second time.
TEST_F(AssetManagerTest, AFileThatFailedAheadIsReportedOnceAtItsTurn) {
    fixtures::writeFile(dir / "first.txt", "x");
    assets.prefetchTexture(dir / "missing.png");
    assets.enqueueRaw(dir / "first.txt");
    assets.enqueueTexture(dir / "missing.png");
    assets.loadQueue(record());
    assets.update();
    EXPECT_TRUE(errors.empty()) << "the missing file's turn has not come";
    runFrames();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, dir / "missing.png");
    EXPECT_EQ(ratios.back(), 1.0);
}

// Each report scans all twelve names and appends those that have newly appeared, so order records
// the arrival of the pictures.
TEST_F(AssetManagerTest, WithABudgetEveryFileStillArrivesInQueueOrder) {
    std::vector<std::string> order;
    for (int i = 0; i < 12; ++i) {
        fixtures::writePng(dir / ("p" + std::to_string(i) + ".png"), 64, 64);
        assets.enqueueTexture(dir / ("p" + std::to_string(i) + ".png"));
    }
    assets.setStepBudgetMs(5);
    assets.loadQueue([&](double r) {
        ratios.push_back(r);
        for (int i = 0; i < 12; ++i)
            if (assets.hasTexture("p" + std::to_string(i)) &&
                std::find(order.begin(), order.end(), "p" + std::to_string(i)) == order.end())
                order.push_back("p" + std::to_string(i));
    });
    // How many updates a time budget needs depends on the machine, so the cap is far above the
    // default and no frame count is checked.
    runFrames(100000);
    ASSERT_EQ(order.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(order[i], "p" + std::to_string(i));
    EXPECT_EQ(ratios.size(), 12u);
    EXPECT_EQ(ratios.back(), 1.0);
}

} // namespace

namespace {

// The root's picture is page 0 and the nested Page is page 1. The region "hand" ends at x = 6 and
// y = 10, exactly the edge of its own 6 by 10 page but below the first page's 8 rows, so bounds
// must be checked against the right page.
TEST_F(AssetManagerTest, AnAtlasOfSeveralPagesLoadsEachPageAndItsRegions) {
    fixtures::writePng(dir / "hd/atlas.png", 8, 8);
    fixtures::writePng(dir / "hd/atlas_1.png", 6, 10);
    fixtures::writeFile(
        dir / "hd/atlas.xml",
        "<TextureAtlas imagePath=\"atlas.png\">"
        "<SubTexture name=\"coin\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>"
        "<Page imagePath=\"atlas_1.png\">"
        "<SubTexture name=\"hand\" x=\"2\" y=\"4\" width=\"4\" height=\"6\"/></Page></TextureAtlas>");
    assets.setScaleFactor(2);
    assets.enqueueAtlas(dir / "hd/atlas.xml");
    assets.loadQueue(record());
    runFrames();
    ASSERT_TRUE(errors.empty()) << errors.front().message;
    const pf::TextureAtlas* atlas = assets.getTextureAtlas("atlas");
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->pageCount(), 2u);
    const pf::Texture hand = assets.getTexture("hand");
    ASSERT_EQ(hand.source(), atlas->page(1));
    EXPECT_EQ(hand.source()->pixelWidth(), 6);
    EXPECT_EQ(hand.source()->density(), 2);
    EXPECT_DOUBLE_EQ(hand.width(), 2);
    // The page's own pixels, not the first page's: the fixture's pixel (2, 4) starts the region.
    const auto& pixels = hand.source()->pixels();
    // Byte (4 * 6 + 2) * 4 = 104 must be 2 * 16 + 4 * 3 + 1 = 45. The same byte of the 8 pixel
    // wide first page is pixel (2, 3), which holds 42, so a mix-up of pages shows.
    EXPECT_EQ(pixels[(4 * 6 + 2) * 4], fixtures::channel(2, 4, 0));
    EXPECT_EQ(assets.getTexture("coin").source(), atlas->page(0));
    EXPECT_EQ(ratios.back(), 1.0);
}

// Regions need the page's size and density for their own measures, so those must be known without
// decoding: "hand" is 6 / 2 = 3 points high before any pixel is read.
TEST_F(AssetManagerTest, APageReadWhenDrawnLoadsOnlyItsSizeAndReadsItsPixelsWhenFirstAskedFor) {
    fixtures::writePng(dir / "hd/atlas.png", 8, 8);
    fixtures::writePng(dir / "hd/atlas_1.png", 6, 10);
    fixtures::writeFile(
        dir / "hd/atlas.xml",
        "<TextureAtlas imagePath=\"atlas.png\">"
        "<SubTexture name=\"coin\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/>"
        "<Page imagePath=\"atlas_1.png\" readWhenDrawn=\"true\">"
        "<SubTexture name=\"hand\" x=\"2\" y=\"4\" width=\"4\" height=\"6\"/></Page></TextureAtlas>");
    assets.setScaleFactor(2);
    assets.enqueueAtlas(dir / "hd/atlas.xml");
    assets.loadQueue(record());
    runFrames();
    ASSERT_TRUE(errors.empty()) << errors.front().message;
    const pf::TextureAtlas* atlas = assets.getTextureAtlas("atlas");
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->pageCount(), 2u);
    EXPECT_TRUE(atlas->page(0)->hasPixelsInMemory()) << "the first page is read with the atlas";
    pf::TextureSource* page = atlas->page(1);
    // Has to be checked before pixels() is called below, because that call is what brings the
    // pixels in.
    EXPECT_FALSE(page->hasPixelsInMemory()) << "a page read when drawn is not decoded while loading";
    EXPECT_EQ(page->pixelWidth(), 6);
    EXPECT_EQ(page->pixelHeight(), 10);
    EXPECT_EQ(page->density(), 2);
    const pf::Texture hand = assets.getTexture("hand");
    ASSERT_EQ(hand.source(), page);
    EXPECT_DOUBLE_EQ(hand.height(), 3);
    // Drawing it asks for the pixels: the file's own.
    const std::vector<std::uint8_t>& pixels = page->pixels();
    ASSERT_EQ(pixels.size(), 6u * 10 * 4);
    EXPECT_EQ(pixels[(4 * 6 + 2) * 4], fixtures::channel(2, 4, 0));
    // The last byte of the buffer, index 239 of 240, so a picture cut short would show. Its value
    // wraps: 80 + 27 + 150 + 1 = 258, stored as 2.
    EXPECT_EQ(pixels[(9 * 6 + 5) * 4 + 3], fixtures::channel(5, 9, 3));
    EXPECT_EQ(ratios.back(), 1.0);
}

// Putting off the pixels must not put off the errors: a bad page is found while loading, not when
// it is first drawn. The third case holds just the eight signature bytes, so there is no size to
// read.
TEST_F(AssetManagerTest, APageReadWhenDrawnThatIsMissingOrNoPictureIsAnErrorWhileLoading) {
    struct Case {
        const char* what;
        std::string bytes; // empty: no file at all
        const char* reason;
    };
    for (const Case& c :
         {Case{"missing", "", "not found"}, Case{"not a picture", "hello, not a picture", "not a PNG"},
          Case{"cut short", std::string("\x89PNG\r\n\x1a\n", 8), "not a PNG"}}) {
        SCOPED_TRACE(c.what);
        // Each case gets its own directory and manager, so a page file or an error from the case
        // before cannot affect it.
        fixtures::TempDir here;
        pf::AssetManager loader;
        std::vector<pf::AssetError> seen;
        loader.setErrorCallback([&seen](const pf::AssetError& e) { seen.push_back(e); });
        fixtures::writePng(here / "hd/atlas.png", 8, 8);
        if (!c.bytes.empty()) fixtures::writeFile(here / "hd/atlas_1.png", c.bytes);
        fixtures::writeFile(here / "hd/atlas.xml", "<TextureAtlas imagePath=\"atlas.png\">"
                                                   "<Page imagePath=\"atlas_1.png\" readWhenDrawn=\"true\"/>"
                                                   "</TextureAtlas>");
        loader.enqueueAtlas(here / "hd/atlas.xml");
        loader.loadQueue({});
        loader.finishLoading();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].path, here / "hd/atlas_1.png");
        EXPECT_NE(seen[0].message.find(c.reason), std::string::npos) << seen[0].message;
        EXPECT_EQ(loader.getTextureAtlas("atlas"), nullptr);
    }
}

// The first page is good, yet the atlas is withheld as a whole, because its regions could
// otherwise point at a page that does not exist. The error names the picture and not the XML.
TEST_F(AssetManagerTest, AMissingPageIsAnErrorNamingItsPicture) {
    fixtures::writePng(dir / "hd/atlas.png", 8, 8);
    fixtures::writeFile(dir / "hd/atlas.xml",
                        "<TextureAtlas imagePath=\"atlas.png\"><Page imagePath=\"atlas_1.png\">"
                        "</Page></TextureAtlas>");
    assets.enqueueAtlas(dir / "hd/atlas.xml");
    assets.loadQueue(record());
    runFrames();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, dir / "hd/atlas_1.png");
    EXPECT_EQ(assets.getTextureAtlas("atlas"), nullptr);
}

} // namespace

namespace {

TEST_F(AssetManagerTest, LoadedPicturesAreLetGoOnceUploadedAndReadAgainFromTheirFiles) {
    fixtures::writePng(dir / "7.png", 3, 2);
    fixtures::writePng(dir / "sd/atlas.png", 8, 8);
    fixtures::writeFile(dir / "sd/atlas.xml", fixtures::atlasXml({{"coin", 0, 0, 4, 4}}));
    assets.enqueueTexture(dir / "7.png");
    assets.enqueueAtlas(dir / "sd/atlas.xml");
    assets.loadQueue(record());
    runFrames();
    pf::TextureSource* loose = assets.getTextureSource("7");
    pf::TextureSource* page = assets.getTextureAtlas("atlas")->source();
    ASSERT_NE(loose, nullptr);
    ASSERT_NE(page, nullptr);
    // These are copies, not references: the sources empty their own buffers on upload, and the
    // pixels read again are compared with what was there before.
    const std::vector<std::uint8_t> loosePixels = loose->pixels(), pagePixels = page->pixels();
    loose->onUploaded();
    page->onUploaded();
    EXPECT_FALSE(loose->hasPixelsInMemory());
    EXPECT_FALSE(page->hasPixelsInMemory());
    EXPECT_EQ(loose->pixels(), loosePixels);
    EXPECT_EQ(page->pixels(), pagePixels);
    // Row 1, column 2, green: byte (1 * 8 + 2) * 4 + 1 = 41 holds 32 + 3 + 50 + 1 = 86.
    EXPECT_EQ(page->pixels()[(1 * 8 + 2) * 4 + 1], fixtures::channel(2, 1, 1));
    // A picture handed in already decoded has no file to come back from.
    ASSERT_TRUE(assets.addTexture(
        "made", std::make_unique<pf::TextureSource>(1, 1, 1, std::vector<std::uint8_t>(4, 9))));
    assets.getTextureSource("made")->onUploaded();
    EXPECT_TRUE(assets.getTextureSource("made")->hasPixelsInMemory());
}

} // namespace

namespace {

// Covers a picture that was loaded but not uploaded, so onUploaded is not there to free its
// pixels. The manager counts updates after loading instead, which means update has to go on being
// called when the queue is empty.
TEST_F(AssetManagerTest, APictureNothingDrewSoonAfterLoadingGivesItsPixelsUpUntilDrawn) {
    fixtures::writePng(dir / "shown.png", 2, 2);
    fixtures::writePng(dir / "hidden.png", 3, 3);
    assets.enqueueTexture(dir / "shown.png");
    assets.enqueueTexture(dir / "hidden.png");
    assets.loadQueue(record());
    runFrames();
    pf::TextureSource* shown = assets.getTextureSource("shown");
    pf::TextureSource* hidden = assets.getTextureSource("hidden");
    // The backend takes the first picture in the frame loading ends; the other is on no screen.
    int handle = 0;
    // The handle and the matching version together mark the picture as uploaded in its present
    // state.
    shown->backendHandle = &handle;
    shown->uploadedVersion = shown->version();
    // Runs SETTLE_FRAMES - 1 updates after the one that ended loading, so the next update is the
    // first that may drop pixels. With a value of 3, the loop would run twice and the third update
    // would drop them.
    for (int frame = 1; frame < pf::AssetManager::SETTLE_FRAMES; ++frame)
        assets.update();
    EXPECT_TRUE(hidden->hasPixelsInMemory()) << "not before the screens had their frames";
    assets.update();
    EXPECT_FALSE(hidden->hasPixelsInMemory());
    EXPECT_TRUE(shown->hasPixelsInMemory()) << "what was drawn goes with its upload, not here";
    EXPECT_EQ(hidden->pixels()[0], fixtures::channel(0, 0, 0));
    // The handle is the address of a local that is gone before the fixture destroys its manager,
    // so it is cleared while still valid.
    shown->backendHandle = nullptr;
}

} // namespace
