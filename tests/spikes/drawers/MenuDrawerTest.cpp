#include "spikes/drawers/MenuDrawer.h"

#include "DrawerTestSupport.h"
#include "platform/services/FakeGameServices.h"
#include "platform/ui/PopUpManager.h"
#include "spikes/Game.h"
#include "spikes/Messages.h"
#include "spikes/drawers/ReportMail.h"
#include "utils/GameServicesHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using G = MenuDrawer::Group;

class MenuDrawerTest : public drawertest::DrawerWorld {
  protected:
    // The base class prepares the world before the drawer is built on it. `TearDown` goes the
    // other way round, so the drawer is destroyed while that world still stands.
    void SetUp() override {
        DrawerWorld::SetUp();
        drawer = std::make_unique<MenuDrawer>(recorder.host());
    }
    void TearDown() override {
        drawer.reset();
        DrawerWorld::TearDown();
    }
    std::string text(G g, unsigned i) { return drawer->textRow(g, i).getText(); }
    // The helper gets the argument vector and answers `result`.
    void helperAnswers(HelperLauncher::Result result) {
        // `done` is called before the runner returns, so a test can check pop-ups right after the
        // tap without advancing time. The lambda keeps `this`, so it must not be called once the
        // fixture is gone.
        HelperLauncher::setRunner(
            [this, result](const std::vector<std::string>& argv, HelperLauncher::Done done) {
                launches.push_back(argv);
                done(result);
            });
    }

    // Held by pointer so that its lifetime lies inside the base class's `SetUp` and `TearDown`,
    // not the fixture's constructor and destructor.
    std::unique_ptr<MenuDrawer> drawer;
    // One argument vector for each launch, in order, with the program name as its first element.
    std::vector<std::vector<std::string>> launches;
};

TEST_F(MenuDrawerTest, theOptionTextsShowEachSetting) {
    EXPECT_EQ(text(G::Options, MenuDrawer::SOUND_INDEX), "Sound: on");
    EXPECT_EQ(text(G::Options, MenuDrawer::MUSIC_INDEX), "Music: on");
    EXPECT_EQ(text(G::Options, MenuDrawer::INVERT_INDEX), "Invert controls: off");
    drawer->row(G::Options, MenuDrawer::INVERT_INDEX).trigger();
    EXPECT_TRUE(GlobalProfile::getInstance().isControlsInverted());
    EXPECT_EQ(text(G::Options, MenuDrawer::INVERT_INDEX), "Invert controls: on");
    // The second tap proves that the row toggles rather than only switching on, and puts the
    // profile's setting back.
    drawer->row(G::Options, MenuDrawer::INVERT_INDEX).trigger();
    EXPECT_FALSE(GlobalProfile::getInstance().isControlsInverted());
}

TEST_F(MenuDrawerTest, theSoundAndMusicTogglesSetBothVolumes) {
    // Each case gives the mute flags before the tap, the row tapped, and the volumes and texts
    // expected after it.
    struct Case {
        const char* name;
        bool soundMuted, musicMuted;
        unsigned row;
        double sound, music; // the volumes handed to the sound manager
        const char* soundText;
        const char* musicText;
    };
    // A toggle must leave the other channel's mute alone. With both muted, a tap on the sound row
    // gives 0.8 for sound but still 0 for music, because only the sound flag flips.
    const std::vector<Case> cases = {
        {"sound back on with music", true, false, MenuDrawer::SOUND_INDEX, 0.8, 0.6, "Sound: on",
         "Music: on"},
        {"sound back on, music muted", true, true, MenuDrawer::SOUND_INDEX, 0.8, 0, "Sound: on",
         "Music: off"},
        {"sound off", false, false, MenuDrawer::SOUND_INDEX, 0, 0.6, "Sound: off", "Music: on"},
        {"music back on with sound", false, true, MenuDrawer::MUSIC_INDEX, 0.8, 0.6, "Sound: on",
         "Music: on"},
        {"music back on, sound muted", true, true, MenuDrawer::MUSIC_INDEX, 0, 0.6, "Sound: off",
         "Music: on"},
        {"music off", false, false, MenuDrawer::MUSIC_INDEX, 0.8, 0, "Sound: on", "Music: off"},
    };
    GlobalProfile& p = GlobalProfile::getInstance();
    // The two stored volumes differ, so handing them over in the wrong order would fail the
    // checks.
    p.setSound(0.8);
    p.setMusic(0.6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.muteSound(c.soundMuted);
        p.muteMusic(c.musicMuted);
        // These values match no expected volume. A tap that refreshed only the channel it toggles
        // would leave 0.123 or 0.456 behind and fail.
        SoundManager::getInstance().refreshVolume(0.123, 0.456);
        drawer->row(G::Options, c.row).trigger();
        EXPECT_DOUBLE_EQ(SoundManager::getInstance().getSoundVolume(), c.sound);
        EXPECT_DOUBLE_EQ(SoundManager::getInstance().getMusicVolume(), c.music);
        EXPECT_EQ(text(G::Options, MenuDrawer::SOUND_INDEX), c.soundText);
        EXPECT_EQ(text(G::Options, MenuDrawer::MUSIC_INDEX), c.musicText);
    }
}

