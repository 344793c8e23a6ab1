#pragma once
#include "replay/RecordSteering.h"
#include "replay/ReplayRecord.h"
#include "replay/ReplayRecorder.h"
#include "spikes/mode/RoundController.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class ClassicMode;
class EnterFrameManager;
class LevelTemplate;

// Plays a recorded round again headless, as fast as it goes, to see whether it ends as recorded: it stands
// in for the game controller (shows the round, starts it steered by the record, gives the recorded answer
// to the second chance, takes it back after the end) and draws and sounds nothing. What it needs is the
// round alone: the level configuration, the sound manager (a silent one will do) and, for the ball sizes,
// the atlas, all set up by the caller.
//
// Use:
//   RecordCheck check(*level, record);       // the level must be the record's and outlive the check
//   const RecordCheck::Outcome o = check.play();
class RecordCheck : public RoundController {
  public:
    // Screen positions the controller would give the figure; they only matter to the show and hide tweens.
    static constexpr int SMALL_FORM_Y = 430;
    static constexpr int BIG_FORM_Y = 402;

    struct Outcome {
        // The round as it ended this time (score, frames, reward); zeros when it did not end.
        ReplayRecord replayed;
        bool ended = false;
        // It ended with the recorded score, frames and reward.
        bool matches = false;
        // The check was given up at its deadline, before the round ended or overran.
        bool timedOut = false;
    };
    using Deadline = std::chrono::steady_clock::time_point;

    // `record` must outlive the check.
    RecordCheck(const LevelTemplate& level, const ReplayRecord& record);
    ~RecordCheck() override;
    RecordCheck(const RecordCheck&) = delete;
    RecordCheck& operator=(const RecordCheck&) = delete;

    // Plays the round to its end, or until it has run RecordSteering::OVERRUN_FRAMES past the record's, or
    // until `deadline`.
    Outcome play(Deadline deadline = Deadline::max());

    // RoundController
    int getSmallFormY() const override { return SMALL_FORM_Y; }
    int getBigFormY() const override { return BIG_FORM_Y; }
    void setTransitionState() override {}
    void setGameState() override {}
    void gameOver() override;
    void showSavePopUp(unsigned ball, std::function<void(bool)> callback) override;
    void changeThemeScore() override {}
    void shakeScreen() override {}

  private:
    enum class Phase { Showing, Playing, Hiding, Done };

    void frame();

    const ReplayRecord& record_;
    RecordSteering steering_;
    std::unique_ptr<EnterFrameManager> frames_;
    std::unique_ptr<ClassicMode> mode_;
    ReplayRecorder recorder_;
    Phase phase_ = Phase::Showing;
    bool ended_ = false;
};
