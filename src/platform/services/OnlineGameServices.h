#pragma once
#include "platform/net/HttpClient.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/OnlineBoardReader.h"
#include "platform/services/OnlineDailyChallenge.h"
#include "platform/services/OnlinePlayerAccount.h"
#include "platform/services/OnlineStore.h"
#include "platform/services/OutboxSender.h"
#include "platform/services/RankedRounds.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pf {

// The game services of a brimvex-server. The first start with a server makes an anonymous player there
// and keeps its id and secret in the profile (never written anywhere else); from then on the player is
// signed in. Every ticketed round's record and every unlock goes to the outbox in the profile and from
// there to the server (OutboxSender). The leaderboard and achievement screens are still the local ones,
// which also keep every score and unlock, so nothing the player sees depends on the network.
class OnlineGameServices : public GameServices, public RankedRounds {
  public:
    // The server's limit on a record; a larger one is not sent.
    static constexpr std::size_t MAX_RECORD_BYTES = 64 * 1024;
    // A ticket lives an hour on the server; one older than this is not used for a new round.
    static constexpr std::int64_t TICKET_USABLE_MS = 50 * 60 * 1000;
    // Tickets of the level in play kept ahead in the profile, so that rounds played while the server
    // cannot be reached are still ranked once it can.
    static constexpr std::size_t TICKET_STOCK = 3;
    // A failed sign-in is tried again after this, twice as long each time up to the last.
    static constexpr std::int64_t SIGN_IN_RETRY_MS = 5000;
    static constexpr std::int64_t SIGN_IN_RETRY_MAX_MS = 5 * 60 * 1000;
    static constexpr double PUMP_INTERVAL = 1.0 / 60;
    // The outbox's name of a round of today's challenge: its answer carries the daily rank.
    static constexpr const char* DAILY_ROUND_KIND = "daily round";
    using NowMs = std::function<std::int64_t()>;

    // `server` is the base address ("http://127.0.0.1:8640"), without a trailing slash. `now` gives the
    // wall clock in milliseconds since 1970 (the real one when empty): tickets outlive the run.
    OnlineGameServices(std::string server, const std::string& databasePath, std::unique_ptr<HttpClient> http,
                       NowMs now = {});
    ~OnlineGameServices() override;

    bool isSupported() const override { return true; }
    bool isServiceSupported(Service service) const override { return service == Service::LocalPlayer; }
    void init(Service service, std::function<void()> onInitialised) override;
    bool isSignedIn() const override { return player_.has_value(); }
    void signIn() override;
    bool hasLeaderboards() const override { return true; }
    bool hasAchievements() const override { return true; }
    void submitScore(const std::string& leaderboardId, std::int64_t score) override;
    void unlockAchievement(const std::string& achievementId) override;
    void showLeaderboard(const std::string& id) override { local_.showLeaderboard(id); }
    void showAchievements() override { local_.showAchievements(); }
    void setScreenLayer(Sprite* layer, double width, double height) override {
        local_.setScreenLayer(layer, width, height);
    }
    void setAchievementCatalogue(Catalogue catalogue) override {
        local_.setAchievementCatalogue(std::move(catalogue));
    }
    void setScreenTexts(ScreenTexts texts) override { local_.setScreenTexts(std::move(texts)); }
    void setVisibleArea(const Rectangle& area) override { local_.setVisibleArea(area); }
    bool closeShownScreen() override { return local_.closeShownScreen(); }
    RankedRounds* rankedRounds() override { return this; }
    OnlineBoards* onlineBoards() override { return boards_.get(); }
    PlayerAccount* playerAccount() override { return account_.get(); }
    DailyChallenge* dailyChallenge() override { return daily_.get(); }
    // Forgets the player (see PlayerAccount::signOut); the local screens stay as they are.
    void signOut();
    // Whether the server has taken this unlock from the signed-in player.
    bool isReported(const std::string& achievementId) const;

    void prepareRound(unsigned level) override;
    std::optional<std::uint64_t> takeRoundSeed(unsigned level) override;
    void roundRecorded(unsigned level, std::uint64_t seed, const std::vector<std::uint8_t>& record) override;

    // The queued request that sends a round's record on its ticket.
    static OnlineStore::Outgoing roundRequest(const std::string& ticket,
                                              const std::vector<std::uint8_t>& record);

    // Delivers the answers that have come and sends what is due; the game's frame calls it (through a
    // repeating call from init on), tests call it themselves.
    void tick();
    const std::string& server() const { return server_; }
    std::string playerId() const { return player_ ? player_->id : std::string(); }
    std::size_t pendingRequests() const { return store_.pending(server_); }
    std::size_t ticketsFor(unsigned level) const { return store_.tickets(server_, level, usableSince()); }
    DesktopGameServices& local() { return local_; }

  private:
    void playerAnswered(const HttpResponse& response);
    void rowAnswered(const OnlineStore::Outgoing& row, const HttpResponse& response);
    void playDaily(const std::optional<OnlineStore::Ticket>& ticket);
    void ticketAnswered(unsigned level, const HttpResponse& response);
    std::string authorization() const;
    std::int64_t now() const { return now_(); }
    std::int64_t usableSince() const { return now() - TICKET_USABLE_MS; }

    std::string server_;
    DesktopGameServices local_;
    OnlineStore store_;
    NowMs now_;
    std::optional<OnlineStore::Player> player_;
    bool askingPlayer_ = false;
    std::int64_t nextSignInMs_ = 0;
    std::int64_t signInWaitMs_ = SIGN_IN_RETRY_MS;
    bool askingTicket_ = false;
    std::optional<unsigned> wantedLevel_;
    // The ticket the round now playing was started with, and whether it is today's challenge.
    std::optional<OnlineStore::Ticket> playing_;
    bool playingDaily_ = false;
    std::uint64_t pumpCall_ = 0;
    bool pumping_ = false;
    // Made once the client is there; they never touch it when they go.
    std::unique_ptr<OnlinePlayerAccount> account_;
    std::unique_ptr<OnlineDailyChallenge> daily_;
    // Last: the client goes first, so no answer arrives once the rest is gone.
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<OutboxSender> outbox_;
    std::unique_ptr<OnlineBoardReader> boards_;
};

} // namespace pf
