/*
 * Drives a fixed table of achievements from game events and reports finished ones to the game
 * services. A row's position ties together its settings identifier, its type and maximum, and its
 * text keys. The tracking calls feed data to the Achievement objects, which call back into report
 * when complete; save then writes the progress and flushes it together with any report state set
 * on the way. Both values sit in the profile under keys built from the identifier, so an
 * achievement with an empty one is passed over.
 */
#include "spikes/achievs/AchievManager.h"

#include "app/GlobalProfile.h"
#include "platform/services/Clock.h"
#include "platform/services/Settings.h"
#include "spikes/Resources.h"
#include "spikes/parser/ConfigParser.h"
#include "spikes/parser/LevelTemplate.h"
#include "utils/GameServicesHandler.h"
#include "utils/google/GA.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

using A = Achievement;

std::string progressKey(const Achievement& a) {
    return std::string(GlobalProfile::KEY_ACHIEVEMENT) + a.getId();
}
std::string stateKey(const Achievement& a) {
    return std::string(GlobalProfile::KEY_ACHIEVEMENT_REPORT) + a.getId();
}

// The bonus kinds the first sixteen achievements watch, in their order: coin, speed-up, speed-down,
// size-up, size-down, triple ball, skull, star.
constexpr unsigned BONUS_KINDS[] = {0, 4, 5, 2, 3, 1, 11, 10};
constexpr unsigned FIRST_BONUS = 1;
// Matched to BONUS_KINDS by position: 500 for kind 0, 25 for kinds 11 and 10. buildTable indexes
// both with the same i, so they must stay equally long.
constexpr unsigned MANY_BONUSES[] = {500, 100, 100, 100, 100, 100, 25, 25};

// The order of the rows is a contract: the index selects the identifier in the settings and the
// number in the text keys. Inserting or moving a row would give later achievements another row's
// identifier and texts.
std::vector<AchievManager::Row> buildTable() {
    std::vector<AchievManager::Row> rows;
    for (unsigned kind : BONUS_KINDS)
        rows.push_back({A::ACHIV_N_BONUS_TYPE, kind, FIRST_BONUS});
    for (std::size_t i = 0; i < std::size(BONUS_KINDS); ++i) {
        rows.push_back({A::ACHIV_N_BONUS_TYPE, BONUS_KINDS[i], MANY_BONUSES[i]});
    }
    for (unsigned score : {25u, 30u, 40u, 40u, 50u, 50u, 100u}) {
        // The level comes from the row count: 16 bonus rows precede these, so the first gets 16 -
        // 16 = level 0 and the seventh level 6. Rows added above would shift the levels.
        rows.push_back({A::ACHIV_N_LVL_SCORE, static_cast<unsigned>(rows.size() - 16), score});
    }
    for (unsigned score : {75u, 80u, 90u, 90u, 100u, 150u, 200u}) {
        // A second, higher target for the same seven levels; 23 rows now precede, so the count
        // starts at level 0 again.
        rows.push_back({A::ACHIV_N_LVL_SCORE, static_cast<unsigned>(rows.size() - 23), score});
    }
    for (unsigned level = 0; level < 7; ++level)
        rows.push_back({A::ACHIV_UNLOCK_ALL_IN_LVL, level, 1});
    for (unsigned days : {1u, 7u, 30u})
        rows.push_back({A::ACHIV_PLAY_ON_N_DAY, 0, days});
    for (unsigned rounds : {5u, 100u, 250u, 500u, 1000u})
        rows.push_back({A::ACHIV_PLAY_N_GAMES, 0, rounds});
    return rows;
}

std::string twoDigits(std::size_t index) {
    return (index < 10 ? "0" : "") + std::to_string(index);
}

// Clamps a stored value instead of letting it wrap: -1 becomes 0, not the largest unsigned.
unsigned toUnsigned(std::int64_t v) {
    if (v < 0) return 0;
    return v > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max()
                                                    : static_cast<unsigned>(v);
}

} // namespace

