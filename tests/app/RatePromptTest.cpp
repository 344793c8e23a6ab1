#include "app/RatePrompt.h"

#include "app/GlobalProfile.h"
#include "platform/display/TouchEvent.h"
#include "platform/services/Clock.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/services/Settings.h"
#include "spikes/Config.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::int64_t T0 = 1'790'000'000'000;
constexpr std::int64_t HOUR_MS = 3'600'000;

class RatePromptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalProfile::open("");
        pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", "");
        pf::Clock::get().makeVirtual(T0);
        // The lambda reads launcherWorks when it is called, so a test may change the flag after
        // SetUp. It also holds this, which is why TearDown must replace it.
        pf::ProcessLauncher::setSpawner([this](const std::vector<std::string>& argv, std::string&) {
            started.push_back(argv);
            return launcherWorks;
        });
        prompt().setOverlayParent(nullptr, 0, 0);
        prompt().configure("com.brimvex.game", "Android", Config::RATE_BOX_LAUNCH, Config::RATE_BOX_GAMES,
                           Config::RATE_BOX_DAYS);
        // Attaching a layer brings up a prompt that is already due, so the layer comes last, after
        // the thresholds are set.
        prompt().setOverlayParent(&layer, 768, 1024);
    }
    void TearDown() override {
        prompt().setOverlayParent(nullptr, 0, 0);
        pf::ProcessLauncher::setSpawner({});
        pf::Clock::get().makeReal();
        pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", ""); // as the game has them
    }
    static RatePrompt& prompt() { return RatePrompt::getInstance(); }
    static void reachThresholds() {
        for (unsigned i = 0; i < Config::RATE_BOX_LAUNCH; ++i)
            prompt().appLaunched();
        // With a limit of 20 this logs 19 rounds. Writing i + 1 on the left keeps a limit of zero
        // from wrapping round in unsigned arithmetic.
        for (unsigned i = 0; i + 1 < Config::RATE_BOX_GAMES; ++i)
            prompt().logEvent();
    }
    // A finger pressed and lifted on the button.
    static void tap(pf::Sprite& button) {
        std::vector<pf::Touch> touches(1);
        // Only the lift is sent, straight to the button, so the button's place in the layer does
        // not matter.
        touches[0].phase = pf::TouchPhase::Ended;
        touches[0].target = &button;
        pf::TouchEvent event(touches);
        button.dispatchEvent(event);
    }

    pf::Sprite layer;
    bool launcherWorks = true;
    std::vector<std::vector<std::string>> started;
};

TEST_F(RatePromptTest, asksAfterFiveLaunchesAndTwentyRounds) {
    reachThresholds();
    EXPECT_FALSE(prompt().isShowing()); // nineteen rounds
    prompt().logEvent();
    EXPECT_TRUE(prompt().isShowing());
    EXPECT_EQ(layer.numChildren(), 1);
}

TEST_F(RatePromptTest, roundsAloneDoNotAsk) {
    for (int i = 0; i < 50; ++i)
        prompt().logEvent();
    // The rounds are far past their limit here, but one launch is too few.
    prompt().appLaunched();
    EXPECT_FALSE(prompt().isShowing());
}

TEST_F(RatePromptTest, rateNowOpensTheStorePageWithoutAShell) {
    reachThresholds();
    prompt().logEvent();
    tap(prompt().getButton(RatePrompt::Choice::RateNow));
    EXPECT_FALSE(prompt().isShowing());
    EXPECT_EQ(layer.numChildren(), 0);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{
                              "xdg-open", "https://play.google.com/store/apps/details?id=com.brimvex.game"}));
    prompt().logEvent();
    // A hundred hours is well past the wait after NotNow, so the silence comes from the rating and
    // not from the delay.
    pf::Clock::get().makeVirtual(T0 + 100 * HOUR_MS);
    prompt().appLaunched();
    EXPECT_FALSE(prompt().isShowing()); // rated: never again
}

TEST_F(RatePromptTest, notNowAsksAgainADayLater) {
    reachThresholds();
    prompt().logEvent();
    tap(prompt().getButton(RatePrompt::Choice::NotNow));
    EXPECT_TRUE(started.empty());
    // 23 and 25 hours lie on either side of the one-day wait. A single round is enough after it,
    // so the earlier counts still stand.
    pf::Clock::get().makeVirtual(T0 + 23 * HOUR_MS);
    prompt().logEvent();
    EXPECT_FALSE(prompt().isShowing());
    pf::Clock::get().makeVirtual(T0 + 25 * HOUR_MS);
    prompt().logEvent();
    EXPECT_TRUE(prompt().isShowing());
}

TEST_F(RatePromptTest, neverStopsAsking) {
    reachThresholds();
    prompt().logEvent();
    tap(prompt().getButton(RatePrompt::Choice::Never));
    pf::Clock::get().makeVirtual(T0 + 1000 * HOUR_MS);
    prompt().logEvent();
    EXPECT_FALSE(prompt().isShowing());
}

TEST_F(RatePromptTest, browserThatWillNotStartLeavesThePromptToComeAgain) {
    launcherWorks = false;
    reachThresholds();
    prompt().logEvent();
    // A failed start must not count as a rating: the prompt returns after the same wait as NotNow.
    prompt().choose(RatePrompt::Choice::RateNow);
    pf::Clock::get().makeVirtual(T0 + 25 * HOUR_MS);
    prompt().logEvent();
    EXPECT_TRUE(prompt().isShowing());
}

TEST_F(RatePromptTest, storeAddressThatIsNotAWebAddressTurnsThePromptOff) {
    pf::Settings::get().loadTexts(R"({"store": {"address": "-e /bin/sh"}})", "");
    reachThresholds();
    prompt().logEvent();
    EXPECT_FALSE(prompt().isSupported());
    EXPECT_FALSE(prompt().isShowing());
    // Even a direct choice, with no prompt on the screen, must start nothing.
    prompt().choose(RatePrompt::Choice::RateNow);
    EXPECT_TRUE(started.empty());
}

TEST_F(RatePromptTest, duePromptWaitsForItsLayer) {
    prompt().setOverlayParent(nullptr, 0, 0);
    reachThresholds();
    prompt().logEvent();
    EXPECT_FALSE(prompt().isShowing());
    prompt().setOverlayParent(&layer, 768, 1024);
    EXPECT_TRUE(prompt().isShowing());
}

} // namespace