TEST_F(MenuDrawerTest, theShopAlwaysReturnsToTheMainGroup) {
    // The shop is entered from four different groups, yet its back row must lead to the main group
    // and not to the one it was opened from.
    for (G g : {G::Main, G::Options, G::Support, G::Credits}) {
        drawer->showGroup(g);
        drawer->coinRow(g).trigger();
        EXPECT_EQ(drawer->currentGroup(), &drawer->getShop());
        drawer->getShop().backRow().trigger();
        EXPECT_EQ(drawer->currentGroup(), &drawer->group(G::Main));
    }
    drawer->row(G::Main, MenuDrawer::SHOP_2_INDEX).trigger();
    EXPECT_EQ(drawer->currentGroup(), &drawer->getShop());
    EXPECT_DOUBLE_EQ(drawer->getShop().adGood().getBoxWidth(), 150);
}

TEST_F(MenuDrawerTest, mainRowsLeadToTheirGroupsAndBackRowsReturn) {
    // `back` is the index of the back row inside `group`; it differs because the groups have
    // different numbers of rows.
    struct Case {
        unsigned row;
        G group;
        unsigned back;
    };
    for (const Case& c :
         {Case{MenuDrawer::GC_INDEX, G::GameServices, 4}, Case{MenuDrawer::AUDIO_INDEX, G::Options, 5},
          Case{MenuDrawer::SUPPORT_INDEX, G::Support, 5}, Case{MenuDrawer::CREDITS_INDEX, G::Credits, 12}}) {
        drawer->row(G::Main, c.row).trigger();
        EXPECT_EQ(drawer->currentGroup(), &drawer->group(c.group));
        drawer->row(c.group, c.back).trigger();
        EXPECT_EQ(drawer->currentGroup(), &drawer->group(G::Main));
    }
    // The gift row asks the host for another screen instead of switching groups. The addresses are
    // compared next because `getGiftButton` must hand out that very row, not a copy.
    drawer->row(G::Main, MenuDrawer::GIFT_INDEX).trigger();
    EXPECT_EQ(recorder.screens, std::vector<std::string>{Game::SCREEN_GIFT});
    EXPECT_EQ(&drawer->getGiftButton(), &drawer->textRow(G::Main, MenuDrawer::GIFT_INDEX));
}

TEST_F(MenuDrawerTest, creditRowsStackAtTheirHeights) {
    // The gaps are uneven: 50, then 100, then 60 between rows 2 and 11, and 230 before the last
    // row at 920.
    const double expected[] = {0, 50, 150, 210, 270, 330, 390, 450, 510, 570, 630, 690, 920};
    for (unsigned i = 0; i < 13; ++i)
        EXPECT_DOUBLE_EQ(drawer->row(G::Credits, i).y(), expected[i]) << i;
    EXPECT_FALSE(drawer->row(G::Credits, 2).touchable());
    EXPECT_TRUE(drawer->row(G::Credits, 3).touchable());
    EXPECT_FALSE(drawer->row(G::Credits, 5).touchable());
    EXPECT_TRUE(drawer->row(G::Credits, 10).touchable());
    EXPECT_FALSE(drawer->row(G::Credits, 11).touchable());
}

