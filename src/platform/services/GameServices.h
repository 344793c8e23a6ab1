#pragma once
#include "platform/display/Geometry.h"
#include "platform/services/DailyChallenge.h"
#include "platform/services/OnlineBoards.h"
#include "platform/services/PlayerAccount.h"
#include "platform/services/RankedRounds.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pf {

class Sprite;

// The platform's game services: sign-in, achievement unlocks, leaderboard scores and the platform's own
// screens of both. Calls return at once; nothing is awaited. Events arrive on the game's thread.
class GameServices {
  public:
    enum class Service { None, GooglePlayGames, GameCenter, LocalPlayer };

    // What the desktop's own achievement screen shows of one achievement; the game knows the texts and
    // the progress, the services know only whether it is unlocked.
    struct AchievementEntry {
        std::string id;
        std::string title;
        std::string description;
        unsigned progress = 0;
        unsigned maxProgress = 1;
    };
    using Catalogue = std::function<std::vector<AchievementEntry>()>;
    // Headings of those screens in the player's language, and a leaderboard's name by its id.
    struct ScreenTexts {
        std::string achievements = "Achievements";
        std::string leaderboards = "Leaderboards";
        std::function<std::string(const std::string& leaderboardId)> leaderboardName;
        // What an empty leaderboard says.
        std::string noScores = "No scores yet";
        // The mark of an achievement the online services have taken.
        std::string reported = "Sent";
        // The face that can show the player's language.
        std::string font = "notoel";
        // The same language's heavier face, for the texts of a list's rows (an achievement's title and
        // description): at their size the light face's strokes come out thinner than a pixel on a screen of
        // about a pixel a point.
        std::string rowFont = "notob";
    };

    virtual ~GameServices() = default;

    // The device offers game services at all, and which service in particular.
    virtual bool isSupported() const = 0;
    virtual bool isServiceSupported(Service service) const = 0;
    // Asks for the chosen service to start; `onInitialised` runs once it has (later, between frames).
    virtual void init(Service service, std::function<void()> onInitialised) = 0;

    virtual bool isSignedIn() const = 0;
    virtual void signIn() = 0;
    virtual bool hasLeaderboards() const = 0;
    virtual bool hasAchievements() const = 0;

    virtual void submitScore(const std::string& leaderboardId, std::int64_t score) = 0;
    virtual void unlockAchievement(const std::string& achievementId) = 0;
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
    virtual void showAchievements() = 0;

    // Where a platform that draws its screens inside the game puts them (phones draw their own and
    // ignore it), and how it learns the achievements' texts and progress for them.
    virtual void setScreenLayer(Sprite* /*layer*/, double /*width*/, double /*height*/) {}
    virtual void setAchievementCatalogue(Catalogue /*catalogue*/) {}
    virtual void setScreenTexts(ScreenTexts /*texts*/) {}
    // The part of the screen layer that is on the screen (the rest lies beyond the screen's edges); the
    // screens keep their contents inside it.
    virtual void setVisibleArea(const Rectangle& /*area*/) {}
    // Closes a platform screen that is showing (the Back key); false when none is.
    virtual bool closeShownScreen() { return false; }
    // The services' ranking of whole rounds; null when they rank only the scores they are given.
    virtual RankedRounds* rankedRounds() { return nullptr; }
    // The server's boards, for the game's own leaderboard screen; null when the services show their own.
    virtual OnlineBoards* onlineBoards() { return nullptr; }
    // The player's account (name, sign-out) and today's challenge, when the services have them (online).
    virtual PlayerAccount* playerAccount() { return nullptr; }
    virtual DailyChallenge* dailyChallenge() { return nullptr; }
};

} // namespace pf
