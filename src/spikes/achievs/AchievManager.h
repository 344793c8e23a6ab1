#pragma once
#include "spikes/achievs/Achievement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LevelTemplate;

// The 45 achievements: their progress and report states live in the profile, they advance at the end of
// a round, after a purchase in the level drawer and with the round's score, and each one is reported to
// the game services once complete, again at the next round end or purchase when the player was signed
// out. Every tracking call writes all progress values with one flush.
class AchievManager {
  public:
    static constexpr std::size_t ACHIEVEMENT_COUNT = 45;
    static constexpr const char* ANALYTICS_CATEGORY = "achiev";
    static constexpr std::int64_t DAY_MS = 24LL * 60 * 60 * 1000;

    // One row of the fixed table: type, parameter, maximum.
    struct Row {
        unsigned type;
        unsigned paramId;
        unsigned maxProgress;
    };
    static const std::vector<Row>& table();

    // The single instance; the first call builds the achievements from the settings' identifiers and
    // loads their progress from the profile.
    static AchievManager& getInstance();
    // Drops the instance, so the next getInstance() starts afresh (tests, a reopened profile).
    static void reset();

    // The end of a round: `bonuses` maps each bonus kind collected in the round to its count.
    void trackGame(unsigned level, unsigned score, const std::map<unsigned, unsigned>& bonuses);
    // After every successful purchase of a background or a ball of `level`.
    void trackUnlocks(unsigned level);
    // The end of a round, just before trackGame: the score goes to the level's leaderboard.
    void trackHighScore(unsigned level, unsigned score);

    // The levels a purchase is judged against; nullptr (the default) means the loaded configuration.
    void setLevels(const std::vector<LevelTemplate>* levels) { levels_ = levels; }

    void save();
    void load();
    // Reports one complete achievement and flushes its report state.
    void complete(Achievement& achievement);

    const std::vector<Achievement>& getAchievements() const { return achievements_; }
    Achievement& getAchievement(std::size_t index) { return achievements_.at(index); }
    unsigned getReportState(const Achievement& achievement) const;
    // "ACHIEV_07_TITLE" for index 7; the same with "_DESCR".
    static std::string titleKey(std::size_t index);
    static std::string descriptionKey(std::size_t index);

  private:
    AchievManager();
    // The completion check's report: the state is written in the tracking call's batch.
    void report(Achievement& achievement);
    void retryIfUnreported(Achievement& achievement);
    void resetWaitingStates();
    unsigned daysSinceFirstStart() const;
    bool isLevelComplete(unsigned level) const;
    void publishCatalogue();

    std::vector<Achievement> achievements_;
    const std::vector<LevelTemplate>* levels_ = nullptr;

    static inline std::unique_ptr<AchievManager> instance_;
};
