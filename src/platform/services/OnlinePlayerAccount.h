#pragma once
#include "platform/net/HttpClient.h"
#include "platform/services/PlayerAccount.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pf {

// The player's account on a brimvex-server: the display name (GET /v1/players/me once signed in, asked
// again later when it fails), a new name (PUT /v1/players/me/name, the server's rules and refusals), and
// sign-out, which the services carry out (they hold the secret).
class OnlinePlayerAccount : public PlayerAccount {
  public:
    static constexpr std::int64_t RETRY_MS = 5000;
    static constexpr std::int64_t RETRY_MAX_MS = 5 * 60 * 1000;
    using Authorization = std::function<std::string()>;
    using SignedIn = std::function<bool()>;
    using NowMs = std::function<std::int64_t()>;

    // `signedIn` is asked every frame, `authorization` (which builds the header) only for a request.
    OnlinePlayerAccount(HttpClient& http, std::string server, Authorization authorization, SignedIn signedIn,
                        NowMs now, std::function<void()> signOut);

    bool isSignedIn() const override { return signedIn_(); }
    std::string displayName() const override { return display_; }
    void changeName(const std::string& name, NameDone done) override;
    void signOut() override;
    unsigned long changeCount() const override { return changes_; }

    // Sends what is due and hands over answers owed; the services call it on every pump, with the clock.
    void tick(std::int64_t nowMs);
    // The services signed a player in: its name is asked for.
    void signedIn();
    // The services let the player go: the name goes with it.
    void signedOut();

    // What a refusal of a new name means, from the server's reason code.
    static NameAnswer refusalOf(const HttpResponse& response);

  private:
    void askName();
    void nameAnswered(const HttpResponse& response, unsigned long epoch);
    void changeAnswered(const HttpResponse& response, const NameDone& done, unsigned long epoch);
    bool takeDisplay(const HttpResponse& response);

    HttpClient& http_;
    std::string server_;
    Authorization authorization_;
    SignedIn signedIn_;
    NowMs now_;
    std::function<void()> signOut_;
    std::string display_;
    bool asking_ = false;
    std::int64_t nextAskMs_ = 0;
    std::int64_t waitMs_ = RETRY_MS;
    bool nameWanted_ = false;
    unsigned long epoch_ = 0;
    unsigned long changes_ = 0;
    // Answers that are known at once (no player to ask for) still arrive on a later tick, as promised.
    std::vector<std::pair<NameDone, NameAnswer>> owed_;
};

} // namespace pf
