#pragma once

// What the main menu needs from the game controller: the drawers and the wheel screen its buttons open, the
// gift's state for its badges, and the coins a round left to pay once the menu is back.
class MenuHost {
  public:
    virtual ~MenuHost() = default;
    virtual void showMenuDrawer() = 0;
    virtual void showLevelDrawer() = 0;
    // The prize wheel's screen, flipped in.
    virtual void showGiftScreen() = 0;
    virtual bool isGiftReady() const = 0;
    // The side menu's gift entry carries the same badge as the centre button.
    virtual void setGiftEntryNotification(bool ready) = 0;
    // Pays the coins the last round earned.
    virtual void giveGems() = 0;
    // Plays today's challenge of the online services, when there is one.
    virtual void playDailyChallenge() = 0;
};
