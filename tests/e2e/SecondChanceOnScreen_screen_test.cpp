// The second chance and the services' overlays as a player meets them: a round started by a tap in the
// finger strip, the ball left to die, "Watch video" tapped where it is drawn, the video break's close
// button tapped where it is drawn; the rating prompt's buttons and the game-services screens the same way.
#include "e2e/ScreenGame.h"

#include "app/Main.h"
#include "app/RatePrompt.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/services/VideoBreakAds.h"
#include "platform/ui/StageLayers.h"
#include "spikes/Button.h"
#include "spikes/GameDrawers.h"
#include "spikes/Menu.h"
#include "spikes/Messages.h"
#include "spikes/PopUp.h"
#include "spikes/SavePopUp.h"
#include "spikes/Tutorial2.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/RoundReward.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "spikes/parser/LevelTemplate.h"
#include "utils/GameServicesHandler.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class SecondChanceOnScreen : public ScreenGame {
  protected:
    void SetUp() override {
        ScreenGame::SetUp();
        if (IsSkipped()) return;
        backToTheMenu();
    }

    static unsigned level() { return game().getCurrentLevel()->getId(); }

    // Whatever an earlier test left, the menu is back, the offer has slid out (it may still be leaving
    // when the menu returns), no message is up and a video is loaded.
    static void backToTheMenu() {
        for (int i = 0; i < 60 * 60 && !(game().isMenuState() && !offer().isShown() && ads().isLoaded() &&
                                         !ads().isShowing());
             ++i) {
            if (ads().isShowing()) ads().close();
            frames(1);
        }
        game().hidePopUp();
        frames(2);
    }
    // Starts rounds until one offers the second chance (a round that ends before ten seconds offers none).
    static void roundWithAnOffer() {
        for (int attempt = 0; attempt < 20; ++attempt) {
            tapTheFingerStrip();
            ASSERT_NE(game().getState(), Game::STATE_MENU) << "the tap in the finger strip started nothing";
            if (playUntilTheOffer()) return;
            std::fprintf(stderr, "round without offer: %.2f s played\n", round().getPlayedTime());
            backToTheMenu();
        }
        FAIL() << "twenty rounds without a second chance";
    }
};

TEST_F(SecondChanceOnScreen, theVideoWatchedToItsEndRevivesTheRoundWhichLaterEndsNormally) {
    roundWithAnOffer();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GE(round().getPlayedTime(), 10.0);
    const auto scoreAtDeath = round().getScore();
    seconds(0.6); // slid in
    ASSERT_TRUE(tapOn(offer().watchButton()));
    ASSERT_TRUE(ads().isShowing());
    // The offer slides out beneath the card; the card stays, on the screen, with its close button whole.
    seconds(1.5);
    EXPECT_TRUE(ads().isShowing());
    EXPECT_NE(ads().card().stage(), nullptr);
    EXPECT_FALSE(offer().isShown());
    EXPECT_TRUE(inside(onScreen(ads().closeButton()), screen()));
    savePicture("video-break");
    seconds(4);
    EXPECT_TRUE(round().isOffering()); // nothing moves while the video runs
    ASSERT_TRUE(tapOn(ads().closeButton()));
    EXPECT_FALSE(ads().isShowing());
    // Revived: a fresh ball, the controller back in play, the score kept, no second offer to come.
    EXPECT_FALSE(round().isOffering());
    EXPECT_TRUE(round().isSecondAttempt());
    EXPECT_EQ(game().getState(), Game::STATE_GAME);
    EXPECT_EQ(round().getScore(), scoreAtDeath);
    EXPECT_TRUE(round().isRunning());
    EXPECT_EQ(round().getNoSpikesCounter(), ClassicMode::NO_SPIKES_BONUS); // two hits without spikes
    ASSERT_EQ(round().getBalls().size(), 1u);
    EXPECT_TRUE(round().getBalls().front()->visible());
    const double playedAtRevival = round().getPlayedTime();
    seconds(1);
    EXPECT_NEAR(round().getPlayedTime() - playedAtRevival, 1.0, 0.05);
    // The revived round ends by itself, with no second offer, and its score is stored.
    for (int i = 0; i < 300 * 60 && !game().isMenuState(); ++i) {
        ASSERT_FALSE(offer().isShown()) << "a second offer in one round";
        frames(1);
    }
    ASSERT_TRUE(game().isMenuState());
    EXPECT_GE(round().getScore(), scoreAtDeath);
    EXPECT_EQ(GlobalProfile::getInstance().getScore(level(), true), round().getScore());
    EXPECT_GE(GlobalProfile::getInstance().getScore(level()), round().getScore());
}

