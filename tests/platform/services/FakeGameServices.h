/*
 * Plays the part of the game services with plain public fields: a test sets what is supported and
 * whether sign-in succeeds, then reads the recorded calls. Nothing is delayed, so init runs its
 * callback before it returns and signIn takes effect inside the call. Scores, unlocks and screens
 * are recorded without looking at signedIn, which leaves that check to the caller under test.
 */
#pragma once
#include "platform/services/GameServices.h"

#include <string>
#include <utility>
#include <vector>

// Game services whose sign-in the test decides, recording every call that reaches the platform.
class FakeGameServices : public pf::GameServices {
  public:
    bool supported = true;
    bool signInWorks = true;
    bool signedIn = false;
    Service offered = Service::GooglePlayGames;
    Service initialisedWith = Service::None;
    int signInRequests = 0;
    std::vector<std::string> unlocked;
    std::vector<std::pair<std::string, std::int64_t>> scores;
    std::vector<std::string> shownLeaderboards;
    int achievementScreens = 0;

    bool isSupported() const override { return supported; }
    // With the defaults only GooglePlayGames is answered with true. Clearing supported turns that
    // off as well.
    bool isServiceSupported(Service service) const override { return supported && service == offered; }
    void init(Service service, std::function<void()> onInitialised) override {
        initialisedWith = service;
        if (onInitialised) onInitialised();
    }
    bool isSignedIn() const override { return signedIn; }
    void signIn() override {
        ++signInRequests;
        // A refused sign-in still counts as a request and leaves signedIn as it was.
        if (signInWorks) signedIn = true;
    }
    bool hasLeaderboards() const override { return true; }
    bool hasAchievements() const override { return true; }
    void submitScore(const std::string& id, std::int64_t score) override { scores.emplace_back(id, score); }
    void unlockAchievement(const std::string& id) override { unlocked.push_back(id); }
    void showLeaderboard(const std::string& id) override { shownLeaderboards.push_back(id); }
    void showAchievements() override { ++achievementScreens; }
};
