#pragma once
#include "app/Bot.h"
#include "replay/ReplayRecord.h"
#include "replay/ReplayRecorder.h"
#include "spikes/mode/RoundController.h"
#include "spikes/mode/classic/ClassicMode.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class EnterFrameManager;
class LevelTemplate;
struct LaunchOptions;

// Plays whole rounds headless, standing in for the game controller: it shows the round, starts it, answers
// the second chance, takes it back after the end and begins the next one. Nothing is drawn, no window and
// no sound device is opened, and the player's profile is never touched. Every event can be written as one
// JSON object per line.
class Simulator : public RoundController, private ClassicMode::Observer {
  public:
    // Screen positions the controller would give the figure; they only matter to the show and hide tweens.
    static constexpr int SMALL_FORM_Y = 430;
    static constexpr int BIG_FORM_Y = 402;
    // Played seconds after which the simulated player gives up and steers for the spikes, so that every
    // round ends even when nothing else would end it.
    static constexpr double DEFAULT_MAX_TIME = 300;
    // A round still running this many times the giving-up time later cannot end (a level without spikes):
    // the run stops there rather than never.
    static constexpr double ABANDON_FACTOR = 2;
    static constexpr int EXIT_USAGE = 2;
    // A hit of a ball on the side it last hit no more than this many frames before counts as a repeat: one
    // contact scored twice.
    static constexpr unsigned long REPEAT_FRAMES = 10;

    struct Options {
        unsigned level = 0;
        std::uint64_t seed = 0;
        unsigned rounds = 1;
        bool bot = false;
        // The simulated player watches the video for a second chance; it declines by default.
        bool revive = false;
        double maxTime = DEFAULT_MAX_TIME;
        // Each round's replay file is written into this folder when it is not empty.
        std::string recordDir;
        // The seeds the recorded rounds after the first are played on, in turn.
        std::vector<std::uint64_t> laterSeeds;
    };

    struct Summary {
        unsigned long frames = 0;
        unsigned rounds = 0;
        unsigned long hits = 0;
        unsigned long repeatHits = 0;
        unsigned maxScore = 0;
        double meanScore = 0;
        unsigned long recovers = 0;
        unsigned long resets = 0;
        double simFramesPerSecond = 0;
        unsigned offers = 0;
        unsigned revives = 0;
        unsigned long spikeDeaths = 0, skullDeaths = 0, limitDeaths = 0;
        unsigned long bonuses = 0, collected = 0;
        // Rounds that could not end; the run stops at the first.
        unsigned abandoned = 0;
        std::vector<unsigned> scores;
        std::string toJson(const Options& options) const;
    };

    // The `brimvex sim` command: loads the level configuration (and the atlas when there is one) from the
    // resource folder next to the executable, plays, prints the summary line. Returns the exit status.
    static int run(const LaunchOptions& options);
    // What every headless command needs first: the profile kept in memory (unless `keepProfile`), the data
    // folder, the level configuration, the pictures if any and a silent sound manager. Returns the level,
    // or null after printing one line, with `status` the exit status to end with.
    static const LevelTemplate* prepareHeadless(const char* command, unsigned levelId, int& status,
                                                bool keepProfile = false);
    // Loads the atlas from the resource folder when there is one: ball sizes follow their pictures, so a
    // round played without them is not the round played with them.
    static void loadPictures();
    // The replay file name of a round in a --record folder.
    static std::string recordName(unsigned level, unsigned round);

    // `trace` may be null. The level must outlive the simulator.
    Simulator(const LevelTemplate& level, const Options& options, std::ostream* trace = nullptr);
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    Summary play();
    // The record of the last round played (as recorded while it ran).
    const ReplayRecord& lastRecord() const { return recorder_.current(); }
    // Replay files that could not be written; the run goes on without them.
    unsigned recordFailures() const { return recordFailures_; }

    // RoundController
    int getSmallFormY() const override { return SMALL_FORM_Y; }
    int getBigFormY() const override { return BIG_FORM_Y; }
    void setTransitionState() override;
    void setGameState() override;
    void gameOver() override;
    void showSavePopUp(unsigned ball, std::function<void(bool)> callback) override;
    void changeThemeScore() override {}
    void shakeScreen() override {}

  private:
    enum class Phase { Showing, Playing, Hiding, Done };

    // ClassicMode::Observer
    void onWallHit(unsigned score, unsigned side, unsigned ball) override;
    void onSpikesChanged(unsigned score, double size, unsigned asked, const SpikeHandler& spikes) override;
    void onBonusAdded(const Bonus& bonus) override;
    void onBonusCollected(unsigned type, unsigned ball) override;
    void onDeath(ClassicMode::DeathCause cause, unsigned balls) override;
    void onRecover(unsigned ball, bool reset) override;

    void beginRound();
    void startRound();
    void frame();
    void roundRecorded(const ReplayRecord& record);
    template <class Fill> void event(const char* name, Fill fill);
    void event(const char* name);

    const LevelTemplate& level_;
    Options options_;
    std::ostream* trace_;
    std::unique_ptr<EnterFrameManager> frames_;
    std::unique_ptr<ClassicMode> mode_;
    Bot bot_;
    Summary summary_;
    Phase phase_ = Phase::Showing;
    bool gameState_ = false;
    unsigned long frame_ = 0;
    // Frame of each ball's last hit on each side, this round.
    std::map<std::pair<const Ball*, unsigned>, unsigned long> lastHits_;
    ReplayRecorder recorder_;
    unsigned recorded_ = 0;
    unsigned recordFailures_ = 0;
};
