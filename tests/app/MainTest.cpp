// The main object's start, booted for real: the profile's mute flags reach the sound at once, a start step
// that fails is reported and the controller comes all the same, and the background and the front pause
// and resume the game.
#include "app/Main.h"

#include "platform/services/FakeAnalytics.h"
#include "platform/services/Settings.h"
#include "spikes/GameWorld.h"
#include "spikes/Menu.h"
#include "spikes/Sounds.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "utils/google/GA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using gameworld::World;

// Boots the game world through bootWithAnalytics and keeps what the analytics object receives.
// `log` is a member of the fixture, declared before `ga`, so it outlives the object that writes to
// it, and the tests can read it at any point.
class MainBoot : public ::testing::Test {
  protected:
    void TearDown() override {
        // The world goes first, so that the analytics object is still there while the game shuts
        // down.
        World::shutdown();
        ga.reset();
    }
    // Analytics first, as start-up makes it before the loading screen.
    // The test skips only when the generated pictures are not built; a boot that fails otherwise fails it
    // (the failing-step test checks `booted` itself).
    void bootWithAnalytics(const std::function<void()>& beforeStart) {
        // GTEST_SKIP returns from this helper only, not from the test that called it. Hence each
        // caller asks IsSkipped() right after the call and leaves on its own.
        if (!World::picturesBuilt())
            GTEST_SKIP() << "the generated pictures are not built: " << World::picturesFile();
        pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", "");
        // The hook runs inside boot, with the analytics object made first, so a fault set by
        // `beforeStart` already has somewhere to be reported.
        booted = World::boot({}, [&] {
            ga = std::make_unique<GA>(std::make_unique<FakeAnalytics>(log));
            if (beforeStart) beforeStart();
        });
    }
    // Needs a running game, since the piece is looked up by the current level's id. Callers check
    // the result for null before they use its voices.
    static const SoundItem* levelMusic() {
        return SoundManager::getInstance().getMusic(
            Sounds::getAmbient(World::game().getCurrentLevel()->getId()));
    }
    bool booted = false;
    FakeAnalytics::Log log;
    std::unique_ptr<GA> ga;
};

// One pair of stored flags with the volumes that must follow. A muted group plays at 0; an unmuted
// one at 1 for sound and 0.5 for music, so "soundMuted" expects 0 and 0.5.
struct MuteCase {
    const char* name;
    bool soundMuted, musicMuted;
    double sound, music; // the volumes the sound manager plays at
};

class MainMute : public MainBoot, public ::testing::WithParamInterface<MuteCase> {};

TEST_P(MainMute, theStoredFlagsSilenceTheirGroupFromTheStartAndThroughARound) {
    const MuteCase& c = GetParam();
    bootWithAnalytics([&] {
        // Both flags go into the profile before the start, so the volumes checked below can only
        // come from what is stored, not from a switch pressed during play.
        GlobalProfile::getInstance().muteSound(c.soundMuted);
        GlobalProfile::getInstance().muteMusic(c.musicMuted);
    });
    if (IsSkipped()) return;
    ASSERT_TRUE(booted) << "the game did not start";
    SoundManager& sounds = SoundManager::getInstance();
    EXPECT_DOUBLE_EQ(sounds.getSoundVolume(), c.sound);
    EXPECT_DOUBLE_EQ(sounds.getMusicVolume(), c.music);
    ASSERT_NE(levelMusic(), nullptr);
    // The manager's own volume would not show whether voices that already exist carry it, so the
    // voices of the level's piece are checked one by one.
    for (const auto& voice : levelMusic()->getSounds())
        EXPECT_DOUBLE_EQ(voice->getVolume(), c.music);
    const SoundItem* click = sounds.getSound(Sounds::CLICK);
    ASSERT_NE(click, nullptr);
    EXPECT_DOUBLE_EQ(click->getSounds().front()->getVolume(), c.sound);

    // A round comes and goes: a muted piece is not faded back up at its end.
    World::tap(World::pixelsOfPoint(384, 1000));
    World::seconds(0.5);
    // If the tap had not left the menu, the round below would prove nothing about the volumes.
    EXPECT_NE(World::game().getState(), Game::STATE_MENU);
    ASSERT_TRUE(World::playRoundToItsEnd());
    // Three seconds give changes begun at the round's end time to show. In the case "musicMuted"
    // the music must still be at 0, in "soundMuted" at 0.5.
    World::seconds(3);
    EXPECT_DOUBLE_EQ(sounds.getMusicVolume(), c.musicMuted ? 0 : 0.5);
    EXPECT_DOUBLE_EQ(sounds.getSoundVolume(), c.sound);
}

