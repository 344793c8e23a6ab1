// Counts every heap allocation while a recorder writes down five minutes of frames, each with a turn of a
// different size: recording a frame must not allocate.
#include "replay/ReplayRecorder.h"
#include "spikes/parser/LevelTemplate.h"

#include "support/CountingAllocator.h"
#include <gtest/gtest.h>

#include <bit>

using counting_allocator::g_allocations;

namespace {

TEST(ReplayRecorderAlloc, recordingFramesAllocatesNothing) {
    unsigned finished = 0;
    ReplayRecorder recorder([&](const ReplayRecord&) { ++finished; });
    const LevelTemplate level;
    recorder.roundStarted(level, {7, std::bit_cast<std::uint64_t>(0.5), true, 0, 0, 1});
    constexpr std::uint32_t FRAMES = 5 * 60 * 60;
    double angle = 0.5;
    const long before = g_allocations.load();
    for (std::uint32_t f = 0; f < FRAMES; ++f) {
        const double next = f % 3 == 0 ? angle : angle + 0.001 * (f % 17);
        recorder.frameTurned(std::bit_cast<std::uint64_t>(angle) ^ std::bit_cast<std::uint64_t>(next));
        angle = next;
    }
    const long during = g_allocations.load() - before;
    EXPECT_EQ(during, 0) << "allocations while recording " << FRAMES << " frames";
    recorder.roundEnded(12, FRAMES, FRAMES / 60.0);
    EXPECT_EQ(finished, 1u);
    EXPECT_EQ(recorder.current().frames, FRAMES);
}

} // namespace