TEST_F(MenuDrawerTest, fiveTapsWithinThreeSecondsShowTheEasterEggOnce) {
    auto& egg = drawer->row(G::Credits, MenuDrawer::EASTER_INDEX);
    // At 0.3 seconds apart the fifth tap comes 1.2 seconds after the first, well inside the
    // window. The sixth must not record a second event.
    for (int i = 0; i < 6; ++i) {
        egg.trigger();
        run(0.3);
    }
    EXPECT_TRUE(drawer->getPug().isRunning());
    EXPECT_EQ(recorder.events, (std::vector<std::pair<std::string, std::string>>{{"pug", "pug"}}));
    run(8);
    EXPECT_FALSE(drawer->getPug().isRunning());
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(MenuDrawerTest, aFifthTapAfterTheWindowStartsANewSeries) {
    auto& egg = drawer->row(G::Credits, MenuDrawer::EASTER_INDEX);
    // The taps fall at 0, 0.5, 1.0 and 1.5 seconds, and the loop ends at 2.0. The further 1.1
    // seconds put the fifth tap at 3.1, just past three seconds from the first, so it counts as
    // tap one of a new series.
    for (int i = 0; i < 4; ++i) {
        egg.trigger();
        run(0.5);
    }
    run(3.1 - 2.0);
    egg.trigger();
    EXPECT_FALSE(drawer->getPug().isRunning());
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(drawer->getEasterClickCounter(), 1u);
}

TEST_F(MenuDrawerTest, theReportMailGoesToTheDesktopMailHelper) {
    helperAnswers(HelperLauncher::Result::Done);
    recorder.token = "abc";
    drawer->row(G::Support, MenuDrawer::MESSAGE_INDEX).trigger();
    ASSERT_EQ(launches.size(), 1u);
    const std::vector<std::string>& argv = launches[0];
    ASSERT_EQ(argv.size(), 7u);
    EXPECT_EQ(argv[0], "xdg-email");
    EXPECT_EQ(argv[1], "--utf8");
    EXPECT_EQ(argv[2], "--subject");
    // `rfind` with position 0 can match only at the start, so this is a prefix test; the rest of
    // the subject is left open.
    EXPECT_EQ(argv[3].rfind("Brimvex 1.0.7 ", 0), 0u);
    EXPECT_EQ(argv[4], "--body");
    // The device text is built afresh here, so it must come out the same as when the mail was
    // sent.
    EXPECT_EQ(argv[5], ReportMail::body(drawer->buildDeviceText()));
    EXPECT_EQ(argv[6], "support@brimvex.example");
    EXPECT_EQ(drawer->buildDeviceText().rfind("pn abc\ndevice ", 0), 0u);
    EXPECT_NE(drawer->buildDeviceText().find("\nscreen 1080x1920"), std::string::npos);
    EXPECT_TRUE(recorder.popUps.empty());
}

TEST_F(MenuDrawerTest, aMissingOrFailingMailHelperShowsItsPopUp) {
    struct Case {
        HelperLauncher::Result result;
        const char* popUp;
    };
    // A helper that never started and one that reports itself unavailable give the player the same
    // message; only a failure during the run has its own.
    for (const Case& c : {Case{HelperLauncher::Result::NotStarted, "REPORT_NO_EMAIL"},
                          Case{HelperLauncher::Result::Unavailable, "REPORT_NO_EMAIL"},
                          Case{HelperLauncher::Result::Failed, "REPORT_EMAIL_FAIL"}}) {
        recorder.popUps.clear();
        helperAnswers(c.result);
        drawer->sendReport();
        ASSERT_EQ(recorder.popUps.size(), 1u);
        EXPECT_EQ(recorder.popUps[0].text, c.popUp);
        EXPECT_TRUE(recorder.popUps[0].hasButton);
        EXPECT_TRUE(recorder.popUps[0].label);
    }
}

TEST_F(MenuDrawerTest, withoutASupportAddressThereIsNoMail) {
    // With a leading dash the helper would take this value for an option instead of a recipient,
    // so it counts as no address. The runner would answer `Done`, which shows that the launch
    // itself is held back.
    recorder.settings.loadTexts(R"({"supportEmail": "-oProxyCommand=x"})", "");
    helperAnswers(HelperLauncher::Result::Done);
    drawer->sendReport();
    EXPECT_TRUE(launches.empty());
    ASSERT_EQ(recorder.popUps.size(), 1u);
    EXPECT_EQ(recorder.popUps[0].text, "REPORT_NO_EMAIL");
}

TEST_F(MenuDrawerTest, creditRowsOpenTheirAddressesInTheBrowser) {
    helperAnswers(HelperLauncher::Result::Done);
    drawer->row(G::Credits, MenuDrawer::CREDITS_CODE_INDEX).trigger();
    drawer->row(G::Credits, MenuDrawer::CREDITS_SOUND_INDEX).trigger();
    const std::vector<std::vector<std::string>> expected = {
        {"xdg-open", "https://brimvex.example/credits/code"},
        {"xdg-open", "https://brimvex.example/credits/sound"}};
    EXPECT_EQ(launches, expected);
}

TEST_F(MenuDrawerTest, aMissingOrMalformedAddressDoesNothingAndIsReportedOnce) {
    // One address has a scheme that is not a web page's and the other is left out, which makes two
    // reports over six taps. The `j` delimiter is needed because the text contains `)"`, which
    // would end a plain raw string.
    recorder.settings.loadTexts(R"j({"credits": {"code": "javascript:alert(1)"}})j", "");
    const std::size_t reportedBefore = recorder.settings.reports().size();
    helperAnswers(HelperLauncher::Result::Done);
    for (int i = 0; i < 3; ++i) {
        drawer->row(G::Credits, MenuDrawer::CREDITS_CODE_INDEX).trigger();
        drawer->row(G::Credits, MenuDrawer::CREDITS_SOUND_INDEX).trigger();
    }
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(recorder.popUps.empty());
    // One line for each address, not one per tap.
    EXPECT_EQ(recorder.settings.reports().size() - reportedBefore, 2u);
}

TEST_F(MenuDrawerTest, aBrowserThatCannotOpenTheAddressShowsIt) {
    helperAnswers(HelperLauncher::Result::Failed);
    drawer->row(G::Credits, MenuDrawer::CREDITS_SOUND_INDEX).trigger();
    ASSERT_EQ(recorder.popUps.size(), 1u);
    EXPECT_EQ(recorder.popUps[0].text, "https://brimvex.example/credits/sound");
    // The pop-up carries the address itself, so `label` is false here, unlike for the message keys
    // in the mail tests.
    EXPECT_FALSE(recorder.popUps[0].label);
}

TEST_F(MenuDrawerTest, realHelpersThatAreMissingOrFailNeverHang) {
    std::vector<HelperLauncher::Result> results;
    HelperLauncher::run({"brimvex-no-such-helper"}, [&](HelperLauncher::Result r) { results.push_back(r); });
    // A program that cannot be started is answered before `run` returns, without any polling.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], HelperLauncher::Result::NotStarted);
    HelperLauncher::run({"false"}, [&](HelperLauncher::Result r) { results.push_back(r); });
    // Exit status 3 is expected as `Unavailable`, while the status 1 of `false` is a plain
    // `Failed`.
    HelperLauncher::run({"sh", "-c", "exit 3"}, [&](HelperLauncher::Result r) { results.push_back(r); });
    // The sleep gives the child processes real time to end, and advancing the tweens drives the
    // launcher's polling. The loop gives up after 200 rounds, about two seconds, so a lost answer
    // fails the test instead of blocking it.
    for (int i = 0; i < 200 && results.size() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pf::Tweens::main().advanceTime(HelperLauncher::POLL_SECONDS);
    }
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1], HelperLauncher::Result::Failed);
    EXPECT_EQ(results[2], HelperLauncher::Result::Unavailable);
}

