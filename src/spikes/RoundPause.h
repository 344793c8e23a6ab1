#pragma once
#include "platform/display/Tweens.h"

#include <functional>
#include <memory>

class CountIn;
class EnterFrameManager;
class PauseOverlay;

// A round held by the player (or by the window losing focus) and let go again. Held, the game's frames
// stop as they do in the background: the round, its animations and its sound stand still, and the
// "Paused" card offers Continue and Menu. Continue counts 3, 2, 1 over the standing round, half a second
// each, and only then does the round take its next frame, so the ball cannot kill the moment play goes
// on. No frame passes in the round while it is held, so its record is the same as if it never was.
class RoundPause {
  public:
    static constexpr int COUNT_FROM = 3;
    static constexpr double COUNT_STEP_SECONDS = 0.5;
    // Stops (false) and starts (true) the frames of the whole game: start-up hands in the display
    // engine's. Without one only the frame scheduler stands, which holds the round all the same.
    using FrameSwitch = std::function<void(bool run)>;
    static void setFrameSwitch(FrameSwitch frames) { frameSwitch_ = std::move(frames); }

    // `toMenu` ends the held round as a round ends.
    explicit RoundPause(std::function<void()> toMenu);
    ~RoundPause();

    // Holds the round and shows the card; from the count-in too.
    void pause();
    // Paused: the count-in starts.
    void resume();
    bool isPaused() const { return phase_ == Phase::Paused; }
    bool isCountingIn() const { return phase_ == Phase::CountingIn; }
    // Paused or counting in: the round takes no frame.
    bool holdsRound() const { return phase_ != Phase::Playing; }

    PauseOverlay& overlay() { return *overlay_; }
    CountIn& countIn() { return *countIn_; }

  private:
    enum class Phase { Playing, Paused, CountingIn };
    void holdFrames();
    void releaseFrames();
    void countStep();
    void stopCounting();
    void chooseMenu();
    static void switchFrames(bool run);

    std::function<void()> toMenu_;
    std::unique_ptr<PauseOverlay> overlay_;
    std::unique_ptr<CountIn> countIn_;
    Phase phase_ = Phase::Playing;
    // The scheduler held, so that the one paused is the one let go.
    EnterFrameManager* heldScheduler_ = nullptr;
    pf::Tweens::Id countCall_ = 0;
    int shownDigit_ = 0;
    static inline FrameSwitch frameSwitch_;
};
