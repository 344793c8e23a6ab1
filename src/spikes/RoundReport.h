#pragma once

class ClassicMode;
class LevelTemplate;

// What the end of a player's round tells beyond the profile's scores: the achievements it advances, the
// analytics of its score, coins, ball and background, and one more event towards the rating prompt.
class RoundReport {
  public:
    // `level` is the round's level (null reads as level 0); `reward` the coins the round earned.
    static void send(const LevelTemplate* level, ClassicMode& mode, unsigned reward);
};
