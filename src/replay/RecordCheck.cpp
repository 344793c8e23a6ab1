#include "replay/RecordCheck.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/GameClock.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "spikes/parser/LevelTemplate.h"
#include "utils/EnterFrameManager.h"

RecordCheck::RecordCheck(const LevelTemplate& level, const ReplayRecord& record)
    : record_(record), steering_(record), recorder_(nullptr) {
    // The shared generator and the round's clock start where the recording run's did.
    Utils::seed(record_.seed);
    GameClock::set(0);
    frames_ = std::make_unique<EnterFrameManager>(nullptr);
    // The controller puts the level's ball skin on every ball when the level is chosen.
    if (!level.getStuffBalls().empty()) GamePool::getInstance().changeBallSkin(level.getStuffBalls().front());
    mode_ = std::make_unique<ClassicMode>(ClassicMode::MIN_SCALE, *this);
    mode_->setY(SMALL_FORM_Y);
    mode_->init(level);
    // A check changes nothing outside the round: the coins it collects are nobody's.
    mode_->setWatched(true);
    mode_->setRecorder(&recorder_);
}

RecordCheck::~RecordCheck() {
    mode_.reset();
    frames_.reset();
}

RecordCheck::Outcome RecordCheck::play(Deadline deadline) {
    // The clock is read once every so many frames: a round's frames take microseconds.
    constexpr std::uint32_t FRAMES_PER_CLOCK_READ = 1024;
    std::uint32_t sinceClockRead = 0;
    bool timedOut = false;
    phase_ = Phase::Showing;
    mode_->show([this] {
        phase_ = Phase::Playing;
        steering_.prepareRound(*mode_);
        mode_->start();
    });
    while (phase_ != Phase::Done) {
        frame();
        if (phase_ == Phase::Playing && RecordSteering::overran(record_, mode_->getRoundFrames())) break;
        if (++sinceClockRead == FRAMES_PER_CLOCK_READ) {
            sinceClockRead = 0;
            if (deadline != Deadline::max() && std::chrono::steady_clock::now() >= deadline) {
                timedOut = true;
                break;
            }
        }
    }
    Outcome outcome;
    outcome.timedOut = timedOut;
    outcome.ended = ended_;
    if (ended_) outcome.replayed = recorder_.current();
    outcome.matches = ended_ && RecordSteering::endAlike(outcome.replayed, record_);
    return outcome;
}

void RecordCheck::frame() {
    // A turn past the record's last one leaves the figure where it stands; the round then runs into its
    // overrun and does not match.
    steering_.steerFrame(*mode_);
    frames_->tick();
    pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
}

void RecordCheck::gameOver() {
    ended_ = true;
    phase_ = Phase::Hiding;
    mode_->hide([this] { phase_ = Phase::Done; });
}

void RecordCheck::showSavePopUp(unsigned ball, std::function<void(bool)> callback) {
    (void)ball;
    callback(steering_.answerSecondChance(*mode_));
}
