/*
 * Checks the easing curves by their common rules: they run from 0 to 1, each in/out pair mirrors,
 * no two are alike, and a few known points hold.
 */
#include "platform/display/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using pf::Ease;

// The list is kept by hand: a curve left out of it escapes the end point and copy checks.
const Ease ALL[] = {Ease::Linear,       Ease::EaseIn,        Ease::EaseOut,       Ease::EaseInOut,
                    Ease::EaseOutIn,    Ease::EaseInBack,    Ease::EaseOutBack,   Ease::EaseInOutBack,
                    Ease::EaseInBounce, Ease::EaseOutBounce, Ease::EaseInElastic, Ease::EaseOutElastic};

TEST(Easing, everyCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : ALL) {
        EXPECT_DOUBLE_EQ(pf::applyEase(e, 0), 0) << int(e);
        EXPECT_NEAR(pf::applyEase(e, 1), 1, 1e-12) << int(e);
    }
}

TEST(Easing, inAndOutCurvesMirrorEachOther) {
    struct Pair {
        Ease in, out;
    } pairs[] = {{Ease::EaseIn, Ease::EaseOut},
                 {Ease::EaseInBack, Ease::EaseOutBack},
                 {Ease::EaseInBounce, Ease::EaseOutBounce},
                 {Ease::EaseInElastic, Ease::EaseOutElastic}};
    // Mirroring means in(t) = 1 − out(1 − t), the same curve turned half round about the middle.
    for (const auto& p : pairs)
        for (double t = 0.05; t < 1; t += 0.05)
            EXPECT_NEAR(pf::applyEase(p.in, t), 1 - pf::applyEase(p.out, 1 - t), 1e-9)
                << int(p.in) << " t=" << t;
}

TEST(Easing, noCurveIsACopyOfAnother) {
    std::set<long long> seen;
    for (Ease e : ALL) {
        // Rounds five samples to millionths and folds them into one number. Equal curves give
        // equal numbers, and the set then refuses the second.
        long long fingerprint = 0;
        for (double t : {0.1, 0.3, 0.45, 0.7, 0.9})
            fingerprint = fingerprint * 31 + std::llround(pf::applyEase(e, t) * 1e6);
        EXPECT_TRUE(seen.insert(fingerprint).second) << "curve " << int(e) << " repeats another";
    }
}

TEST(Easing, knownValues) {
    // A cubic: 0.5³ = 0.125, and its mirror gives 1 − 0.125 = 0.875.
    EXPECT_DOUBLE_EQ(pf::applyEase(Ease::EaseIn, 0.5), 0.125);
    EXPECT_DOUBLE_EQ(pf::applyEase(Ease::EaseOut, 0.5), 0.875);
    EXPECT_DOUBLE_EQ(pf::applyEase(Ease::EaseInOut, 0.5), 0.5);
    EXPECT_LT(pf::applyEase(Ease::EaseInBack, 0.2), 0);                  // pulls back first
    EXPECT_GT(pf::applyEase(Ease::EaseOutBack, 0.8), 1);                 // overshoots
    EXPECT_NEAR(pf::applyEase(Ease::EaseOutBounce, 1 / 2.75), 1, 1e-12); // first touch of the floor
}

} // namespace
