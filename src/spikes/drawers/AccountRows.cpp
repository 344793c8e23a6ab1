/*
 * Keeps four menu rows in step with a player account and an optional daily challenge. A repeating
 * call polls their change counters, and texts are rewritten only when a counter or the signed-in
 * state differs from what was last shown. Clicks branch on the same signed-in state, and their
 * callbacks end in the same refresh, so the display has one path.
 */
#include "spikes/drawers/AccountRows.h"

#include "spikes/ConfirmPopUp.h"
#include "spikes/OnlineMessages.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"

namespace drawers {

namespace {

// The name without the tag the server adds ("Ann#4821" is typed as "Ann"); an unnamed player starts empty.
std::string typedPart(const std::string& display, bool named) {
    if (!named) return {};
    // The last '#' is the cut, so a name with its own keeps it: "A#b#12" gives "A#b".
    const std::size_t tag = display.rfind('#');
    return tag == std::string::npos ? display : display.substr(0, tag);
}

} // namespace

// All four row pointers are used unchecked and must be set; rows, account and challenge must
// outlive this object, since the repeated refresh uses them.
AccountRows::AccountRows(pf::PlayerAccount& account, pf::DailyChallenge* daily, Rows rows,
                         std::function<void()> signIn)
    : account_(account), daily_(daily), rows_(rows), signIn_(std::move(signIn)) {
    rows_.rename->setClickFunction([this] { askNameOrSignIn(); });
    rows_.signOut->setClickFunction([this] { askSignOut(); });
    // The seen counters start at ~0ul, so this first call finds a difference and fills the rows.
    refresh();
    refreshCall_ = pf::Tweens::main().delayedCall([this] { refresh(); }, REFRESH_SECONDS, 0);
}

AccountRows::~AccountRows() {
    // The repeated call captures this object and would otherwise run on a destroyed one.
    pf::Tweens::main().remove(refreshCall_);
}

void AccountRows::refresh() {
    const bool signedIn = account_.isSignedIn();
    const unsigned long accountChanges = account_.changeCount();
    // Without a challenge the count stays 0 and never triggers a rewrite after the first.
    const unsigned long dailyChanges = daily_ ? daily_->changeCount() : 0;
    if (signedIn == seenSignedIn_ && accountChanges == seenAccount_ && dailyChanges == seenDaily_) return;
    seenSignedIn_ = signedIn;
    seenAccount_ = accountChanges;
    seenDaily_ = dailyChanges;
    const std::string name = account_.displayName();
    rows_.status->setText(
        signedIn ? TextTables::fillPlaceholders(Resources::getText(OnlineMessages::ONLINE_SIGNED_IN),
                                                name.empty() ? std::string("...") : name)
                 : Resources::getText(OnlineMessages::ONLINE_SIGNED_OUT));
    // Stays empty when signed out or without a challenge today, which clears an old rank.
    std::string rank;
    if (signedIn && daily_ && daily_->today()) {
        const std::optional<unsigned> r = daily_->rank();
        rank = r ? TextTables::fillPlaceholders(Resources::getText(OnlineMessages::DAILY_RANK), *r)
                 : Resources::getText(OnlineMessages::DAILY_NO_RANK);
    }
    rows_.rank->setText(rank);
    // Signed out, the name's row signs in and the sign-out row goes: the rows stay together.
    rows_.rename->setText(
        Resources::getText(signedIn ? OnlineMessages::ONLINE_CHANGE_NAME : OnlineMessages::ONLINE_SIGN_IN));
    rows_.signOut->setVisible(signedIn);
    rows_.signOut->setTouchable(signedIn);
}

void AccountRows::askNameOrSignIn() {
    if (!account_.isSignedIn()) {
        if (signIn_) signIn_();
        return;
    }
    const std::string display = account_.displayName();
    // The server names an unnamed player "Player" and a short id, with no tag.
    const bool named = display.find('#') != std::string::npos;
    names_.open(account_, typedPart(display, named), [this] { refresh(); });
}

void AccountRows::askSignOut() {
    // The row is hidden when signed out, but this method is public and can be called directly.
    if (!account_.isSignedIn()) return;
    if (!question_)
        question_ = std::make_unique<ConfirmPopUp>(OnlineMessages::ONLINE_SIGN_OUT_QUESTION,
                                                   OnlineMessages::ONLINE_SIGN_OUT_YES,
                                                   OnlineMessages::ONLINE_SIGN_OUT_NO);
    question_->ask([this] {
        account_.signOut();
        // Updates the rows at once instead of at the next poll, up to 0.25 seconds later.
        refresh();
    });
}

} // namespace drawers