TEST_F(MenuDrawerTest, gameServiceRowsSignInFirstThenShowTheirScreens) {
    pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", "");
    auto owned = std::make_unique<FakeGameServices>();
    // Taken before the move, since `owned` is empty afterwards. The handler owns the object from
    // then on, so the reference must not be used after the handler lets it go.
    FakeGameServices& services = *owned;
    services.signInWorks = false;
    GameServicesHandler::getInstance().start(std::move(owned));
    // Counting starts here so that requests made while the services start are left out.
    const int before = services.signInRequests;
    drawer->row(G::GameServices, 2).trigger();
    drawer->row(G::GameServices, 3).trigger();
    EXPECT_EQ(services.signInRequests, before + 2);
    EXPECT_EQ(services.achievementScreens, 0);
    EXPECT_TRUE(services.shownLeaderboards.empty());

    services.signedIn = true;
    recorder.level = 3;
    drawer->row(G::GameServices, 2).trigger();
    drawer->row(G::GameServices, 3).trigger();
    EXPECT_EQ(services.achievementScreens, 1);
    EXPECT_EQ(services.shownLeaderboards,
              std::vector<std::string>{GameServicesHandler::getLevelHighScoreId(3)});
    // Without this, the comparison above would also pass if both identifiers were empty.
    EXPECT_FALSE(services.shownLeaderboards[0].empty());

    services.supported = false;
    drawer->row(G::GameServices, 2).trigger();
    EXPECT_EQ(services.achievementScreens, 1);
    // Takes the fake out of the singleton so that it does not stay behind for later tests.
    GameServicesHandler::getInstance().start(nullptr);
}

