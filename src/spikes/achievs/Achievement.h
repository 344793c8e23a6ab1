#pragma once
#include <functional>
#include <string>

// One achievement: what advances it (its type and the level or bonus kind it watches) and how far it is.
// Each tracking step touches the progress only for its own type and parameter, then runs the completion
// check, which caps the progress at the maximum and hands the achievement to the reporter.
class Achievement {
  public:
    static constexpr unsigned ACHIV_PLAY_N_GAMES = 0;
    static constexpr unsigned ACHIV_N_LVL_SCORE = 1;
    static constexpr unsigned ACHIV_N_BONUS_TYPE = 2;
    static constexpr unsigned ACHIV_UNLOCK_ALL_IN_LVL = 3;
    static constexpr unsigned ACHIV_UNLOCK_ALL = 4;
    static constexpr unsigned ACHIV_PLAY_ON_N_DAY = 5;
    static constexpr unsigned ACHIV_N_CHALLENGES = 6;

    static constexpr unsigned STATE_NOT_REPORTED = 0;
    static constexpr unsigned STATE_WAIT = 1;
    static constexpr unsigned STATE_REPORTED = 2;

    using Reporter = std::function<void(Achievement&)>;

    Achievement(std::string id, unsigned type, unsigned paramId, unsigned maxProgress, Reporter reporter);

    // A finished round: one more round played, or the round's score on the watched level.
    void trackGame(unsigned level, unsigned score);
    // `count` bonuses of `kind` collected in a round.
    void trackBonus(unsigned kind, unsigned count);
    // A purchase left `level` with everything unlocked.
    void trackLvlUnlock(unsigned level);
    // `days` whole days have passed since the first start.
    void trackPlayOnDay(unsigned days);

    const std::string& getId() const { return id_; }
    unsigned getType() const { return type_; }
    unsigned getParamId() const { return paramId_; }
    unsigned getMaxProgress() const { return maxProgress_; }
    unsigned getProgress() const { return progress_; }
    void setProgress(unsigned progress) { progress_ = progress; }
    bool isComplete() const { return progress_ >= maxProgress_; }

  private:
    void checkComplete();
    // Adds without wrapping round: a stored progress near the limit stays at the limit.
    void add(unsigned amount);

    std::string id_;
    unsigned type_;
    unsigned paramId_;
    unsigned maxProgress_;
    unsigned progress_ = 0;
    Reporter reporter_;
};
