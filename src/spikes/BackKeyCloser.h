#pragma once

class Game;
class RewardedVideo;

// Escape and the gamepad's B close what is topmost, one thing a press: a video on screen, the game
// services' screens, the rating prompt, the second-chance offer (as its "no thanks"), a message (as its OK),
// any other modal pop-up, an open drawer, and last the prize wheel screen.
class BackKeyCloser {
  public:
    // True when something was closed.
    static bool closeTopmost(Game& game, RewardedVideo& video);
};
