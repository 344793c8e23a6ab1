/*
 * Checks when a batch of loaded files counts as finished if its pictures must first reach the
 * graphics backend. The fixture installs a fake backend, queues a small PNG and starts the batch,
 * and the tests then drive it through `update` or `finishLoading`. The fake only notes a picture
 * given to `prepare` until `finishAll` marks it uploaded, so a test decides when, or whether, the
 * upload completes. The batch's callback records whether the pixels were still in memory at its
 * end.
 */
#include "platform/assets/AssetManager.h"

#include "platform/assets/AssetFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using fixtures::TempDir;

// A graphics backend whose uploads ahead go up only when the test says so, or never (`drops`).
struct SlowBackend : pf::TextureBackend {
    std::vector<pf::TextureSource*> preparing;
    int handle = 0;
    void release(pf::TextureSource& source) override {
        // A released picture leaves the queue, so `finishAll` cannot write to it afterwards.
        preparing.erase(std::remove(preparing.begin(), preparing.end(), &source), preparing.end());
        source.backendHandle = nullptr;
    }
    void prepare(pf::TextureSource& source) override { preparing.push_back(&source); }
    bool isPreparing(const pf::TextureSource& source) const override {
        return std::find(preparing.begin(), preparing.end(), &source) != preparing.end();
    }
    // Every queued picture's last band goes in, as the SDL backend finishes one.
    void finishAll() {
        for (pf::TextureSource* s : preparing) {
            // The handle and version are set before `onUploaded`, so the picture already counts as
            // uploaded when it is told.
            s->backendHandle = &handle;
            s->uploadedVersion = s->version();
            s->onUploaded();
        }
        preparing.clear();
    }
};

class UploadBeforeUse : public testing::Test {
  protected:
    void SetUp() override {
        pf::TextureSource::setBackend(&backend);
        fixtures::writePng(dir / "2.png", 4, 3);
        assets.setUploadBeforeUse(true);
        assets.enqueueTexture(dir / "2.png");
        assets.loadQueue([this](double ratio) {
            if (ratio < 1) return;
            ++ends;
            // What a background's caller does at once: read its edge colours.
            const pf::TextureSource* s = assets.getTextureSource("2");
            // Asked before `pixels()`, which may load missing pixels itself and so hide that they
            // had been let go.
            pixelsAtEnd = s ? s->hasPixelsInMemory() : false;
            if (s) firstPixelAtEnd = s->pixels()[0];
        });
    }
    void TearDown() override {
        // The installed backend is shared by all pictures and would outlive this fixture as a
        // dangling pointer. The handle is cleared as well because it points into the fake.
        if (pf::TextureSource* s = assets.getTextureSource("2")) s->backendHandle = nullptr;
        pf::TextureSource::setBackend(nullptr);
    }
    // Updates until the file is filed and handed to the backend.
    void updateUntilPrepared() {
        // The limit turns a file that never arrives into a failed check instead of an endless
        // loop; a batch that ends without any upload stops it too.
        for (int frame = 0; frame < 1000 && backend.preparing.empty() && ends == 0; ++frame)
            assets.update();
    }

    // Members are destroyed in reverse order, so `assets` goes first, while the backend and the
    // folder still exist.
    TempDir dir;
    SlowBackend backend;
    pf::AssetManager assets;
    int ends = 0;
    bool pixelsAtEnd = false;
    std::uint8_t firstPixelAtEnd = 0;
};

TEST_F(UploadBeforeUse, TheBatchEndsOnlyOnceItsPictureIsUpAndItsCallerStillFindsThePixels) {
    updateUntilPrepared();
    ASSERT_EQ(backend.preparing.size(), 1u) << "the picture goes to the backend ahead of use";
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_TRUE(assets.update()) << "still loading while the picture goes up";
    EXPECT_EQ(ends, 0);
    backend.finishAll();
    EXPECT_TRUE(assets.getTextureSource("2")->hasPixelsInMemory()) << "held for the caller";
    assets.update();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(pixelsAtEnd) << "the caller reads them without a second decode";
    EXPECT_EQ(firstPixelAtEnd, fixtures::channel(0, 0, 0));
    EXPECT_FALSE(assets.getTextureSource("2")->hasPixelsInMemory()) << "let go once the caller is done";
    EXPECT_FALSE(assets.isLoading());
}

TEST_F(UploadBeforeUse, ABackendThatNeverFinishesHoldsTheBatchBackOnlyForABoundedWhile) {
    updateUntilPrepared();
    ASSERT_EQ(backend.preparing.size(), 1u);
    int updates = 0;
    // The tenfold limit only stops the loop if the bounded wait does not work; the check on
    // `updates` below then reports it.
    while (assets.update() && updates < 10 * pf::AssetManager::MAX_UPLOAD_WAIT_UPDATES)
        ++updates;
    EXPECT_EQ(ends, 1);
    EXPECT_LE(updates, pf::AssetManager::MAX_UPLOAD_WAIT_UPDATES + 1);
    // Not up: the first drawing uploads it whole, so its pixels stay.
    EXPECT_TRUE(assets.getTextureSource("2")->hasPixelsInMemory());
}

TEST_F(UploadBeforeUse, FinishingTheLoadAtOnceDoesNotWaitForTheBackend) {
    // `finishAll` is not called here, so the batch must end although the backend has not finished
    // the picture.
    assets.finishLoading();
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(pixelsAtEnd);
    EXPECT_FALSE(assets.isLoading());
}

TEST(UploadBeforeUseOff, ABatchEndsAsSoonAsItsFilesAreInAndHandsNothingToTheBackend) {
    TempDir dir;
    SlowBackend backend;
    pf::TextureSource::setBackend(&backend);
    fixtures::writePng(dir / "2.png", 4, 3);
    pf::AssetManager assets;
    int ends = 0;
    assets.enqueueTexture(dir / "2.png");
    assets.loadQueue([&ends](double ratio) { ends += ratio >= 1; });
    for (int frame = 0; frame < 1000 && assets.update(); ++frame) {
    }
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(backend.preparing.empty());
    // Uninstalled while `backend` is still alive; `assets` is destroyed after this, with no
    // backend in place.
    pf::TextureSource::setBackend(nullptr);
}

} // namespace