TEST_F(MenuDrawerTest, aStorePageThatWillNotOpenIsToldToThePlayer) {
    int asked = 0;
    bool opened = false;
    DrawerHost host = recorder.host();
    // Captures by reference, so setting `opened` later changes the answer for a drawer that is
    // already built.
    host.rate = [&] {
        ++asked;
        return opened;
    };
    MenuDrawer withPrompt(host);
    withPrompt.row(G::Support, MenuDrawer::RATE_INDEX).trigger();
    ASSERT_EQ(recorder.popUps.size(), 1u);
    EXPECT_EQ(recorder.popUps[0].text, Messages::REPORT_NO_STORE);
    EXPECT_TRUE(recorder.popUps[0].label);
    opened = true;
    withPrompt.row(G::Support, MenuDrawer::RATE_INDEX).trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(recorder.popUps.size(), 1u);
}

TEST_F(MenuDrawerTest, rowsWithNothingBehindThemAreNotShownAndLeaveNoGap) {
    const auto rows = [](MenuDrawer& d) {
        std::vector<std::pair<bool, double>> out; // visible, y of rows 2 to 5 of the support group
        // The result holds four entries: message, rate, more games and back, at positions 0 to 3.
        for (unsigned i = MenuDrawer::MESSAGE_INDEX; i <= MenuDrawer::MORE_GAMES_INDEX + 1; ++i)
            out.emplace_back(d.row(G::Support, i).visible(), d.row(G::Support, i).y());
        return out;
    };
    // The shipped settings: a store page to rate, no address for "Our games".
    auto shipped = rows(*drawer);
    EXPECT_TRUE(shipped[1].first);
    EXPECT_FALSE(shipped[2].first);
    EXPECT_DOUBLE_EQ(shipped[3].second, shipped[2].second) << "Back moves up into the hidden row's place";
    for (const std::string& line : recorder.settings.reports())
        EXPECT_EQ(line.find("/moreGames"), std::string::npos)
            << "an optional setting left out is not a fault";

    recorder.settings.loadTexts(
        R"({"store": {"address": "https://store.example/brimvex"}, "moreGames": "https://brimvex.example/games"})",
        "");
    // Each change of settings or host is followed by a new drawer, whose rows are then read. This
    // one shows all four rows, so its heights serve as the reference for the cases below.
    MenuDrawer everything(recorder.host());
    auto all = rows(everything);
    for (const auto& [visible, y] : all)
        EXPECT_TRUE(visible);
    helperAnswers(HelperLauncher::Result::Done);
    everything.row(G::Support, MenuDrawer::MORE_GAMES_INDEX).trigger();
    EXPECT_EQ(launches,
              (std::vector<std::vector<std::string>>{{"xdg-open", "https://brimvex.example/games"}}));

    recorder.settings.loadTexts("{}", "");
    MenuDrawer nothing(recorder.host());
    auto none = rows(nothing);
    EXPECT_FALSE(none[1].first);
    EXPECT_FALSE(none[2].first);
    EXPECT_DOUBLE_EQ(none[3].second, all[1].second) << "Back takes the rating row's place";
    EXPECT_DOUBLE_EQ(none[0].second, all[0].second);

    // A platform that cannot start the mail composer (a web page) offers no message row either.
    recorder.settings.loadTexts(
        R"({"store": {"address": "https://store.example/brimvex"}, "moreGames": "https://brimvex.example/games"})",
        "");
    DrawerHost noPrograms = recorder.host();
    noPrograms.canStartPrograms = [] { return false; };
    MenuDrawer noMail(noPrograms);
    auto withoutMail = rows(noMail);
    EXPECT_FALSE(withoutMail[0].first);
    EXPECT_TRUE(withoutMail[1].first);
    EXPECT_DOUBLE_EQ(withoutMail[1].second, all[0].second) << "Rate takes the message row's place";
    // Only the message row is gone, so the back row moves up by one place, to where "Our games"
    // stood.
    EXPECT_DOUBLE_EQ(withoutMail[3].second, all[2].second);
}

} // namespace
