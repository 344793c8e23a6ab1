/*
 * Checks reading atlas pages on a worker thread ahead of their drawing. A late page counts how
 * often its reloader runs, `read` asks for it under an atlas name and page number, and `handOver`
 * keeps calling `update` with a lookup that turns that key back into a picture. The cases cover a
 * page that arrives, pages that need no read, and reads that must change nothing because the
 * picture was drawn meanwhile, could not be read or is gone.
 */
#include "platform/assets/PageReadAhead.h"

#include "platform/assets/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr int W = 4, H = 3;

// A page not read yet whose reloader fills it with `alpha` everywhere (or fails), counting its reads.
struct LatePage {
    std::unique_ptr<pf::TextureSource> source = pf::TextureSource::notReadYet(W, H, 2);
    // Shared with the reloader's own copy, so a read on the worker always has a live counter to
    // raise, and atomic because the test thread looks at it too.
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    explicit LatePage(std::uint8_t alpha, bool readable = true) {
        source->setReloader([reads = reads, alpha, readable](std::vector<std::uint8_t>& rgba) {
            ++*reads;
            if (!readable) return false;
            // 4 x 3 pixels of four bytes make 48 bytes, all 90; the loop then overwrites bytes 3,
            // 7, 11 and so on with the alpha.
            rgba.assign(W * H * 4, 90);
            for (size_t i = 3; i < rgba.size(); i += 4)
                rgba[i] = alpha;
            return true;
        });
    }
};

// Updates until one read is handed over or a second has passed.
bool handOver(pf::PageReadAhead& ahead, const pf::PageReadAhead::Lookup& lookup) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
        if (ahead.update(lookup)) return true;
        // Asked only after `update` handed nothing over: with no read under way there is nothing
        // left to wait for, so a dropped read ends here instead of using up the second.
        if (!ahead.isReading()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

TEST(PageReadAhead, APageIsReadOnAWorkerAndHandedOverWithItsOpacity) {
    pf::WorkerPool pool(1);
    pf::PageReadAhead ahead(pool);
    struct Case {
        std::uint8_t alpha;
        bool opaque;
    };
    for (const Case c : {Case{255, true}, Case{128, false}}) {
        LatePage page(c.alpha);
        ahead.read({"atlas", 1}, *page.source);
        ahead.read({"atlas", 1}, *page.source); // asked twice, read once
        // The lookup answers only to the exact atlas and page asked for, so a key changed on the
        // way would find no picture and fail the test.
        ASSERT_TRUE(handOver(ahead, [&](const pf::PageReadAhead::Key& k) {
            return k.atlas == "atlas" && k.page == 1 ? page.source.get() : nullptr;
        }));
        EXPECT_EQ(page.reads->load(), 1);
        EXPECT_TRUE(page.source->hasPixelsInMemory());
        EXPECT_EQ(page.source->isOpaque(), c.opaque);
        // Drawing takes the pixels as they are: no second read.
        EXPECT_EQ(page.source->pixels()[3], c.alpha);
        EXPECT_EQ(page.source->pixels()[0], 90);
        EXPECT_EQ(page.reads->load(), 1);
        EXPECT_FALSE(page.source->awaitsReading());
    }
}

TEST(PageReadAhead, PagesThatNeedNoReadingAreLeftAlone) {
    pf::WorkerPool pool(1);
    pf::PageReadAhead ahead(pool);
    pf::TextureSource loaded(W, H, 1, std::vector<std::uint8_t>(W * H * 4, 255)); // pixels here already
    ahead.read({"atlas", 0}, loaded);
    LatePage drawn(255);
    // This page has no pixels in memory, so the matching version is what keeps it from being read.
    drawn.source->uploadedVersion = drawn.source->version(); // a backend holds it
    ahead.read({"atlas", 2}, *drawn.source);
    EXPECT_FALSE(ahead.isReading());
    EXPECT_EQ(drawn.reads->load(), 0);
}

TEST(PageReadAhead, AReadThatCameTooLateOrFailedOrWhosePictureWentChangesNothing) {
    pf::WorkerPool pool(1);
    pf::PageReadAhead ahead(pool);
    // Read by a drawing meanwhile: the drawing's pixels stay.
    LatePage page(255);
    ahead.read({"atlas", 1}, *page.source);
    EXPECT_EQ(page.source->pixels()[0], 90); // read on the spot
    // The reloader writes 90, so a 7 that survives shows that the worker's late result was dropped
    // and not copied over the picture.
    page.source->mutablePixels()[0] = 7;
    EXPECT_FALSE(handOver(ahead, [&](const pf::PageReadAhead::Key&) { return page.source.get(); }));
    EXPECT_EQ(page.source->pixels()[0], 7);

    LatePage unreadable(255, false);
    ahead.read({"atlas", 2}, *unreadable.source);
    EXPECT_FALSE(handOver(ahead, [&](const pf::PageReadAhead::Key&) { return unreadable.source.get(); }));
    EXPECT_FALSE(unreadable.source->hasPixelsInMemory());

    LatePage gone(255);
    ahead.read({"atlas", 3}, *gone.source);
    EXPECT_FALSE(handOver(ahead, [](const pf::PageReadAhead::Key&) { return nullptr; }));
    EXPECT_FALSE(gone.source->hasPixelsInMemory());
    EXPECT_FALSE(ahead.isReading());
}
