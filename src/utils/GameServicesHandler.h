#pragma once
#include "platform/services/GameServices.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The game's one door to the platform's game services. Every operation does nothing but write a line to
// the debug output when the services are missing or the player is not signed in, so the game never
// depends on them.
class GameServicesHandler {
  public:
    static constexpr unsigned LEVEL_COUNT = 7;
    // The settings' address of the online services' server.
    static constexpr const char* SERVER_SETTING = "/server";

    // The instance, created on first use with no services at all.
    static GameServicesHandler& getInstance();

    // The start: hands over the platform's services (nullptr: none, as with --no-game-services), chooses
    // the service, and signs in once the services report that they have started. A second start
    // replaces the first.
    void start(std::unique_ptr<pf::GameServices> services);
    // The desktop's services, kept in the profile database at `databasePath`, or none when `enabled` is
    // false: those of the server at `server` (else the "server" of the settings), else the local ones.
    // Errors go to the debug output and leave the game without services.
    void startDesktop(bool enabled, const std::string& databasePath, const std::string& server = {});
    // The server address to use from `given` or the settings: http or https, without a trailing slash;
    // empty for none (and a line in the debug output for one that is not an address).
    static std::string chooseServer(const std::string& given);

    // Ranked rounds (services that play rounds again): a ticket is asked for ahead, its seed taken when
    // the round starts (none: the round plays on a local seed), and the ended round's record handed on.
    void prepareRound(unsigned level);
    std::optional<std::uint64_t> takeRoundSeed(unsigned level);
    void roundRecorded(unsigned level, std::uint64_t seed, const std::vector<std::uint8_t>& record);

    bool isSupported() const;
    bool isAuthenticated() const;
    void signIn();
    void showLeaderboard(const std::string& id);
    void showAchievments();
    void reportScore(const std::string& id, std::int64_t score);
    void unlockAchiv(const std::string& id);

    // The layer the desktop draws its achievement and leaderboard screens on (the controller's overlay).
    void setScreenLayer(pf::Sprite* layer, double width, double height);
    // Texts and progress the desktop's achievement screen shows; the achievements hand it over.
    void setAchievementCatalogue(pf::GameServices::Catalogue catalogue);

    // The leaderboard of level 0 to 6 from the settings; empty for any other level or a missing setting.
    static std::string getLevelHighScoreId(int level);
    // The service chosen for these platform services.
    static pf::GameServices::Service chooseService(const pf::GameServices& services);

    pf::GameServices* services() const { return services_.get(); }
    // The server's boards while the player is signed in to services that have them; null otherwise.
    pf::OnlineBoards* onlineBoards() const;
    // The online player's account and today's challenge; null without online services.
    pf::PlayerAccount* playerAccount() const { return isSupported() ? services_->playerAccount() : nullptr; }
    pf::DailyChallenge* dailyChallenge() const {
        return isSupported() ? services_->dailyChallenge() : nullptr;
    }
    // Lets the services go (at exit: the desktop's services write into the profile's database).
    void stop() {
        services_.reset();
        chosen_ = pf::GameServices::Service::None;
    }

  private:
    GameServicesHandler() = default;
    void applyScreenSettings();

    std::unique_ptr<pf::GameServices> services_;
    // None also when the services are there but offer no service the game knows: nobody signs in then.
    pf::GameServices::Service chosen_ = pf::GameServices::Service::None;
    pf::Sprite* layer_ = nullptr;
    double layerWidth_ = 0;
    double layerHeight_ = 0;
    pf::GameServices::Catalogue catalogue_;
};
