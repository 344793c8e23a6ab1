#pragma once

#include "Signal.h"

// The game's one-shot effects, each built from a few shaped tones and noise bursts. Every effect is mono
// and returned at its natural level; the catalogue normalises it.
class EffectSounds {
  public:
    // Number of wall-hit pitches ("hitWall0" to "hitWall50", one per five points of score).
    static constexpr int HIT_WALL_STEPS = 11;

    static Signal click();
    static Signal noClick();
    static Signal startGame();
    static Signal endGame();
    static Signal hitSpike();
    // step 0 to HIT_WALL_STEPS - 1, each a step higher on a pentatonic scale.
    static Signal hitWall(int step);
    static Signal hitWallExtra();
    static Signal secondChance();
    static Signal bonusHide();
    static Signal bonusShow();
    static Signal bonusCoinCollect();
    static Signal bonusDeathCollect();
    static Signal bonusSizeDownCollect();
    static Signal bonusSizeUpCollect();
    static Signal bonusSpeedDownCollect();
    static Signal bonusSpeedUpCollect();
    static Signal bonusStarCollect();
    static Signal bonusTripleCollect();
    static Signal wheelRotation();
    static Signal wheelRuby();
    static Signal income();

    // Frequency of the wall hit of `step`, exposed so the pitch order is a stated fact, not a side effect.
    static double hitWallFrequency(int step);
};
