/*
 * Runs whole rounds without a window and sums them up as one JSON line. The command opens its
 * outputs, prepares the game data, then builds a simulator whose play loop takes each round
 * through showing, playing, hiding and done. Each frame steers first, then ticks the frame manager
 * and the tweens; the mode answers through the controller and observer callbacks, which move the
 * phase on, count events and write the trace. The shared random generator, the round clock, the
 * ball skin and the sound manager are global, so setup and teardown order matters.
 */
#include "app/Simulator.h"

#include "app/Constants.h"
#include "app/GameDataFolder.h"
#include "app/GlobalProfile.h"
#include "app/LaunchOptions.h"
#include "platform/display/Tweens.h"
#include "platform/storage/PrintablePath.h"
#include "platform/storage/WholeFileStream.h"
#include "replay/HeadlessRound.h"
#include "replay/ReplayFile.h"
#include "spikes/Config.h"
#include "spikes/GamePool.h"
#include "spikes/Resources.h"
#include "spikes/Utils.h"
#include "spikes/mode/Bonus.h"
#include "spikes/mode/GameClock.h"
#include "spikes/mode/RoundReward.h"
#include "spikes/mode/Spike.h"
#include "spikes/mode/SpikeHandler.h"
#include "spikes/parser/ConfigParser.h"
#include "spikes/parser/LevelTemplate.h"
#include "utils/EnterFrameManager.h"
#include "utils/sound/SoundManager.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

using Json = nlohmann::ordered_json;
constexpr int EXIT_FAILURE_TO_RUN = 1;

const char* causeName(ClassicMode::DeathCause cause) {
    switch (cause) {
    case ClassicMode::DeathCause::Skull:
        return "skull";
    case ClassicMode::DeathCause::Limit:
        return "limit";
    case ClassicMode::DeathCause::Spike:
        break;
    }
    // The spike case leaves the switch to end here, so there is a return on every path.
    return "spike";
}

std::string knownLevels(const std::vector<LevelTemplate>& levels) {
    std::string ids;
    for (const LevelTemplate& level : levels)
        ids += (ids.empty() ? "" : ", ") + std::to_string(level.getId());
    return ids;
}

} // namespace

const LevelTemplate* Simulator::prepareHeadless(const char* command, unsigned levelId, int& status,
                                                bool keepProfile) {
    // Failure is assumed from the start, so the early returns need not set it; only an unknown
    // level changes it to the usage status, and success clears it at the end.
    status = EXIT_FAILURE_TO_RUN;
    // Before anything can open the player's own profile: the simulation keeps its coins in memory.
    if (!keepProfile) GlobalProfile::open("");
    std::string error;
    if (!GameDataFolder::locate(error)) {
        std::fprintf(stderr, "brimvex: %s: %s\n", command, error.c_str());
        return nullptr;
    }
    ConfigParser& parser = ConfigParser::getInstance();
    if (!HeadlessRound::loadConfiguration(error)) {
        std::fprintf(stderr, "brimvex: %s: cannot read the level configuration: %s\n", command,
                     error.c_str());
        return nullptr;
    }
    const LevelTemplate* level = parser.getLevel(levelId);
    if (!level) {
        std::fprintf(stderr, "brimvex: %s: there is no level %u (the configuration has %s)\n", command,
                     levelId, knownLevels(parser.getLevels()).c_str());
        status = EXIT_USAGE;
        return nullptr;
    }
    HeadlessRound::loadPictures();
    HeadlessRound::silenceSounds();
    status = 0;
    return level;
}

void Simulator::loadPictures() {
    HeadlessRound::loadPictures();
}

std::string Simulator::recordName(unsigned level, unsigned round) {
    char name[64];
    // Level 3, round 7 gives "level3-round0007.bvr"; the zero padding keeps names in round order
    // up to round 9999.
    std::snprintf(name, sizeof name, "level%u-round%04u.bvr", level, round);
    return name;
}

