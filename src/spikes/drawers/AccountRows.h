#pragma once
#include "platform/display/Tweens.h"
#include "platform/services/DailyChallenge.h"
#include "platform/services/PlayerAccount.h"
#include "spikes/drawers/MenuButton.h"
#include "spikes/drawers/NamePopUp.h"

#include <functional>
#include <memory>

class ConfirmPopUp;

namespace drawers {

// The online rows of the side menu's game-services group: who is signed in (with the name the boards
// show), the name field (sign-in instead when signed out), sign-out behind a question, and the rank on
// today's challenge. Their texts follow the account and the challenge as their answers come.
class AccountRows {
  public:
    // How often the rows look whether the account or the challenge has changed.
    static constexpr double REFRESH_SECONDS = 0.25;

    struct Rows {
        MenuButton* status = nullptr;
        MenuButton* rank = nullptr;
        MenuButton* rename = nullptr;
        MenuButton* signOut = nullptr;
    };

    // `daily` may be null; `signIn` starts the services' sign-in.
    AccountRows(pf::PlayerAccount& account, pf::DailyChallenge* daily, Rows rows,
                std::function<void()> signIn);
    ~AccountRows();

    void refresh();
    // Signed in: the name field. Signed out: the services' sign-in.
    void askNameOrSignIn();
    // Asks first, then signs out.
    void askSignOut();
    NamePopUp& namePopUp() { return names_; }
    ConfirmPopUp* signOutQuestion() { return question_.get(); }

  private:
    pf::PlayerAccount& account_;
    pf::DailyChallenge* daily_;
    Rows rows_;
    std::function<void()> signIn_;
    NamePopUp names_;
    std::unique_ptr<ConfirmPopUp> question_;
    pf::Tweens::Id refreshCall_ = 0;
    // What the rows show now, so a refresh with nothing new touches no text.
    unsigned long seenAccount_ = ~0ul, seenDaily_ = ~0ul;
    bool seenSignedIn_ = false;
};

} // namespace drawers
