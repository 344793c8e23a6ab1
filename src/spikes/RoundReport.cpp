/*
 * Passes one finished round on to the achievements, then to analytics if an instance exists, then
 * to the rating prompt. It keeps no state: the score comes from the mode, and the last ball and
 * theme from the profile.
 */
#include "spikes/RoundReport.h"

#include "app/GlobalProfile.h"
#include "app/RatePrompt.h"
#include "spikes/achievs/AchievManager.h"
#include "spikes/mode/BonusGenerator.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "spikes/parser/LevelTemplate.h"
#include "utils/google/GA.h"

#include <string>

void RoundReport::send(const LevelTemplate* currentLevel, ClassicMode& mode, unsigned reward) {
    const unsigned level = currentLevel ? currentLevel->getId() : 0;
    const unsigned score = mode.getScore();
    AchievManager& achievements = AchievManager::getInstance();
    achievements.trackHighScore(level, score);
    // A mode without a bonus generator still counts for the high score above, but not as a tracked
    // game.
    if (BonusGenerator* bonuses = mode.getBonusGenerator())
        achievements.trackGame(level, score, bonuses->getCollectedBonuses());
    if (GA* ga = GA::current()) {
        const GlobalProfile& profile = GlobalProfile::getInstance();
        ga->trackEvent("score " + std::to_string(level), static_cast<long long>(score));
        ga->trackEvent("coins", static_cast<long long>(reward));
        ga->trackEvent("ball", static_cast<long long>(profile.getLastBall(level)));
        // A level whose background was never changed shows its first one.
        int theme = profile.getLastTheme(level);
        // A negative theme means none is stored; without a level or themes to fall back on, it is
        // sent as it is.
        if (theme < 0 && currentLevel && !currentLevel->getStuffThemes().empty())
            theme = static_cast<int>(currentLevel->getStuffThemes().front());
        ga->trackEvent("theme", static_cast<long long>(theme));
    }
    RatePrompt::getInstance().logEvent();
}