TEST_F(SecondChanceOnScreen, aVideoClosedEarlyEndsTheRoundOnce) {
    roundWithAnOffer();
    ASSERT_FALSE(HasFatalFailure());
    const auto games = GlobalProfile::getInstance().getGames();
    seconds(0.6);
    ASSERT_TRUE(tapOn(offer().watchButton()));
    seconds(2);
    ASSERT_TRUE(tapOn(ads().closeButton()));
    EXPECT_FALSE(ads().isShowing());
    EXPECT_FALSE(round().isOffering());
    EXPECT_EQ(game().getState(), Game::STATE_TRANSITION); // the round's end under way
    ASSERT_TRUE(playUntilTheMenu());
    EXPECT_FALSE(round().isSecondAttempt());
    EXPECT_EQ(GlobalProfile::getInstance().getScore(level(), true), round().getScore());
    seconds(3);
    EXPECT_TRUE(game().isMenuState()); // no second answer started anything
    EXPECT_EQ(GlobalProfile::getInstance().getGames(), games);
}

TEST_F(SecondChanceOnScreen, eachWayOutOfTheOfferGivesExactlyOneAnswer) {
    // The answers the offer gives, counted, for every way a player leaves it through the screen.
    struct Case {
        const char* name;
        bool watch;
        double closeAfter; // seconds of video before the close button is tapped; < 0 for "No, thanks"
        bool expected;
    };
    for (const Case c : {Case{"no thanks", false, -1, false}, Case{"video closed early", true, 2, false},
                         Case{"video watched", true, 5.5, true}}) {
        SCOPED_TRACE(c.name);
        backToTheMenu();
        int answers = 0;
        bool answer = !c.expected;
        game().showSavePopUp(1, [&](bool a) {
            ++answers;
            answer = a;
        });
        seconds(0.6);
        ASSERT_TRUE(tapOn(c.watch ? offer().watchButton() : offer().noThanksButton()));
        if (c.watch) {
            ASSERT_TRUE(ads().isShowing());
            seconds(c.closeAfter);
            EXPECT_EQ(answers, 0);
            ASSERT_TRUE(tapOn(ads().closeButton()));
        }
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(answer, c.expected);
        seconds(7); // the offer's own countdown would have run out by now
        EXPECT_EQ(answers, 1);
    }
}

TEST_F(SecondChanceOnScreen, theOfferTakesATapWhileItStillSlidesIn) {
    // "No, thanks" a tenth of a second after the offer appeared, wherever its button is at that moment.
    roundWithAnOffer();
    ASSERT_FALSE(HasFatalFailure());
    seconds(0.1);
    ASSERT_LT(offer().lightBand().getBounds(&engine->stage()).x, -100) << "no longer sliding in";
    ASSERT_TRUE(tapOn(offer().noThanksButton()));
    EXPECT_FALSE(offer().isOpen());
    EXPECT_FALSE(round().isOffering());
    ASSERT_TRUE(playUntilTheMenu());
    EXPECT_FALSE(ads().isShowing());

    // "Watch video" as early.
    backToTheMenu();
    roundWithAnOffer();
    ASSERT_FALSE(HasFatalFailure());
    seconds(0.1);
    ASSERT_LT(offer().lightBand().getBounds(&engine->stage()).x, -100) << "no longer sliding in";
    ASSERT_TRUE(tapOn(offer().watchButton()));
    EXPECT_TRUE(ads().isShowing());
    seconds(6);
    ASSERT_TRUE(tapOn(ads().closeButton()));
    EXPECT_TRUE(round().isSecondAttempt());
    EXPECT_EQ(game().getState(), Game::STATE_GAME);
}

