#pragma once
// A small world for round tests: a controller that records what the round asks of it, level templates made
// to order, a frame loop that moves the scheduler and the tweens, and a recorder of the sounds played.
#include "app/Constants.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/display/Tweens.h"
#include "spikes/Sounds.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/Bonus.h"
#include "spikes/mode/GameClock.h"
#include "spikes/mode/RoundController.h"
#include "spikes/mode/Spike.h"
#include "spikes/mode/SpikeHandler.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "spikes/parser/LevelTemplate.h"
#include "utils/EnterFrameManager.h"
#include "utils/sound/FakeAudioDevice.h"
#include "utils/sound/SoundManager.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace roundtest {

class RecordingController : public RoundController {
  public:
    int getSmallFormY() const override { return 430; }
    int getBigFormY() const override { return 402; }
    void setTransitionState() override { calls.push_back("transition"); }
    void setGameState() override { calls.push_back("game"); }
    void gameOver() override { calls.push_back("gameOver"); }
    void showSavePopUp(unsigned ball, std::function<void(bool)> callback) override {
        calls.push_back("offer");
        offeredBall = ball;
        answer = std::move(callback);
    }
    void changeThemeScore() override { ++themeScores; }
    void shakeScreen() override { ++shakes; }

    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }

    std::vector<std::string> calls;
    std::function<void(bool)> answer;
    unsigned offeredBall = 0;
    int themeScores = 0;
    int shakes = 0;
};

// What the round reports, kept for the test to read.
class RecordingObserver : public ClassicMode::Observer {
  public:
    struct SpikeChange {
        unsigned score;
        unsigned asked;
        unsigned placed;
    };
    void onWallHit(unsigned score, unsigned, unsigned) override { hits.push_back(score); }
    void onSpikesChanged(unsigned score, double, unsigned asked, const SpikeHandler& spikes) override {
        unsigned placed = 0;
        for (const Spike* s : spikes.getSpikes())
            placed += s->isShowing();
        changes.push_back({score, asked, placed});
    }
    void onBonusCollected(unsigned type, unsigned) override { collected.push_back(type); }
    void onDeath(ClassicMode::DeathCause cause, unsigned balls) override { deaths.push_back({cause, balls}); }
    void onRecover(unsigned, bool reset) override { recovers.push_back(reset); }

    std::vector<unsigned> hits;
    std::vector<SpikeChange> changes;
    std::vector<unsigned> collected;
    std::vector<std::pair<ClassicMode::DeathCause, unsigned>> deaths;
    std::vector<bool> recovers;
};

// A ball flying straight at the given angle in degrees (90: down the screen) at the level's base speed.
inline BallTemplate aimedBall(int degrees) {
    return BallTemplate(1, 1, 0.035, degrees, false);
}
inline BallTemplate randomBall() {
    return BallTemplate(1, 1, 0.035, 0, true);
}

inline LevelTemplate::Attributes squareLevel(unsigned count, bool random) {
    LevelTemplate::Attributes a;
    a.id = 0;
    a.type = ClassicMode::TYPE_POLYGON;
    a.form = 4;
    a.count = count;
    a.random = random;
    return a;
}

// A scripted level whose only script lies far beyond any score reached: no spikes ever stand.
inline LevelTemplate quietLevel(std::vector<BallTemplate> balls, unsigned count = 0) {
    std::map<unsigned, HitTemplate> hits;
    hits[100000] = HitTemplate(100000, {}, {});
    return LevelTemplate(squareLevel(count, false), std::move(balls), std::move(hits), true, {}, {}, {1},
                         {101});
}

// A random level with one open spike schedule of `spikes` spikes from score 1 on, and no bonuses.
inline LevelTemplate spikyLevel(std::vector<BallTemplate> balls, unsigned spikes, unsigned count = 0) {
    std::vector<RandomSpikesTemplate> ranges = {RandomSpikesTemplate(1, 0, spikes, spikes, {1})};
    return LevelTemplate(squareLevel(count, true), std::move(balls), {}, false, {}, std::move(ranges), {1},
                         {101});
}

// Installs a sound manager whose device records every start; the ids are registered in the game's order.
class SoundRecorder {
  public:
    SoundRecorder() {
        auto d = std::make_unique<FakeAudioDevice>();
        device = d.get();
        auto manager = std::make_unique<SoundManager>(std::move(d));
        SoundManager::SoundFiles files;
        for (const std::string& id : Sounds::getSoundIds())
            files[id] = {'o', 'k'};
        manager->refreshVolume(1, 1);
        manager->addSounds(files, Sounds::getSoundInfos());
        SoundManager::setInstance(std::move(manager));
    }
    ~SoundRecorder() { SoundManager::setInstance(nullptr); }
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    std::vector<std::string> takePlayed() {
        std::vector<std::string> ids;
        const std::vector<std::string>& all = Sounds::getSoundIds();
        for (const FakeAudioDevice::Call& c : device->calls)
            if (c.what == "play" && c.sound >= 1 && c.sound <= all.size()) ids.push_back(all[c.sound - 1]);
        device->calls.clear();
        return ids;
    }

    FakeAudioDevice* device = nullptr;
};

// The round with its controller and a frame loop at 60 frames per second; sound goes nowhere unless a test
// installs a recorder.
class RoundWorld {
  public:
    RoundWorld() {
        Constants::setFrameRate(60);
        GameClock::set(0);
        SoundManager::setInstance(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>()));
        mode = std::make_unique<ClassicMode>(ClassicMode::MIN_SCALE, controller);
        mode->setObserver(&observer);
    }
    ~RoundWorld() {
        mode.reset();
        pf::Tweens::main().purge();
        SoundManager::setInstance(nullptr);
    }

    void frame() {
        frames.tick();
        pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
    }
    void run(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Frames until `done` holds, at most `limit`; false when it never held.
    bool runUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void play(const LevelTemplate& level) {
        mode->init(level);
        mode->start();
    }
    Ball& ball(std::size_t i = 0) { return *mode->getBalls().at(i); }
    void stopBalls() {
        for (Ball* b : mode->getBalls())
            b->setSpeed(0, 0);
    }
    // A scripted bonus at (x, y), waited for until it stands idle.
    Bonus& placeBonus(unsigned type, int x, int y, unsigned life = 5) {
        mode->getBonusGenerator()->generateFromTemplate({BonusTemplate(type, x, y, life, 0)});
        Bonus* bonus = mode->getBonusGenerator()->getBonuses().back();
        runUntil([bonus] { return bonus->isIdle(); });
        return *bonus;
    }
    unsigned standingSpikes() const {
        unsigned n = 0;
        for (const Spike* s : const_cast<ClassicMode&>(*mode).getSpikeHandler()->getSpikes())
            n += s->isShowing();
        return n;
    }
    // Puts the ball just above the bottom side, flying down at full speed: the next frame is a wall hit.
    void aimAtBottom(Ball& b) {
        b.setPosition(0, ClassicMode::BIG_R - b.getRadius() - 2);
        b.setSpeed(0, Ball::BALL_SPEED_60);
    }
    bool runToNextHit() {
        const unsigned score = mode->getScore();
        return runUntil([&] { return mode->getScore() != score; }, 300);
    }

    EnterFrameManager frames{nullptr};
    RecordingController controller;
    RecordingObserver observer;
    std::unique_ptr<ClassicMode> mode;
};

} // namespace roundtest
