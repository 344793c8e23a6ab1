#pragma once
#include <functional>

// What a round needs from whoever runs it: the game controller in play, the simulator headless. The round
// calls nothing else outside its own pieces.
class RoundController {
  public:
    virtual ~RoundController() = default;

    // The figure centre's y in the menu state and in play.
    virtual int getSmallFormY() const = 0;
    virtual int getBigFormY() const = 0;
    // The last ball has died: touches stop turning the figure.
    virtual void setTransitionState() = 0;
    // A second chance was taken: play goes on.
    virtual void setGameState() = 0;
    // The round is over and no second chance follows.
    virtual void gameOver() = 0;
    // Offers the second chance for the dead ball's skin; `callback` gets the one answer.
    virtual void showSavePopUp(unsigned ball, std::function<void(bool)> callback) = 0;
    // The score has changed: the backgrounds follow it.
    virtual void changeThemeScore() = 0;
    virtual void shakeScreen() = 0;
};