TEST_F(SecondChanceOnScreen, escapeWhileTheOfferSlidesInDeclinesIt) {
    roundWithAnOffer();
    ASSERT_FALSE(HasFatalFailure());
    seconds(0.1);
    ASSERT_LT(offer().lightBand().getBounds(&engine->stage()).x, -100) << "no longer sliding in";
    EXPECT_TRUE(game().backKey()); // what Escape and the gamepad's B do
    EXPECT_FALSE(offer().isOpen());
    EXPECT_FALSE(round().isOffering());
    EXPECT_FALSE(ads().isShowing());
    ASSERT_TRUE(playUntilTheMenu());
}

TEST_F(SecondChanceOnScreen, closingTheWindowDuringTheOfferStoresTheRoundsScore) {
    GlobalProfile& profile = GlobalProfile::getInstance();
    for (const bool watching : {false, true}) {
        SCOPED_TRACE(watching ? "during its video" : "while it is offered");
        backToTheMenu();
        roundWithAnOffer();
        ASSERT_FALSE(HasFatalFailure());
        seconds(0.6);
        if (watching) {
            ASSERT_TRUE(tapOn(offer().watchButton()));
            ASSERT_TRUE(ads().isShowing());
            seconds(1);
        }
        constexpr std::int64_t NOT_STORED = 987654;
        profile.setScore(level(), NOT_STORED, true);
        const std::int64_t coins = profile.getCoins();
        // What start-up runs when the window closes, before the profile's last flush.
        game().quitting();
        EXPECT_EQ(profile.getScore(level(), true), round().getScore());
        EXPECT_GE(profile.getScore(level()), round().getScore());
        // The round's coins are paid before the process ends, not a second after a menu that never comes.
        const std::int64_t reward = static_cast<std::int64_t>(RoundReward::coinsFor(round().getPlayedTime()));
        EXPECT_GE(reward, 1);
        EXPECT_EQ(profile.getCoins(), coins + reward);
        EXPECT_FALSE(round().isOffering());
        EXPECT_FALSE(ads().isShowing());
        ASSERT_TRUE(playUntilTheMenu());
        EXPECT_FALSE(round().isSecondAttempt());
        seconds(2);
        EXPECT_EQ(profile.getCoins(), coins + reward) << "paid once";
    }
}

TEST_F(SecondChanceOnScreen, aVideoTheServiceRefusesSaysSoAndEndsTheRound) {
    roundWithAnOffer();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(game().isVideoLoaded());
    // With its layer off the screen the video break refuses the video it reported loaded.
    pf::Sprite& overlays = pf::StageLayers::main().overlays();
    pf::Sprite* stage = overlays.parent();
    ASSERT_NE(stage, nullptr);
    const int at = stage->getChildIndex(&overlays);
    overlays.removeFromParent();
    seconds(0.6);
    ASSERT_TRUE(tapOn(offer().watchButton()));
    stage->addChildAt(&overlays, at);
    EXPECT_FALSE(ads().isShowing());
    EXPECT_FALSE(round().isOffering());
    seconds(0.6);
    ASSERT_TRUE(game().getPopUp().isShown());
    EXPECT_EQ(game().getPopUp().message(), Resources::getText(Messages::NOAD_TEXT));
    ASSERT_TRUE(tapOn(game().getPopUp().okButton()));
    ASSERT_TRUE(playUntilTheMenu());
    seconds(0.6);
    EXPECT_FALSE(game().getPopUp().isShown());
}

TEST_F(SecondChanceOnScreen, aVideoRefusedToTheShopOrTheWheelSaysSoToo) {
    // The shop's video row and the wheel's video spin ask the controller with a reward only.
    ASSERT_TRUE(game().isVideoLoaded());
    pf::Sprite& overlays = pf::StageLayers::main().overlays();
    pf::Sprite* stage = overlays.parent();
    ASSERT_NE(stage, nullptr);
    const int at = stage->getChildIndex(&overlays);
    overlays.removeFromParent();
    bool rewarded = false;
    game().showRewardedVideo([&] { rewarded = true; });
    stage->addChildAt(&overlays, at);
    EXPECT_FALSE(rewarded);
    EXPECT_FALSE(ads().isShowing());
    seconds(0.6);
    ASSERT_TRUE(game().getPopUp().isShown());
    EXPECT_EQ(game().getPopUp().message(), Resources::getText(Messages::NOAD_TEXT));
    ASSERT_TRUE(tapOn(game().getPopUp().okButton()));
    seconds(0.6);
    EXPECT_FALSE(game().getPopUp().isShown());
    seconds(1);
    EXPECT_TRUE(game().isVideoLoaded()); // the refused one stays for the next ask
}