INSTANTIATE_TEST_SUITE_P(Flags, MainMute,
                         ::testing::Values(MuteCase{"bothMuted", true, true, 0, 0},
                                           MuteCase{"soundMuted", true, false, 0, 0.5},
                                           MuteCase{"musicMuted", false, true, 1, 0},
                                           MuteCase{"neither", false, false, 1, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

class MainFailingStep : public MainBoot, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainFailingStep, isReportedWithItsTextAndTheControllerComesAllTheSame) {
    const std::string step = GetParam();
    bootWithAnalytics([&] { Main::setFaultyStep(step); });
    if (IsSkipped()) return;
    // Only the failing controller step may leave the boot without success, because without it
    // there is no game. After any other failing step the game has to be there.
    ASSERT_TRUE(booted || step == "game controller") << "the game did not start";
    // The action names the step and then the text of the failure, for example "start step
    // advertising: fault injected for testing".
    const std::pair<std::string, std::string> error{"error",
                                                    "start step " + step + ": fault injected for testing"};
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), error), log.events.end());
    // Exactly one error: a second would mean that the failed step had pulled a later one down with
    // it.
    EXPECT_EQ(
        std::count_if(log.events.begin(), log.events.end(), [](const auto& e) { return e.first == "error"; }),
        1);
    if (step == "game controller") {
        EXPECT_FALSE(Game::exists());
        return;
    }
    ASSERT_TRUE(Game::exists());
    EXPECT_TRUE(World::game().isMenuState());
    // The screen view of step 8 comes unless that step is the one that failed.
    EXPECT_EQ(log.views.size(), step == "analytics" ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Steps, MainFailingStep,
                         ::testing::Values("notifications", "rating prompt", "advertising", "game services",
                                           "frame scheduler", "analytics", "game controller"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "rating prompt" becomes "rating_prompt".
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The counterpart of the failing-step cases: with no fault set there is no error event at all, and
// the one screen view is "main".
TEST_F(MainBoot, aStartWithoutFailuresReportsNoError) {
    bootWithAnalytics(nullptr);
    if (IsSkipped()) return;
    ASSERT_TRUE(booted) << "the game did not start";
    for (const auto& [category, action] : log.events)
        EXPECT_NE(category, "error") << action;
    EXPECT_EQ(log.views, std::vector<std::string>{"main"});
}

TEST_F(MainBoot, theBackgroundPausesEverythingAndTheFrontResumesIt) {
    bootWithAnalytics(nullptr);
    if (IsSkipped()) return;
    ASSERT_TRUE(booted) << "the game did not start";
    pf::Engine& engine = World::engine();
    Startup::followLifecycle(engine);
    const SoundItem* music = levelMusic();
    ASSERT_NE(music, nullptr);
    const SoundRepr& piece = *music->getSounds().front();
    // The music must hold a channel beforehand, or the check for NO_CHANNEL in the background
    // would also pass for a piece that never played.
    ASSERT_NE(piece.getChannel(), pf::AudioDevice::NO_CHANNEL);
    Finger& finger = World::game().getMenu().getFinger();
    World::frames(5);
    // The boot has logged views of its own, so the return to the front is measured as one more
    // than this count.
    const std::size_t viewsBefore = log.views.size();

    engine.deactivate();
    EXPECT_EQ(engine.frameRate(), 1u);
    EXPECT_FALSE(engine.isRunning());
    // A held piece still counts as busy although it has given up its channel. That is how it
    // differs from one that has ended, and activate() gives it a channel again.
    EXPECT_TRUE(piece.isBusy());
    EXPECT_EQ(piece.getChannel(), pf::AudioDevice::NO_CHANNEL) << "the music is held, not playing";
    // No frame work runs: the hint's sweep stands still.
    const double x = finger.hand().x();
    World::frames(30);
    EXPECT_DOUBLE_EQ(finger.hand().x(), x);

    engine.activate();
    EXPECT_EQ(engine.frameRate(), Constants::FPS);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_NE(piece.getChannel(), pf::AudioDevice::NO_CHANNEL);
    EXPECT_EQ(log.views.size(), viewsBefore + 1);
    EXPECT_EQ(log.views.back(), "main");
    World::frames(30);
    EXPECT_NE(finger.hand().x(), x);
}

} // namespace
