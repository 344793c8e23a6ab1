/*
 * Checks that Utils::getNextIndex, called with 4 and 5, wraps to 0.
 */
#include "spikes/Utils.h"

#include <gtest/gtest.h>

TEST(Utils, placeholder) { EXPECT_EQ(Utils::getNextIndex(4, 5), 0); }
