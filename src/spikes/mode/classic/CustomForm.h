#pragma once
#include "spikes/mode/Figure.h"

// One of the ten built-in outlines, each a list of raw points and the transform applied to every one.
class CustomForm : public Figure {
  public:
    static constexpr unsigned HEART = 0;
    static constexpr unsigned HEART2 = 1;
    static constexpr unsigned CROSS = 2;
    static constexpr unsigned STAR = 3;
    static constexpr unsigned CASUAL_CROSS = 4;
    static constexpr unsigned ROMBUS = 5;
    static constexpr unsigned CROSS3 = 6;
    static constexpr unsigned CROSS4 = 7;
    static constexpr unsigned TRIANGLE = 8;
    static constexpr unsigned HEX = 9;
    static constexpr unsigned FORM_COUNT = 10;
    static constexpr double TRIANGLE_GEM_MAX_R = 0.65;

    // An id outside the built-in set would read past the tables; it is replaced by HEART with a message.
    explicit CustomForm(unsigned id);

    unsigned getId() const { return id_; }
    double getGameOverRotation() const override;
    double getMaxGemR() const override;

  protected:
    void prepareVerticies() override;

  private:
    unsigned id_;
};
