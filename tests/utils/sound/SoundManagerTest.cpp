/*
 * Checks when a voice may start and how volumes, fades, loops and pauses behave, mostly by reading
 * the calls that reach a fake device. The fixture builds a manager on that device, and
 * registerTable fills it with the game's sound table. Two clocks are moved separately: device->now
 * for positions and minimum times, ticks() for fades. A sound's end reaches the manager through a
 * poll, called directly or run by a frame of the tweens. The last test uses the silent device with
 * a clock of its own.
 */
#include "utils/sound/SoundManager.h"

#include "platform/audio/SilentAudioDevice.h"
#include "platform/audio/TestWave.h"
#include "spikes/Sounds.h"
#include "utils/sound/FakeAudioDevice.h"

#include <gtest/gtest.h>

namespace {

using Channel = pf::AudioDevice::Channel;

// Any bytes that do not spell "bad" load in the fake device, where each sound starts out 1000 ms
// long.
SoundManager::SoundFiles filesFor(const std::vector<std::string>& ids) {
    SoundManager::SoundFiles files;
    for (const auto& id : ids)
        files[id] = {'o', 'k'};
    return files;
}

class SoundManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto d = std::make_unique<FakeAudioDevice>();
        // The manager takes ownership of the device, so this plain pointer is good only as long as
        // the manager lives.
        device = d.get();
        manager = std::make_unique<SoundManager>(std::move(d), tweens);
    }

    // Volumes are set before the sounds are added. The defaults differ, 1 for effects and 0.5 for
    // music, so a recorded call shows which group's volume it used.
    void registerTable(double soundVolume = 1, double musicVolume = 0.5) {
        manager->refreshVolume(soundVolume, musicVolume);
        manager->addSounds(filesFor(Sounds::getSoundIds()), Sounds::getSoundInfos());
    }
    // Fade tickers run every 0.1 s of frame time.
    void ticks(int n) {
        // Steps one interval at a time and leaves device->now alone, so a 1000 ms sound does not
        // run out during a fade of forty ticks.
        for (int i = 0; i < n; ++i)
            tweens.advanceTime(SoundRepr::FADE_INTERVAL);
    }
    // The id must be a registered effect, since getSound() gives null otherwise and the result is
    // dereferenced here.
    const SoundRepr& voice(const std::string& id, int i) { return *manager->getSound(id)->getSounds()[i]; }
    int plays() const { return static_cast<int>(device->callsOf("play").size()); }

    // Declared before the manager, which refers to it, so that it is destroyed after the manager.
    pf::Tweens tweens;
    FakeAudioDevice* device = nullptr;
    std::unique_ptr<SoundManager> manager;
};

TEST_F(SoundManagerTest, registersEveryIdOfTheTableInItsGroupWithItsVoices) {
    registerTable();
    for (const SoundInfo& info : Sounds::getSoundInfos()) {
        SCOPED_TRACE(info.id);
        const SoundItem* item = info.music ? manager->getMusic(info.id) : manager->getSound(info.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getSounds().size(), info.maxCount);
        EXPECT_EQ(item->isLoop(), info.loop);
        // An id must be found in its own group and in no other.
        EXPECT_EQ(info.music ? manager->getSound(info.id) : manager->getMusic(info.id), nullptr);
    }
    // One load for each id, however many voices it has: the voices share the loaded sound.
    EXPECT_EQ(device->lengths.size(), Sounds::getSoundInfos().size());
}

