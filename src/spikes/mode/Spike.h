#pragma once

// One spike: a triangle standing on a side of the figure, base along the side, tip into the figure.
// Spikes are pooled; a handler sets one up when it places it and resets it when it is removed.
class Spike {
  public:
    static constexpr int STATE_IDLE = 0;
    static constexpr int STATE_HIDE = 1;
    static constexpr int STATE_SHOW = 2;
    static constexpr unsigned DIR_NONE = 999;
    static constexpr double BASE_WIDTH = 43;
    static constexpr double BASE_HEIGHT = 36;
    static constexpr double HIT_SIZE = 0.8;
    static constexpr double MIN_HIT_SIZE = 0.4;

    // Width and height are the base sizes times `sizeMod`, rounded. A placed spike starts ungrown, so a spike
    // taken from the pool never carries the height of its previous use.
    void setup(double x, unsigned direction, double sizeMod);
    void reset();

    int getState() const { return state; }
    void setState(int s) { state = s; }
    bool isShowing() const { return state == STATE_SHOW; }
    bool isHiding() const { return state == STATE_HIDE; }

    int state = STATE_IDLE;
    double x = 0;
    unsigned direction = DIR_NONE;
    unsigned width = 0;
    unsigned height = 0;
    double curHeight = 0;
};
