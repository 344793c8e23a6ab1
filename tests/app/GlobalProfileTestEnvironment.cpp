#include "app/GlobalProfile.h"

#include <gtest/gtest.h>

namespace {

// No test may read or write the real player's profile: before any test runs, the single profile becomes
// one in memory, and it stays so for every later first use. Tests that want a file open their own.
class InMemoryProfileEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { GlobalProfile::open(""); }
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new InMemoryProfileEnvironment);

} // namespace

TEST(GlobalProfileTestEnvironment, testsNeverStartOnTheRealProfile) {
    EXPECT_NE(GlobalProfile::getInstance().store().path(), GlobalProfile::defaultPath());
}