// Covers a missing file, an effect that does not decode and a music piece that does not decode.
// Each gives one warning, the total of three rules out others, and playing such an id must not
// reach the device.
TEST_F(SoundManagerTest, missingOrUndecodableFilesLeaveTheirIdSilentWithOneWarning) {
    auto files = filesFor(Sounds::getSoundIds());
    files.erase(Sounds::INCOME);
    files[Sounds::WHEEL_RUBY] = {'b', 'a', 'd'};
    files[Sounds::getAmbient(2)] = {'b', 'a', 'd'};
    testing::internal::CaptureStderr();
    manager->addSounds(files, Sounds::getSoundInfos());
    const std::string log = testing::internal::GetCapturedStderr();
    auto count = [&](const std::string& s) {
        int n = 0;
        for (auto at = log.find(s); at != std::string::npos; at = log.find(s, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("\"income\""), 1);
    EXPECT_EQ(count("\"wheelRuby\""), 1);
    // Pieces are indexed from 0 but named from 1, so getAmbient(2) is "ambient3".
    EXPECT_EQ(count("\"ambient3\""), 1);
    EXPECT_EQ(count("brimvex: sound"), 3);
    EXPECT_FALSE(manager->isRegistered(Sounds::INCOME));
    EXPECT_FALSE(manager->isRegistered(Sounds::WHEEL_RUBY));
    EXPECT_TRUE(manager->isRegistered(Sounds::WHEEL_ROTATION));
    EXPECT_EQ(manager->playSound(Sounds::INCOME), nullptr);
    manager->playMusic(Sounds::getAmbient(2));
    EXPECT_EQ(plays(), 0);
}

TEST_F(SoundManagerTest, unregisteredIdsDoNothingAnywhere) {
    registerTable();
    EXPECT_EQ(manager->playSound("nothing"), nullptr);
    EXPECT_EQ(manager->fadeInSound("nothing"), nullptr);
    manager->stopSound("nothing");
    manager->fadeOutSound("nothing");
    manager->playMusic("nothing");
    // Music is not an effect and effects are not music.
    EXPECT_EQ(manager->playSound(Sounds::getAmbient(0)), nullptr);
    manager->playMusic(Sounds::CLICK);
    EXPECT_TRUE(device->calls.empty());
}

// The click has five voices, so four are still free at the second call. What refuses the repeats
// is the minimum time between starts, as the clock stands still.
TEST_F(SoundManagerTest, sixClicksInOneFramePlayOnce) {
    registerTable();
    EXPECT_NE(manager->playSound(Sounds::CLICK), nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(manager->playSound(Sounds::CLICK), nullptr);
    EXPECT_EQ(plays(), 1);
}

// Here the starts are 1 ms apart and no minimum time holds them back. The sixth is refused because
// all five voices are taken.
TEST_F(SoundManagerTest, sixWallHitsWithinMillisecondsPlayFiveTimes) {
    registerTable();
    const std::string id = Sounds::getHitWall(5);
    std::vector<const SoundRepr*> voices;
    for (int i = 0; i < 5; ++i) {
        device->now = i;
        voices.push_back(manager->playSound(id));
        // Voices are handed out in order, the first free one each time.
        EXPECT_EQ(voices.back(), manager->getSound(id)->getSounds()[i].get());
    }
    device->now = 5;
    EXPECT_EQ(manager->playSound(id), nullptr);
    EXPECT_EQ(plays(), 5);
}

// The case at 399 decides it: counted from the first voice, which started at 0, 399 ms would be
// enough, but the second started at 200, only 199 ms before.
TEST_F(SoundManagerTest, minimumTimeCountsFromTheYoungestVoice) {
    registerTable();
    struct Case {
        std::uint64_t at;
        bool plays;
    };
    // Starts at 0; 199 is too soon; 200 plays (second voice); 399 is too soon after that one; 400 plays.
    const Case cases[] = {{0, true}, {199, false}, {200, true}, {399, false}, {400, true}};
    for (const Case& c : cases) {
        device->now = c.at;
        EXPECT_EQ(manager->playSound(Sounds::CLICK) != nullptr, c.plays) << "at " << c.at;
    }
    EXPECT_EQ(plays(), 3);
}

TEST_F(SoundManagerTest, aVoiceThatEndedNoLongerHoldsTheMinimumTime) {
    registerTable();
    const SoundRepr* first = manager->playSound(Sounds::CLICK);
    // 50 ms is well within the click's 200 ms minimum, yet the click plays again because the ended
    // voice no longer counts. The poll is what frees it.
    device->now = 50;
    device->finish(first->getChannel());
    manager->poll();
    EXPECT_FALSE(first->isBusy());
    EXPECT_EQ(manager->playSound(Sounds::CLICK), first);
}

TEST_F(SoundManagerTest, everyVoiceBusyRefusesAndTheFirstFreedVoicePlaysNext) {
    registerTable();
    // At the default 1000 ms the first click would be over when the clock reaches 1000, and the
    // poll below would free voice 0 instead of just voice 1.
    for (auto& length : device->lengths)
        length = 5000;
    std::vector<Channel> channels;
    for (int i = 0; i < 5; ++i) {
        device->now = 200 * i;
        channels.push_back(manager->playSound(Sounds::CLICK)->getChannel());
    }
    // The last click started at 800, so the 200 ms minimum has passed and the refusal can only
    // come from the lack of a free voice.
    device->now = 1000;
    EXPECT_EQ(manager->playSound(Sounds::CLICK), nullptr);
    device->finish(channels[1]);
    manager->poll();
    EXPECT_EQ(manager->playSound(Sounds::CLICK), &voice(Sounds::CLICK, 1));
}

// A refused start must not mark the voice as busy or begin the minimum time: with a channel
// available, the same voice plays at the same clock value.
TEST_F(SoundManagerTest, noFreeChannelLeavesTheVoiceFree) {
    registerTable();
    device->channelLimit = 0;
    EXPECT_EQ(manager->playSound(Sounds::CLICK), nullptr);
    EXPECT_FALSE(voice(Sounds::CLICK, 0).isBusy());
    device->channelLimit = 1;
    EXPECT_EQ(manager->playSound(Sounds::CLICK), &voice(Sounds::CLICK, 0));
}

TEST_F(SoundManagerTest, aNewLoopingPieceStopsThePlayingOneFirst) {
    registerTable();
    manager->playMusic(Sounds::getAmbient(0));
    const Channel first = manager->getMusic(Sounds::getAmbient(0))->getSounds()[0]->getChannel();
    manager->playMusic(Sounds::getAmbient(1));
    // The calls must be play, stop, play. Stopping first means the old piece is gone before the
    // new one asks for a channel.
    ASSERT_EQ(device->calls.size(), 3u);
    EXPECT_EQ(device->calls[1].what, "stop");
    EXPECT_EQ(device->calls[1].channel, first);
    EXPECT_EQ(device->calls[2].what, "play");
    EXPECT_EQ(device->calls[2].volume, 0.5);
    EXPECT_FALSE(manager->getMusic(Sounds::getAmbient(0))->getSounds()[0]->isBusy());
    EXPECT_TRUE(manager->getMusic(Sounds::getAmbient(1))->getSounds()[0]->isBusy());
    manager->stopMusic();
    EXPECT_TRUE(device->live.empty());
}

// Starting at 300, the piece reaches its 1000 ms end after 700 ms. Each poll then delivers the end
// and the manager plays it from 300 again, so three rounds after the first start make four plays.
TEST_F(SoundManagerTest, aLoopingPieceRestartsFromItsLoopOffsetEachTimeItEnds) {
    manager->setMusicVolume(0.5);
    const std::vector<std::uint8_t> bytes = {'o', 'k'};
    SoundInfo info{"tune", true, 1, true, 300, 200};
    manager->addSound(SoundRecord{info, device->loadMusic(bytes)});
    manager->playMusic("tune");
    for (int round = 0; round < 3; ++round) {
        // Refers into the device's call list, which grows when poll() restarts the piece, so it
        // must not be used after that.
        const auto& last = device->calls.back();
        EXPECT_EQ(last.what, "play");
        EXPECT_FALSE(last.repeat); // the device repeats from the beginning only
        EXPECT_EQ(last.startMs, 300u);
        EXPECT_EQ(last.volume, 0.5);
        device->now += 700; // the fake's pieces last 1000 ms
        manager->poll();
    }
    EXPECT_EQ(plays(), 4);
    EXPECT_TRUE(manager->getMusic("tune")->getSounds()[0]->isBusy());
}

// With no loop offset the manager asks the device to repeat, and no end notice is expected.
// finish() forces one anyway, and the manager must start the piece again from 0, still repeating.
TEST_F(SoundManagerTest, piecesLoopingFromTheirStartAreLeftToTheDeviceToRepeat) {
    registerTable();
    manager->playMusic(Sounds::getAmbient(4));
    ASSERT_EQ(device->calls.size(), 1u);
    EXPECT_TRUE(device->calls[0].repeat);
    // A device that ends the piece after all (one that cannot repeat it) gets it started over.
    device->finish(device->calls[0].channel);
    manager->poll();
    ASSERT_EQ(plays(), 2);
    EXPECT_EQ(device->calls.back().startMs, 0u);
    EXPECT_TRUE(device->calls.back().repeat);
    manager->playSound(Sounds::CLICK);
    EXPECT_FALSE(device->calls.back().repeat);
}

TEST_F(SoundManagerTest, endNoticesArriveThroughTheFrameLoopAlone) {
    registerTable();
    const SoundRepr* v = manager->playSound(Sounds::END_GAME);
    device->finish(v->getChannel());
    // No poll() is called here: the manager's own once-a-frame call on the tweens has to do it.
    tweens.advanceTime(1.0 / 60);
    EXPECT_FALSE(v->isBusy());
}

// Music and click start at 0 and the wall hit at 100, so a pause at 400 finds them at 400, 400 and
// 300. The spike hit has ended by then and must not come back.
TEST_F(SoundManagerTest, pauseAndUnpauseResumeEachSoundWhereItWas) {
    registerTable();
    manager->playMusic(Sounds::getAmbient(3));
    manager->playSound(Sounds::CLICK);
    const SoundRepr* ended = manager->playSound(Sounds::HIT_SPIKE);
    device->now = 100;
    const SoundRepr* wall = manager->playSound(Sounds::getHitWall(10));
    device->finish(ended->getChannel());
    manager->poll();
    device->now = 400;
    manager->pause();
    // Pausing takes every channel off the device, while the voices stay busy and remember their
    // positions. The clock can therefore run on to 5000 without moving them.
    EXPECT_TRUE(device->live.empty());
    EXPECT_TRUE(wall->isBusy());
    EXPECT_EQ(wall->getPosition(), 300u);
    // A paused voice is not free: the one-voice id refuses while paused.
    device->now = 5000;
    const int before = plays();
    manager->unpause();
    const auto resumed = device->callsOf("play");
    ASSERT_EQ(static_cast<int>(resumed.size()), before + 3);
    // Music first, then effects; every voice at its group's full volume.
    EXPECT_EQ(resumed[before].startMs, 400u);
    EXPECT_EQ(resumed[before].volume, 0.5);
    // Sorted because the order in which effects resume is left open; only music coming first is
    // required.
    std::vector<unsigned> starts = {resumed[before + 1].startMs, resumed[before + 2].startMs};
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<unsigned>{300, 400}));
    EXPECT_EQ(resumed[before + 1].volume, 1);
    EXPECT_FALSE(ended->isBusy());
}

TEST_F(SoundManagerTest, aPausedVoiceStaysTakenUntilResumed) {
    registerTable();
    manager->playSound(Sounds::SECOND_CHANCE);
    device->now = 500;
    manager->pause();
    // The paused voice has no channel but still counts as taken, so it cannot be handed out and
    // lose its position.
    EXPECT_EQ(manager->playSound(Sounds::SECOND_CHANCE), nullptr);
    manager->unpause();
    EXPECT_TRUE(voice(Sounds::SECOND_CHANCE, 0).isBusy());
    EXPECT_EQ(device->calls.back().startMs, 500u);
}

// The pause catches the sound at 1000 of 1000 ms, and the device refuses to start there. The voice
// must then go free, since without a channel no end notice would ever release it.
TEST_F(SoundManagerTest, resumingPastTheEndFreesTheVoice) {
    registerTable();
    manager->playSound(Sounds::INCOME);
    device->now = FakeAudioDevice::DEFAULT_LENGTH; // reached its end, not yet reported
    manager->pause();
    manager->unpause();
    EXPECT_FALSE(voice(Sounds::INCOME, 0).isBusy());
}

TEST_F(SoundManagerTest, fadingInTwiceStartsOneVoiceAndReachesTheVolumeInFortyTicks) {
    registerTable();
    const SoundRepr* v = manager->fadeInSound(Sounds::CLICK);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(manager->fadeInSound(Sounds::CLICK), nullptr);
    EXPECT_EQ(plays(), 1);
    EXPECT_EQ(device->calls[0].volume, 0);
    EXPECT_EQ(v->getState(), SoundRepr::STATE_FADE_IN);
    ticks(1);
    EXPECT_DOUBLE_EQ(device->volumeOf(v->getChannel()), 0.025);
    ticks(38);
    EXPECT_EQ(v->getState(), SoundRepr::STATE_FADE_IN);
    EXPECT_NEAR(device->volumeOf(v->getChannel()), 0.975, 1e-9);
    ticks(1);
    // Compared exactly, unlike the value before it: the last step has to land on the volume itself
    // and not on a sum with rounding errors.
    EXPECT_EQ(device->volumeOf(v->getChannel()), 1);
    EXPECT_EQ(v->getState(), SoundRepr::STATE_NORMAL);
    EXPECT_FALSE(v->isFading());
    EXPECT_EQ(tweens.count(), 1); // only the manager's own once-a-frame call is left
}

// The step does not scale with the target: 0.5 / 0.025 is 20 ticks of 0.1 s, each with one volume
// call.
TEST_F(SoundManagerTest, fadingInToHalfVolumeTakesTwoSeconds) {
    registerTable(0.5);
    const SoundRepr* v = manager->fadeInSound(Sounds::BONUS_SHOW);
    ticks(19);
    EXPECT_EQ(v->getState(), SoundRepr::STATE_FADE_IN);
    ticks(1);
    EXPECT_EQ(v->getState(), SoundRepr::STATE_NORMAL);
    EXPECT_EQ(device->volumeOf(v->getChannel()), 0.5);
    EXPECT_EQ(device->callsOf("volume").size(), 20u);
}

TEST_F(SoundManagerTest, fadingOutAtFullVolumeFreesTheVoiceAfterFortyTicks) {
    registerTable();
    const SoundRepr* v = manager->playSound(Sounds::CLICK);
    // Read while the voice still plays, because the checks after the fade need the old channel
    // number.
    const Channel ch = v->getChannel();
    manager->fadeOutSound(Sounds::CLICK);
    ticks(20);
    // After 20 + 19 ticks the volume is 1 - 39 * 0.025 = 0.025. Had this second call started the
    // fade over, it would be much higher.
    manager->fadeOutSound(Sounds::CLICK); // already fading out: goes on, does not start over
    ticks(19);
    EXPECT_TRUE(v->isBusy());
    EXPECT_NEAR(device->volumeOf(ch), 0.025, 1e-9);
    ticks(1);
    EXPECT_FALSE(v->isBusy());
    EXPECT_EQ(v->getState(), SoundRepr::STATE_SILENT);
    EXPECT_FALSE(device->isPlaying(ch));
    EXPECT_EQ(device->callsOf("stop").size(), 1u);
}

// Ten ticks bring the volume down to 0.75. After muting, the next tick must not carry on from
// there and make the sound audible again at 0.725.
TEST_F(SoundManagerTest, mutingDuringAFadeOutSilencesItForGood) {
    registerTable();
    const SoundRepr* v = manager->playSound(Sounds::CLICK);
    manager->fadeOutSound(Sounds::CLICK);
    ticks(10);
    manager->setSoundVolume(0);
    EXPECT_EQ(device->volumeOf(v->getChannel()), 0);
    ticks(1);
    EXPECT_EQ(device->volumeOf(v->getChannel()), 0);
}

// Five ticks reach only 0.125, yet the voice resumes at its full volume in the normal state.
// Neither the ticks during the pause nor those after it may change the volume.
TEST_F(SoundManagerTest, aFadeDoesNotGoOnOverAPause) {
    registerTable();
    const SoundRepr* v = manager->fadeInSound(Sounds::CLICK);
    ticks(5);
    device->now = 500;
    manager->pause();
    ticks(5);
    manager->unpause();
    EXPECT_EQ(device->calls.back().what, "play");
    EXPECT_EQ(device->calls.back().startMs, 500u);
    EXPECT_EQ(device->calls.back().volume, 1);
    EXPECT_EQ(v->getState(), SoundRepr::STATE_NORMAL);
    const auto volumes = device->callsOf("volume").size();
    ticks(10);
    EXPECT_EQ(device->callsOf("volume").size(), volumes);
}

// Muting sets the channels to 0 but does not stop them, so the effects keep their voices and play
// on unheard. Music has its own volume and is not touched.
TEST_F(SoundManagerTest, effectVolumeZeroSilencesPlayingEffectsAtOnceAndKeepsTheirVoices) {
    registerTable();
    manager->playMusic(Sounds::getAmbient(0));
    const SoundRepr* click = manager->playSound(Sounds::CLICK);
    const SoundRepr* wall = manager->playSound(Sounds::getHitWall(0));
    const SoundRepr* music = manager->getMusic(Sounds::getAmbient(0))->getSounds()[0].get();
    manager->setSoundVolume(0);
    EXPECT_EQ(device->volumeOf(click->getChannel()), 0);
    EXPECT_EQ(device->volumeOf(wall->getChannel()), 0);
    EXPECT_EQ(device->volumeOf(music->getChannel()), 0.5);
    EXPECT_TRUE(click->isBusy());
    EXPECT_TRUE(wall->isBusy());
    // The same volume again changes nothing on the channels.
    const auto calls = device->calls.size();
    manager->refreshVolume(0, 0.5);
    EXPECT_EQ(device->calls.size(), calls);
    manager->setMusicVolume(0.25);
    EXPECT_EQ(device->volumeOf(music->getChannel()), 0.25);
    EXPECT_EQ(manager->getMusicVolume(), 0.25);
}

// Voices are created by the registration, so they have to pick up the volumes set earlier: 0.8 for
// effects and 0.3 for music.
TEST_F(SoundManagerTest, volumesSetBeforeRegistrationReachEveryVoice) {
    registerTable(0.8, 0.3);
    for (const SoundInfo& info : Sounds::getSoundInfos()) {
        const SoundItem* item = info.music ? manager->getMusic(info.id) : manager->getSound(info.id);
        for (const auto& v : item->getSounds())
            EXPECT_EQ(v->getVolume(), info.music ? 0.3 : 0.8) << info.id;
    }
    EXPECT_EQ(manager->playSound(Sounds::CLICK) != nullptr, true);
    EXPECT_EQ(device->calls.back().volume, 0.8);
}

// The first entry wins over one with more voices and also over one in the other group, so an id
// stays unique across effects and music.
TEST_F(SoundManagerTest, anIdRegisteredTwiceKeepsItsFirstRegistration) {
    const std::vector<std::uint8_t> bytes = {'o', 'k'};
    manager->addSound(SoundRecord{SoundInfo{"x", false, 2}, device->loadEffect(bytes)});
    manager->addSound(SoundRecord{SoundInfo{"x", false, 4}, device->loadEffect(bytes)});
    manager->addSound(SoundRecord{SoundInfo{"x", true, 1, true}, device->loadMusic(bytes)});
    EXPECT_EQ(manager->getSound("x")->getSounds().size(), 2u);
    EXPECT_EQ(manager->getMusic("x"), nullptr);
}

TEST_F(SoundManagerTest, stopSoundsStopsEveryEffectButNotTheMusic) {
    registerTable();
    manager->playMusic(Sounds::getAmbient(6));
    manager->playSound(Sounds::CLICK);
    manager->playSound(Sounds::BONUS_STAR_COLLECT);
    manager->stopSound(Sounds::CLICK);
    EXPECT_FALSE(voice(Sounds::CLICK, 0).isBusy());
    EXPECT_TRUE(voice(Sounds::BONUS_STAR_COLLECT, 0).isBusy());
    manager->stopSounds();
    EXPECT_FALSE(voice(Sounds::BONUS_STAR_COLLECT, 0).isBusy());
    // The one channel left is the music.
    EXPECT_EQ(device->live.size(), 1u);
}

TEST(SoundManagerSilent, theRulesRunWithNothingToHear) {
    pf::Tweens tweens;
    std::uint64_t now = 0;
    // The device reads the time through a reference to now, which is declared earlier so that it
    // outlives the device.
    auto device = std::make_unique<pf::SilentAudioDevice>([&now] { return now; });
    SoundManager manager(std::move(device), tweens);
    SoundManager::SoundFiles files;
    // The only file given, so the click is the only id that can play; its wave lasts 300 ms.
    files[Sounds::CLICK] = makeSineWave(300);
    manager.addSounds(files, Sounds::getSoundInfos());
    manager.setSoundVolume(1);
    const SoundRepr* v = manager.playSound(Sounds::CLICK);
    ASSERT_NE(v, nullptr);
    now = 100;
    EXPECT_EQ(manager.playSound(Sounds::CLICK), nullptr);
    // One millisecond before the end a frame must leave the voice busy; at exactly 300 the next
    // frame frees it.
    now = 299;
    tweens.advanceTime(1.0 / 60);
    EXPECT_TRUE(v->isBusy());
    now = 300;
    tweens.advanceTime(1.0 / 60);
    EXPECT_FALSE(v->isBusy());
}

} // namespace
