// A frame in which nothing changes must not touch the heap: counted with a replaced global operator new.
#include "platform/display/Quad.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/Tweens.h"
#include "platform/sdl/Engine.h"
#include "utils/EnterFrameManager.h"
#include "utils/FrameFunction.h"

#include "support/CountingAllocator.h"
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

using counting_allocator::g_allocations;

namespace {

// Builds a small scene of a quad, a shape and a text, lets it settle, and then compares the
// allocation counter before and after 120 unchanged frames.
TEST(SteadyFrame, allocatesNothingWhenNothingChanges) {
    std::string error;
    ASSERT_TRUE(pf::SdlHost::initVideo(true, error)) << error;
    pf::Engine engine(768, 1024);
    pf::HostOptions options;
    options.headless = true;
    ASSERT_TRUE(engine.open(options, error)) << error;

    // The display objects live on the stack, so placing them on the stage needs no heap objects of
    // the test's own.
    pf::Sprite layer;
    pf::Quad background(768, 1024, 0x223344);
    pf::Shape figure;
    figure.fillPolygon({{100, 100}, {600, 120}, {380, 300}, {650, 700}, {120, 650}}, 0xE7E6DA);
    figure.fillCircle(384, 512, 60, 0xFFFFFF, 0.5);
    pf::TextField text(300, 60, "Score 12");
    engine.stage().addChild(&layer);
    layer.addChild(&background);
    layer.addChild(&figure);
    layer.addChild(&text);

    EnterFrameManager efm(&engine.stage());
    int ticks = 0;
    FrameFunction job([&] { ++ticks; });
    // One job is entered at four rates, so frames in which several fall due are measured as well.
    for (unsigned rate : {60u, 30u, 20u, 1u})
        efm.addFunction(rate, &job);
    engine.start();

    // Warm up: the first frames draw, lay text out and grow the vectors.
    engine.runFrames(10, {});
    const long before = g_allocations.load();
    engine.runFrames(120, {});
    // Read before the checks, so nothing they allocate can be counted.
    const long after = g_allocations.load();
    EXPECT_EQ(after - before, 0) << "allocations in 120 steady frames";
    // Proves that the jobs really ran, since an idle loop would also allocate nothing.
    EXPECT_GT(ticks, 120);
    SDL_Quit();
}

} // namespace
