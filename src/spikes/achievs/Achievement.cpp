/*
 * Holds one achievement's progress and decides which events advance it. Each tracking call filters
 * by type, and by parameter where there is one, then ends in checkComplete, which calls the
 * reporter.
 */
#include "spikes/achievs/Achievement.h"

#include <algorithm>
#include <limits>

Achievement::Achievement(std::string id, unsigned type, unsigned paramId, unsigned maxProgress,
                         Reporter reporter)
    : id_(std::move(id)), type_(type), paramId_(paramId), maxProgress_(maxProgress),
      reporter_(std::move(reporter)) {}

void Achievement::add(unsigned amount) {
    // Stops at the largest unsigned instead of wrapping to a small number.
    progress_ = amount > std::numeric_limits<unsigned>::max() - progress_
                    ? std::numeric_limits<unsigned>::max()
                    : progress_ + amount;
}

void Achievement::trackGame(unsigned level, unsigned score) {
    if (type_ == ACHIV_PLAY_N_GAMES) add(1);
    // Keeps the best score; scores are not summed.
    if (type_ == ACHIV_N_LVL_SCORE && paramId_ == level) progress_ = std::max(progress_, score);
    checkComplete();
}

void Achievement::trackBonus(unsigned kind, unsigned count) {
    if (type_ == ACHIV_N_BONUS_TYPE && paramId_ == kind) add(count);
    checkComplete();
}

void Achievement::trackLvlUnlock(unsigned level) {
    if (type_ == ACHIV_UNLOCK_ALL_IN_LVL && paramId_ == level) add(1);
    checkComplete();
}

void Achievement::trackPlayOnDay(unsigned days) {
    // Replaces the progress, since days is already a total.
    if (type_ == ACHIV_PLAY_ON_N_DAY) progress_ = days;
    checkComplete();
}

void Achievement::checkComplete() {
    if (!isComplete()) return;
    // Cuts an overshoot, so 515 of 500 is kept as 500.
    progress_ = maxProgress_;
    // Runs at every check while complete, so the reporter must tolerate repeats.
    if (reporter_) reporter_(*this);
}
