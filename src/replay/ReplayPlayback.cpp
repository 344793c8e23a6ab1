#include "replay/ReplayPlayback.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/EnterFrameManager.h"
#include "utils/sound/SoundManager.h"

namespace {
// A round stopped early is played to its end unseen; one that would never end is left after this many
// frames past its record (a record of another game version steering a figure that no longer dies).
constexpr std::uint32_t FAST_FORWARD_SLACK = 2 * ReplayPlayback::OVERRUN_FRAMES;
} // namespace

ReplayPlayback::ReplayPlayback(PlaybackHost& host)
    : host_(host), recorder_([this](const ReplayRecord&) { ended_ = true; }) {}

ReplayPlayback::~ReplayPlayback() {
    // Going without stop() (the program ends): the game is simply given back, where it stands.
    if (started_) host_.stopWatching(false);
}

bool ReplayPlayback::start(const ReplayRecord& record, std::string* error) {
    auto refuse = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (started_) return refuse("a round is already being played back");
    if (record.fps != Constants::FPS)
        return refuse("the round was played at " + std::to_string(record.fps) +
                      " frames per second, the game runs at " + std::to_string(Constants::FPS));
    const LevelTemplate* level = ConfigParser::getInstance().getLevel(record.level);
    if (!level) return refuse("the game has no level " + std::to_string(record.level));
    record_ = record;
    steering_.reset();
    ended_ = false;
    begun_ = false;
    if (!host_.watch(*this, *level)) return refuse("a round can be played back only from the menu");
    started_ = true;
    return true;
}

void ReplayPlayback::prepareRound(ClassicMode& mode) {
    steering_.emplace(record_);
    steering_->prepareRound(mode);
    mode.setRecorder(&recorder_);
    begun_ = true;
}

void ReplayPlayback::steerFrame(ClassicMode& mode) {
    if (!steering_ || steering_->steerFrame(mode)) return;
    // A round that plays back as recorded ends with its last turn. One that outlives its record (made by
    // another version of the game) is steered into the spikes, so that it ends all the same.
    mode.rotate(giveUp_.decide(mode, true));
}

bool ReplayPlayback::answerSecondChance(ClassicMode& mode) {
    return steering_ && steering_->answerSecondChance(mode);
}

void ReplayPlayback::advance() {
    EnterFrameManager* frames = EnterFrameManager::current();
    if (!frames) return;
    const bool paused = frames->isPaused();
    frames->unpause();
    frames->tick();
    if (paused) frames->pause();
    pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
}

bool ReplayPlayback::finished() const {
    return started_ && (ended_ || RecordSteering::overran(record_, frame()));
}

unsigned ReplayPlayback::score() const {
    ClassicMode* mode = host_.getClassicMode();
    return started_ && mode ? mode->getScore() : 0;
}

std::uint32_t ReplayPlayback::frame() const {
    // Until the round starts (it first grows to its place) the count is still the last round's.
    ClassicMode* mode = host_.getClassicMode();
    return begun_ && mode ? mode->getRoundFrames() : 0;
}

bool ReplayPlayback::matchesRecord() const {
    const ReplayRecord& played = recorder_.current();
    return ended_ && RecordSteering::endAlike(played, record_);
}

void ReplayPlayback::stop() {
    if (!started_) return;
    if (!ended_) {
        // Played to its end rather than cut off: the round then leaves through its own way out.
        SoundManager& sounds = SoundManager::getInstance();
        sounds.pause();
        for (std::uint32_t left = record_.frames + FAST_FORWARD_SLACK; !ended_ && left > 0; --left)
            advance();
        sounds.stopSounds();
        sounds.unpause();
    }
    started_ = false;
    host_.stopWatching();
}
