#pragma once
#include "spikes/mode/Figure.h"

// The outer boundary of two regular p-gons laid over each other with a turn of π/p: 4p vertices, alternating
// between points on the circle and inner points.
class Star : public Figure {
  public:
    static constexpr unsigned MIN_POINTS = 3;

    explicit Star(unsigned p);

    unsigned getPoints() const { return p_; }
    double getGameOverRotation() const override { return 0; }

  protected:
    void prepareVerticies() override;

  private:
    unsigned p_;
};