int Simulator::run(const LaunchOptions& launch) {
    // The trace appears whole at the end of the run, or not at all: a full disk never leaves half of one.
    pf::WholeFileStream traceFile(launch.simTrace);
    std::string traceError;
    // Opened before any round is played, so a path that cannot be written ends the command at
    // once.
    if (!launch.simTrace.empty() && !traceFile.open(traceError)) {
        std::fprintf(stderr, "brimvex: sim: cannot write the trace file '%s' (%s)\n",
                     pf::PrintablePath::of(launch.simTrace).c_str(), traceError.c_str());
        return EXIT_FAILURE_TO_RUN;
    }
    if (!launch.simRecordDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(launch.simRecordDir, ec);
        // The result of creating the folder is not looked at: what counts is that a folder is
        // there now, whether new or old.
        if (!std::filesystem::is_directory(launch.simRecordDir, ec)) {
            std::fprintf(stderr, "brimvex: sim: cannot make the record folder '%s'\n",
                         launch.simRecordDir.c_str());
            return EXIT_USAGE;
        }
    }
    int status = 0;
    const LevelTemplate* level = prepareHeadless("sim", launch.simLevel, status);
    if (!level) return status;

    Options options;
    options.level = launch.simLevel;
    // Without a seed on the command line the run uses 0, so it still repeats.
    options.seed = launch.seed.value_or(0);
    options.rounds = launch.simRounds;
    options.bot = launch.simBot;
    options.revive = launch.simRevive;
    options.maxTime = launch.simMaxTime;
    options.recordDir = launch.simRecordDir;
    options.laterSeeds = launch.simLaterSeeds;
    Summary summary;
    unsigned failures = 0;
    {
        // The block destroys the simulator, and with it the mode and frame manager, before the
        // sound manager is removed and the trace closed. The failure count has to be read inside
        // it.
        Simulator sim(*level, options, launch.simTrace.empty() ? nullptr : &traceFile);
        summary = sim.play();
        failures = sim.recordFailures();
    }
    SoundManager::setInstance(nullptr);
    // Closing comes before the summary is printed, so a trace that could not be finished gives an
    // error and no summary line.
    if (!launch.simTrace.empty() && !traceFile.close(traceError)) {
        std::fprintf(stderr, "brimvex: sim: the trace file '%s' could not be written whole (%s)\n",
                     pf::PrintablePath::of(launch.simTrace).c_str(), traceError.c_str());
        return EXIT_FAILURE_TO_RUN;
    }
    std::cout << summary.toJson(options) << std::endl;
    // A failed replay file does not hide the results: the summary is printed, but the exit status
    // is 1.
    return failures == 0 ? 0 : EXIT_FAILURE_TO_RUN;
}

Simulator::Simulator(const LevelTemplate& level, const Options& options, std::ostream* trace)
    : level_(level), options_(options), trace_(trace),
      recorder_([this](const ReplayRecord& record) { roundRecorded(record); }) {
    // A run repeats exactly: the shared generator and the round's clock start from the same place.
    Utils::seed(options_.seed);
    GameClock::set(0);
    frames_ = std::make_unique<EnterFrameManager>(nullptr);
    // The controller puts the level's ball skin on every ball when the level is chosen.
    if (!level_.getStuffBalls().empty())
        GamePool::getInstance().changeBallSkin(level_.getStuffBalls().front());
    mode_ = std::make_unique<ClassicMode>(ClassicMode::MIN_SCALE, *this);
    mode_->setY(SMALL_FORM_Y);
    mode_->init(level_);
    // Attached after the mode's setup, so nothing that happens during it is counted or traced.
    mode_->setObserver(this);
    mode_->setRecorder(&recorder_);
}

