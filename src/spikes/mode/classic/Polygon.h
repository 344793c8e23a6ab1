#pragma once
#include "spikes/mode/Figure.h"

// A regular polygon of n sides on the circle of radius CIRCLE_R, its bottom side horizontal.
class Polygon : public Figure {
  public:
    static constexpr unsigned MIN_SIDES = 3;
    static constexpr double TRIANGLE_SCORE_SCALE = 0.9;
    static constexpr double OCTAGON_GEM_MAX_R = 0.9;

    // Fewer than three sides make no outline; such a count is raised to three.
    explicit Polygon(unsigned n);

    unsigned getSides() const { return n_; }
    double getGameOverRotation() const override;
    double getMaxGemR() const override;

  protected:
    void prepareVerticies() override;

  private:
    unsigned n_;
};
