#include "spikes/RoundWatching.h"

#include "app/Main.h"
#include "replay/ReplayStore.h"
#include "app/ReplayViewer.h"
#include "platform/sdl/SdlHost.h"
#include "spikes/Game.h"
#include "spikes/mode/BonusGenerator.h"
#include "spikes/mode/classic/ClassicMode.h"

#include <cstdio>

RoundWatching::RoundWatching(Game& game) : game_(game) {}

RoundWatching::~RoundWatching() = default;

void RoundWatching::begin(ReplayPlayback& playback, ClassicMode& mode) {
    BonusGenerator& bonuses = *mode.getBonusGenerator();
    carriedOver_ = {mode.isFirstPlay(), mode.getScore(), bonuses.getDelay(), bonuses.getMaxBonuses()};
    playback_ = &playback;
    mode.setWatched(true);
}

void RoundWatching::end(ClassicMode& mode, ReplayRecorder* recorder) {
    playback_ = nullptr;
    mode.setWatched(false);
    mode.setRecorder(recorder);
    mode.setFirstPlay(carriedOver_.firstPlay);
    mode.setOpeningScore(carriedOver_.score);
    mode.getBonusGenerator()->setCarriedOver(carriedOver_.bonusDelay, carriedOver_.maxBonuses);
}

bool RoundWatching::openViewer(const ReplayRecord& record, bool quitAfter, std::string* error) {
    if (viewer_) {
        if (error) *error = "a round is already being watched";
        return false;
    }
    auto viewer = std::make_unique<ReplayViewer>(game_, game_);
    if (!viewer->start(record, error)) return false;
    viewer_ = std::move(viewer);
    quitAfterViewer_ = quitAfter;
    return true;
}

void RoundWatching::watchLaunchRecord() {
    const std::optional<ReplayRecord>& watch = Main::launchOptions().watchRecord;
    if (!watch) return;
    std::string error;
    if (!openViewer(*watch, true, &error)) {
        std::fprintf(stderr, "brimvex: replay: %s\n", error.c_str());
        pf::SdlHost::requestQuit();
    }
}

void RoundWatching::watchBest(const ReplayStore& store, unsigned level) {
    const std::optional<ReplayRecord> best = store.load(level, ReplayStore::Kind::Best);
    if (!best) return;
    std::string error;
    if (!openViewer(*best, false, &error)) std::fprintf(stderr, "brimvex: replay: %s\n", error.c_str());
}

void RoundWatching::everyFrame() {
    if (viewer_ && quitAfterViewer_ && Main::launchOptions().headless && viewer_->playback().finished())
        leaveViewer();
}

bool RoundWatching::stepKey(bool down) {
    if (!viewer_) return false;
    if (down) viewer_->step();
    return true;
}

bool RoundWatching::pauseKey() {
    if (!viewer_) return false;
    viewer_->togglePause();
    return true;
}

bool RoundWatching::leaveKey() {
    if (!viewer_) return false;
    leaveViewer();
    return true;
}

void RoundWatching::closeViewer() {
    viewer_.reset();
}

void RoundWatching::leaveViewer() {
    if (quitAfterViewer_) {
        // Started only to watch: leaving ends the program the way closing its window does.
        if (!quitRequested_) pf::SdlHost::requestQuit();
        quitRequested_ = true;
        return;
    }
    // The viewer goes once it has handed the round back, not from inside its own call.
    const std::unique_ptr<ReplayViewer> viewer = std::move(viewer_);
    viewer->leave();
}