template <class Fill> void Simulator::event(const char* name, Fill fill) {
    // With no trace the fill function is not run at all, so it must only describe the event;
    // counters and phase changes belong outside it.
    if (!trace_) return;
    Json j;
    j["f"] = frame_;
    j["ev"] = name;
    fill(j);
    *trace_ << j.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

void Simulator::event(const char* name) {
    event(name, [](Json&) {});
}

Simulator::~Simulator() {
    // The recorder is declared after the mode, so by default it would be destroyed first while the
    // mode still holds its address. Resetting the mode here ends it while the recorder, the
    // observer state and the frame manager are all alive.
    mode_.reset();
    frames_.reset();
}

Simulator::Summary Simulator::play() {
    const auto began = std::chrono::steady_clock::now();
    // With the default of 300 played seconds, the player gives up past 300 and the round is
    // abandoned past 600.
    const double abandonAt = options_.maxTime * ABANDON_FACTOR;
    for (unsigned round = 0; round < options_.rounds && summary_.abandoned == 0; ++round) {
        beginRound();
        while (phase_ != Phase::Done) {
            frame();
            const bool stuck = mode_->getPlayedTime() > abandonAt;
            // The phase is checked after the frame, since the round may have ended within it; a
            // finished round is not counted as abandoned.
            if (phase_ == Phase::Playing && stuck) {
                ++summary_.abandoned;
                event("abandon");
                break;
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    summary_.frames = frame_;
    // Only rounds that reached their end have a score, so an abandoned one is left out here and in
    // the mean, though its frames and hits still count.
    summary_.rounds = static_cast<unsigned>(summary_.scores.size());
    double total = 0;
    for (unsigned s : summary_.scores)
        total += s;
    // There are no scores when no rounds were asked for or the first was abandoned; the mean is
    // then 0 rather than a division by zero.
    summary_.meanScore = summary_.scores.empty() ? 0 : total / static_cast<double>(summary_.scores.size());
    summary_.simFramesPerSecond = seconds > 0 ? static_cast<double>(frame_) / seconds : 0;
    return summary_;
}

void Simulator::beginRound() {
    event("start", [this](Json& j) {
        j["level"] = options_.level;
        j["seed"] = options_.seed;
    });
    // Set before the call to show, so that the callback's change to Playing is not overwritten
    // even if it runs at once.
    phase_ = Phase::Showing;
    lastHits_.clear();
    mode_->show([this] {
        gameState_ = true;
        phase_ = Phase::Playing;
        startRound();
    });
}

// Picks the seed from the number of rounds recorded so far, and must do so before the mode starts.
// With two later seeds, round 1 takes the run's seed, rounds 2 and 3 take entries 0 and 1, and
// round 4 is given none. Without a record folder no seed is set here.
void Simulator::startRound() {
    if (!options_.recordDir.empty() && recorded_ == 0) {
        // A recorded run's first round is played on exactly the seed asked for: the one a server's
        // ticket names.
        mode_->setNextRoundSeed(options_.seed);
    } else if (!options_.recordDir.empty() && recorded_ <= options_.laterSeeds.size()) {
        // A later round of the run, on its own ticket's seed; it starts from what the one before left.
        mode_->setNextRoundSeed(options_.laterSeeds[recorded_ - 1]);
    }
    mode_->start();
}

void Simulator::roundRecorded(const ReplayRecord& record) {
    // Counted even when no file is written, because the choice of the next round's seed depends on
    // it; file numbers therefore start at 1.
    ++recorded_;
    if (options_.recordDir.empty()) return;
    const std::string path =
        (std::filesystem::path(options_.recordDir) / recordName(options_.level, recorded_)).string();
    // After the first failure (a full disk, most likely) the rest of the run records nothing: one line says
    // so.
    if (recordFailures_ > 0) return;
    std::string error;
    if (!ReplayFile::write(path, record, error)) {
        ++recordFailures_;
        std::fprintf(stderr, "brimvex: sim: %s: %s; no further rounds are recorded\n",
                     pf::PrintablePath::of(path).c_str(), error.c_str());
    }
}

void Simulator::frame() {
    // Raised first, so the first frame is number 1 and events during a frame carry its number.
    ++frame_;
    if (phase_ == Phase::Playing && gameState_) {
        const bool giveUp = mode_->getPlayedTime() > options_.maxTime;
        // Without the bot the figure is not turned until the time limit has passed; from then on
        // the bot steers in both cases.
        if (options_.bot || giveUp) mode_->rotate(bot_.decide(*mode_, giveUp));
    }
    frames_->tick();
    // Tweens move by a fixed frame time, not by the wall clock, so a fast machine plays the same
    // round.
    pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
}

void Simulator::setTransitionState() {
    // This stops the steering but leaves the phase at Playing, so the abandon check still covers a
    // round stuck in a transition.
    gameState_ = false;
}

void Simulator::setGameState() {
    gameState_ = true;
}

void Simulator::gameOver() {
    const unsigned score = mode_->getScore();
    const double time = mode_->getPlayedTime();
    event("end", [&](Json& j) {
        j["score"] = score;
        j["time"] = time;
        j["reward"] = RoundReward::coinsFor(time);
    });
    summary_.scores.push_back(score);
    summary_.maxScore = std::max(summary_.maxScore, score);
    gameState_ = false;
    // The phase changes before hide is called, so its callback has the last word. Frames go on
    // running while the round hides, until that callback ends the loop in play.
    phase_ = Phase::Hiding;
    mode_->hide([this] { phase_ = Phase::Done; });
}

void Simulator::showSavePopUp(unsigned ball, std::function<void(bool)> callback) {
    (void)ball;
    ++summary_.offers;
    event("offer");
    const bool revive = options_.revive;
    if (revive) {
        ++summary_.revives;
        event("revive");
    }
    // The answer is given within the call, after the offer is counted and traced, so whatever the
    // callback sets off comes later in the trace.
    callback(revive);
}

void Simulator::onWallHit(unsigned score, unsigned side, unsigned ball) {
    ++summary_.hits;
    // Keyed by the ball itself and not its index, so an entry stays with its ball if the indexes
    // shift; an index out of range is filed under null.
    const Ball* who = ball < mode_->getBalls().size() ? mode_->getBalls()[ball] : nullptr;
    auto [last, fresh] = lastHits_.try_emplace({who, side}, frame_);
    if (!fresh) {
        // The gap runs from the latest hit, not the first: hits at frames 100, 108 and 116 make
        // two repeats, while 100 and 111 make none.
        if (frame_ - last->second <= REPEAT_FRAMES) ++summary_.repeatHits;
        last->second = frame_;
    }
    event("hit", [&](Json& j) {
        j["score"] = score;
        j["side"] = side;
        j["ball"] = ball;
    });
}

void Simulator::onSpikesChanged(unsigned score, double size, unsigned asked, const SpikeHandler& spikes) {
    event("spikes", [&](Json& j) {
        j["score"] = score;
        j["size"] = size;
        j["asked"] = asked;
        Json placed = Json::array();
        // Hidden spikes are left out, so the list can be shorter than the handler's own.
        for (const Spike* s : spikes.getSpikes())
            if (s->isShowing()) placed.push_back(Json::array({s->direction, s->x, s->width, s->height}));
        j["placed"] = std::move(placed);
    });
}

void Simulator::onBonusAdded(const Bonus& bonus) {
    ++summary_.bonuses;
    event("bonus", [&](Json& j) {
        j["type"] = bonus.getType();
        j["x"] = bonus.x();
        j["y"] = bonus.y();
        j["life"] = bonus.getMaxGemLife();
    });
}

void Simulator::onBonusCollected(unsigned type, unsigned ball) {
    ++summary_.collected;
    event("collect", [&](Json& j) {
        j["type"] = type;
        j["ball"] = ball;
    });
}

void Simulator::onDeath(ClassicMode::DeathCause cause, unsigned balls) {
    switch (cause) {
    case ClassicMode::DeathCause::Spike:
        ++summary_.spikeDeaths;
        break;
    case ClassicMode::DeathCause::Skull:
        ++summary_.skullDeaths;
        break;
    case ClassicMode::DeathCause::Limit:
        ++summary_.limitDeaths;
        break;
    }
    event("death", [&](Json& j) {
        j["cause"] = causeName(cause);
        j["balls"] = balls;
    });
}

void Simulator::onRecover(unsigned ball, bool reset) {
    ++summary_.recovers;
    // A reset is also a recovery, so the resets are a part of the recovers and not added to them.
    if (reset) ++summary_.resets;
    event("recover", [&](Json& j) {
        j["ball"] = ball;
        j["reset"] = reset;
    });
}

std::string Simulator::Summary::toJson(const Options& options) const {
    Json j;
    j["frames"] = frames;
    j["rounds"] = rounds;
    j["hits"] = hits;
    j["repeatHits"] = repeatHits;
    j["maxScore"] = maxScore;
    j["meanScore"] = meanScore;
    j["recovers"] = recovers;
    j["resets"] = resets;
    // This figure comes from the wall clock, so it can differ between two runs that are otherwise
    // the same.
    j["simFramesPerSecond"] = std::round(simFramesPerSecond);
    j["level"] = options.level;
    j["seed"] = options.seed;
    j["bot"] = options.bot;
    j["offers"] = offers;
    j["revives"] = revives;
    j["deaths"] = {{"spike", spikeDeaths}, {"skull", skullDeaths}, {"limit", limitDeaths}};
    j["bonuses"] = bonuses;
    j["collected"] = collected;
    j["abandoned"] = abandoned;
    j["scores"] = scores;
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}
