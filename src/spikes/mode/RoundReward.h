#pragma once

// What a round pays at its end, and the one tolerance every rule on played time uses. The played time is a
// sum of frame times, so nine seconds of frames may add up to a hair over nine seconds: a rule that asks
// "has the round lasted this long" or "how many started periods" first takes that hair off.
namespace RoundReward {

// Seconds of played time that do not count: far above the error of summing a few hundred thousand frame
// times, far below one frame.
inline constexpr double PLAYED_TIME_TOLERANCE_SECONDS = 1e-9;

// One coin per started Config::GOLD_TIME seconds of play, at least one.
unsigned coinsFor(double playedSeconds);

} // namespace RoundReward
