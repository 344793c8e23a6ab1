#pragma once
#include <functional>
#include <string>

namespace pf {

// The signed-in player of online services, as the player sees it: a display name to show and change, and
// a way to sign out. Answers come later, on the game's thread.
class PlayerAccount {
  public:
    // Why a new name was not taken: the server's rules (too long, control characters, empty, not text),
    // every name of that form already taken, no answer at all, or any other refusal.
    enum class NameAnswer { Taken, TooLong, ControlCharacter, Empty, NotText, Full, NoAnswer, Refused };
    using NameDone = std::function<void(NameAnswer)>;

    virtual ~PlayerAccount() = default;
    virtual bool isSignedIn() const = 0;
    // The name the boards show for this player ("Ann#4821", or "Player 4e054e" while unnamed); empty until
    // the server has said it.
    virtual std::string displayName() const = 0;
    // Asks the server to change the name; `done` runs once with its answer (never while this call runs).
    virtual void changeName(const std::string& name, NameDone done) = 0;
    // Forgets the player: the secret leaves the profile, with the tickets and the queued requests only this
    // player could have sent. Signing in again makes a new anonymous player.
    virtual void signOut() = 0;
    // Moves whenever anything above changes, so a screen knows when to read again.
    virtual unsigned long changeCount() const = 0;
};

} // namespace pf
