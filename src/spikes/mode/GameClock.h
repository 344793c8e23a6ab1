#pragma once

// The round's millisecond clock. Game logic reads it instead of the real clock so that a headless run repeats
// exactly: whoever drives the frames (the round, the simulator, a test) advances it by the frame's time.
class GameClock {
  public:
    static double now() { return now_; }
    static void advance(double ms) { now_ += ms; }
    static void set(double ms) { now_ = ms; }

  private:
    // Per thread: each thread that plays rounds keeps its own round's time.
    static inline thread_local double now_ = 0;
};
