/*
 * Keeps a watched round apart from the player's own. begin() puts the player's opening state aside
 * and marks the mode as watched; end() undoes both and gives the mode its recorder back. A viewer
 * is opened for the launch record or for a stored best round, and quitAfterViewer_ remembers
 * which: leaving the first asks the program to quit, leaving the second hands the round back and
 * drops the viewer.
 */
#include "spikes/RoundWatching.h"

#include "replay/ReplayStore.h"
#include "spikes/ReplayViewer.h"
#include "spikes/mode/BonusGenerator.h"
#include "spikes/mode/classic/ClassicMode.h"

#include <cstdio>

RoundWatching::RoundWatching(PlaybackHost& host, pf::Sprite& layer) : host_(host), layer_(layer) {}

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
    // The viewer stays in a local until start() succeeds, so a failed start leaves viewer_ empty
    // and another round can still be opened.
    auto viewer = std::make_unique<ReplayViewer>(host_, layer_);
    if (!viewer->start(record, error)) return false;
    viewer_ = std::move(viewer);
    quitAfterViewer_ = quitAfter;
    return true;
}

void RoundWatching::watchLaunchRecord() {
    if (!launch_.record) return;
    std::string error;
    if (!openViewer(*launch_.record, true, &error)) {
        std::fprintf(stderr, "brimvex: replay: %s\n", error.c_str());
        requestQuit();
    }
}

void RoundWatching::watchBest(const ReplayStore& store, unsigned level) {
    const std::optional<ReplayRecord> best = store.load(level, ReplayStore::Kind::Best);
    if (!best) return;
    std::string error;
    if (!openViewer(*best, false, &error)) std::fprintf(stderr, "brimvex: replay: %s\n", error.c_str());
}

void RoundWatching::everyFrame() {
    // The viewer stays after the quit request, so a finished round can meet this test again on
    // later frames; quitRequested_ keeps it to one request.
    if (viewer_ && quitAfterViewer_ && launch_.headless && viewer_->playback().finished()) leaveViewer();
}

bool RoundWatching::stepKey(bool down) {
    if (!viewer_) return false;
    // Only the press steps, but the release counts as taken too.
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
        if (!quitRequested_) requestQuit();
        quitRequested_ = true;
        return;
    }
    // The viewer goes once it has handed the round back, not from inside its own call.
    const std::unique_ptr<ReplayViewer> viewer = std::move(viewer_);
    // viewer_ is already empty here, so a key handled during leave() finds no viewer open.
    viewer->leave();
}

void RoundWatching::requestQuit() {
    if (launch_.requestQuit) launch_.requestQuit();
}