TEST_F(SecondChanceOnScreen, theRatingPromptsButtonsAnswerWhereTheyAreDrawn) {
    std::vector<std::vector<std::string>> started;
    pf::ProcessLauncher::setSpawner([&](const std::vector<std::string>& argv, std::string&) {
        started.push_back(argv);
        return true;
    });
    // The prompt comes after rounds, when the first launch's hint has long gone.
    if (game().getTutorial().isOnScreen()) {
        game().getTutorial().hide();
        seconds(0.6);
    }
    GlobalProfile& profile = GlobalProfile::getInstance();
    RatePrompt& prompt = RatePrompt::getInstance();
    struct Case {
        RatePrompt::Choice choice;
        bool opensTheStore, stopsAsking, remindsLater;
    };
    for (const Case c : {Case{RatePrompt::Choice::NotNow, false, false, true},
                         Case{RatePrompt::Choice::Never, false, true, false},
                         Case{RatePrompt::Choice::RateNow, true, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        started.clear();
        profile.setBoolean(RatePrompt::KEY_DONE, false);
        profile.setNumber(RatePrompt::KEY_REMIND_TIME, 0);
        ASSERT_TRUE(prompt.show());
        frames(2);
        game().startKey(); // Enter or Space: no round starts beneath the prompt
        EXPECT_TRUE(game().isMenuState());
        if (c.choice == RatePrompt::Choice::NotNow) savePicture("rate-prompt");
        // Every button lies whole on the screen, and the one tapped answers.
        for (auto each : {RatePrompt::Choice::RateNow, RatePrompt::Choice::NotNow, RatePrompt::Choice::Never})
            EXPECT_TRUE(inside(onScreen(prompt.getButton(each)), screen())) << static_cast<int>(each);
        ASSERT_TRUE(tapOn(prompt.getButton(c.choice)));
        EXPECT_FALSE(prompt.isShowing());
        EXPECT_EQ(prompt.getView().parent(), nullptr);
        EXPECT_EQ(started.size(), c.opensTheStore ? 1u : 0u);
        EXPECT_EQ(profile.getBoolean(RatePrompt::KEY_DONE), c.stopsAsking);
        EXPECT_EQ(profile.getNumber(RatePrompt::KEY_REMIND_TIME) > 0, c.remindsLater);
    }
    pf::ProcessLauncher::setSpawner({});
    EXPECT_TRUE(game().isMenuState()); // nothing beneath took the taps
}

// The screen's close mark, found by its name in the display list.
const pf::DisplayObject* closeMarkOf(const pf::Sprite& screen) {
    for (int i = 0; i < screen.numChildren(); ++i)
        if (screen.getChildAt(i)->name() == "services.close") return screen.getChildAt(i);
    return nullptr;
}

TEST_F(SecondChanceOnScreen, theGameServicesScreensCloseWhereTheirCloseMarkIsDrawn) {
    auto* services = dynamic_cast<pf::DesktopGameServices*>(GameServicesHandler::getInstance().services());
    ASSERT_NE(services, nullptr);
    GameServicesHandler& handler = GameServicesHandler::getInstance();
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "achievements" : "leaderboard");
        if (which == 0)
            handler.showAchievments();
        else
            handler.showLeaderboard(GameServicesHandler::getLevelHighScoreId(0));
        ASSERT_NE(services->getScreen(), nullptr);
        frames(2);
        savePicture(which == 0 ? "achievements" : "leaderboard");
        const pf::DisplayObject* close = closeMarkOf(*services->getScreen());
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(inside(onScreen(*close), screen()));
        ASSERT_TRUE(tapOn(*close));
        EXPECT_EQ(services->getScreen(), nullptr);
        frames(2);
    }
    EXPECT_TRUE(game().isMenuState());
    EXPECT_FALSE(game().getDrawers().isAnyOpen());
}

} // namespace
