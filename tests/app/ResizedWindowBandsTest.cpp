// End to end under a virtual X server, on the software renderer: a window resized after start-up keeps the
// shape of stage it was fitted to, so a tall window shows bands above and below the stage and a wide one
// bands beside it. Both continue the background's edge, with no seam of black between band and stage.
#include "platform/storage/ProfileTestDir.h"
#include "support/CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

struct Spot {
    std::string shape, edge;
    int beyond[3], inside[3], darkest[3];
};

// Colour channels may differ this much between a band and the stage's edge next to it: a band's colour is
// the mean of a stretch of the edge, and the seam is drawn from both.
constexpr int CLOSE = 10;

TEST(ResizedWindowBands, aTallAndAWideWindowAreFilledAroundTheStage) {
    ProfileTestDir work;
    const CommandOutput run =
        runCommand(std::string(BRIMVEX_SOURCE_DIR) + "/tests/e2e/window/resized_bands.sh " + BRIMVEX_BINARY +
                   " " + work.path().string() + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    std::istringstream lines(run.out);
    std::map<std::string, int> spotsAt;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        Spot s;
        int bx = 0, by = 0, ix = 0, iy = 0;
        in >> s.shape >> s.edge >> bx >> by;
        for (int& c : s.beyond)
            in >> c;
        in >> ix >> iy;
        for (int& c : s.inside)
            in >> c;
        for (int& c : s.darkest)
            in >> c;
        ASSERT_TRUE(in) << "not a spot: " << line << "\n" << run.out;
        ++spotsAt[s.shape + " " + s.edge];
        const int seamFloor =
            std::min(s.beyond[0] + s.beyond[1] + s.beyond[2], s.inside[0] + s.inside[1] + s.inside[2]) -
            3 * CLOSE;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(s.beyond[c], s.inside[c], CLOSE) << "the band does not continue the stage: " << line;
        EXPECT_GE(s.darkest[0] + s.darkest[1] + s.darkest[2], seamFloor) << "a dark seam: " << line;
    }
    for (const char* edge : {"tall top", "tall bottom", "wide left", "wide right"})
        EXPECT_EQ(spotsAt[edge], 3) << edge << " in\n" << run.out;
}

} // namespace