const std::vector<AchievManager::Row>& AchievManager::table() {
    static const std::vector<Row> rows = buildTable();
    return rows;
}

AchievManager& AchievManager::getInstance() {
    if (!instance_) instance_.reset(new AchievManager());
    return *instance_;
}

// References obtained from getInstance or getAchievements dangle after this.
void AchievManager::reset() {
    instance_.reset();
}

std::string AchievManager::titleKey(std::size_t index) {
    return "ACHIEV_" + twoDigits(index) + "_TITLE";
}
std::string AchievManager::descriptionKey(std::size_t index) {
    return "ACHIEV_" + twoDigits(index) + "_DESCR";
}

AchievManager::AchievManager() {
    const std::vector<Row>& rows = table();
    achievements_.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // An achievement without a usable identifier has nowhere to keep its progress; it stays inert.
        std::string id = pf::Settings::get()
                             .getTextAt(pf::Settings::ACHIEVEMENTS, i, pf::Settings::Form::ConsoleId)
                             .value_or("");
        // The callback holds this, so it is valid only as long as this manager, which also owns
        // the achievements.
        achievements_.emplace_back(std::move(id), rows[i].type, rows[i].paramId, rows[i].maxProgress,
                                   [this](Achievement& a) { report(a); });
    }
    load();
    resetWaitingStates();
    publishCatalogue();
}

void AchievManager::load() {
    const GlobalProfile& profile = GlobalProfile::getInstance();
    for (Achievement& a : achievements_) {
        if (!a.getId().empty()) a.setProgress(toUnsigned(profile.getInt(progressKey(a))));
    }
}

void AchievManager::save() {
    GlobalProfile& profile = GlobalProfile::getInstance();
    for (const Achievement& a : achievements_) {
        if (!a.getId().empty()) profile.setInt(progressKey(a), a.getProgress(), true);
    }
    profile.flush();
}

void AchievManager::resetWaitingStates() {
    GlobalProfile& profile = GlobalProfile::getInstance();
    for (const Achievement& a : achievements_) {
        // retryIfUnreported picks up only STATE_NOT_REPORTED, so a completed achievement left
        // waiting by an earlier run would otherwise be passed over by the tracking calls.
        if (!a.getId().empty() && getReportState(a) == A::STATE_WAIT) {
            profile.setInt(stateKey(a), A::STATE_NOT_REPORTED, true);
        }
    }
    profile.flush();
}

unsigned AchievManager::getReportState(const Achievement& achievement) const {
    return toUnsigned(GlobalProfile::getInstance().getInt(stateKey(achievement)));
}

void AchievManager::report(Achievement& achievement) {
    GameServicesHandler& services = GameServicesHandler::getInstance();
    // A skipped report leaves the state alone, so the next round end or purchase tries again. One that
    // went through is not repeated: an achievement completed early in a round end would otherwise be
    // reported again by every later step of the same call.
    if (achievement.getId().empty() || !services.isAuthenticated()) return;
    if (getReportState(achievement) == A::STATE_REPORTED) return;
    services.unlockAchiv(achievement.getId());
    // Asked again because the sign-in may be lost during the unlock call. The state then stays
    // unreported and a later tracking call retries.
    if (!services.isAuthenticated()) return;
    if (GA* analytics = GA::current()) analytics->trackEvent(ANALYTICS_CATEGORY, achievement.getId());
    GlobalProfile::getInstance().setInt(stateKey(achievement), A::STATE_REPORTED, true);
}

// Does not test for completion itself, so the caller must. The flush is needed because report
// leaves its state write to the caller.
void AchievManager::complete(Achievement& achievement) {
    report(achievement);
    GlobalProfile::getInstance().flush();
}

void AchievManager::retryIfUnreported(Achievement& achievement) {
    if (achievement.isComplete() && getReportState(achievement) == A::STATE_NOT_REPORTED) report(achievement);
}

