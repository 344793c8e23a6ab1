#pragma once

class ClassicMode;
class LevelTemplate;
class ReplayPlayback;

// What a playback needs of the game controller that shows the round: to be let in from the menu, to hand
// the round back, and the round itself.
class PlaybackHost {
  public:
    virtual ~PlaybackHost() = default;
    // Shows `level` and starts a round steered by `playback`; false when the controller cannot (not in its
    // menu, or watching already).
    virtual bool watch(ReplayPlayback& playback, const LevelTemplate& level) = 0;
    // The round goes back to rest and, with `backToMenu`, the menu returns.
    virtual void stopWatching(bool backToMenu = true) = 0;
    // The round the controller plays (null before it is made).
    virtual ClassicMode* getClassicMode() const = 0;
};
