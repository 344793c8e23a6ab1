#pragma once
#include "replay/ReplayRecord.h"

#include <map>
#include <set>
#include <vector>

class LevelTemplate;

// The states a round of each level can start from. A launch's first round starts fresh; each later round
// starts from what the round before it left behind: the ball where it came to rest, the score it ended on
// (which the opening spikes and bonus chance still see), the bonus chances still to be skipped, and the
// most bonuses at once of the schedule last played. The level's own rules bound those: the score is
// never past the level's last one (when it has one), the delay never more than one of its bonus kinds
// sets, and the maximum is the fresh one or one of its schedules'.
class StartStates {
  public:
    // Knows no level: only the fresh start is taken.
    StartStates() = default;
    explicit StartStates(const std::vector<LevelTemplate>& levels);

    // The record starts from a state a round of its level can have.
    bool allows(const ReplayRecord& record) const;

  private:
    struct Carried {
        // 0: the level has no last score.
        unsigned lastScore = 0;
        unsigned largestDelay = 0;
        std::set<unsigned> maxima;
    };
    std::map<unsigned, Carried> byLevel_;
};