unsigned AchievManager::daysSinceFirstStart() const {
    const double first = GlobalProfile::getInstance().getFirstLaunchTime();
    // Both times are in milliseconds; the division below turns them into days.
    const double elapsed = static_cast<double>(pf::Clock::get().wallMillis()) - first;
    // A clock set back before the first start counts as the first day.
    if (!(elapsed > 0)) return 0;
    const double days = elapsed / static_cast<double>(DAY_MS);
    // The limit comes before the cast because converting an out-of-range double to unsigned is
    // undefined. The cast drops the fraction: 36 hours are 1.5 days and count as 1.
    return days >= static_cast<double>(std::numeric_limits<unsigned>::max())
               ? std::numeric_limits<unsigned>::max()
               : static_cast<unsigned>(days);
}

void AchievManager::trackGame(unsigned level, unsigned score, const std::map<unsigned, unsigned>& bonuses) {
    const unsigned days = daysSinceFirstStart();
    for (Achievement& a : achievements_) {
        if (a.getId().empty()) continue;
        // A finished achievement no longer advances; it is only offered for reporting again.
        if (a.isComplete()) {
            retryIfUnreported(a);
            continue;
        }
        // Each step changes only achievements of its own type, so the order of the three does not
        // affect the progress.
        a.trackGame(level, score);
        a.trackPlayOnDay(days);
        for (const auto& [kind, count] : bonuses)
            a.trackBonus(kind, count);
    }
    save();
}

bool AchievManager::isLevelComplete(unsigned level) const {
    const std::vector<LevelTemplate>& levels = levels_ ? *levels_ : ConfigParser::getInstance().getLevels();
    const auto found = std::find_if(levels.begin(), levels.end(),
                                    [&](const LevelTemplate& l) { return l.getId() == level; });
    // A level absent from the list counts as incomplete, so it advances nothing.
    if (found == levels.end()) return false;
    const GlobalProfile& profile = GlobalProfile::getInstance();
    return profile.isLevelUnlocked(level) && profile.isThemesUnlocked(*found) &&
           profile.isBallsUnlocked(*found);
}

void AchievManager::trackUnlocks(unsigned level) {
    // Judged once, before the loop. The unlock rows have a maximum of 1, so a single
    // trackLvlUnlock finishes the matching one.
    const bool everything = isLevelComplete(level);
    for (Achievement& a : achievements_) {
        if (a.getId().empty()) continue;
        if (a.isComplete()) {
            retryIfUnreported(a);
        } else if (everything) {
            a.trackLvlUnlock(level);
        }
    }
    save();
}

void AchievManager::trackHighScore(unsigned level, unsigned score) {
    GameServicesHandler& services = GameServicesHandler::getInstance();
    // Nothing is stored here for later, so a score made while signed out is not sent by a
    // following call.
    if (!services.isAuthenticated()) return;
    const std::string board = GameServicesHandler::getLevelHighScoreId(static_cast<int>(level));
    if (board.empty()) return;
    services.reportScore(board, score);
}

void AchievManager::publishCatalogue() {
    GameServicesHandler::getInstance().setAchievementCatalogue([] {
        std::vector<pf::GameServices::AchievementEntry> entries;
        // The callback goes through instance_ rather than this, so it can outlive reset. It gives
        // an empty list then, and also while the constructor is still running, since instance_ is
        // set only afterwards.
        if (!instance_) return entries;
        const std::vector<Achievement>& all = instance_->getAchievements();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].getId().empty()) continue;
            // i is the table position, not the position in entries, so the texts still match after
            // an entry without an identifier is skipped.
            entries.push_back({all[i].getId(), Resources::getText(titleKey(i)),
                               Resources::getText(descriptionKey(i)), all[i].getProgress(),
                               all[i].getMaxProgress()});
        }
        return entries;
    });
}
