#pragma once
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>

namespace pf {
class Image;
}

// The score inside the figure: a pale circle, the caption above the digits (seen only in the menu) and the
// big faint digits of the current score.
class ScorePanel : public pf::Sprite {
  public:
    static constexpr const char* CIRCLE = "circle2";
    static constexpr const char* TITLE_KEY = "MAIN_SCORE";
    static constexpr double TITLE_SIZE = 50;
    static constexpr double TITLE_TOP = 122;
    static constexpr double DIGITS_SIZE = 142;
    static constexpr double DIGITS_ALPHA = 0.09;
    static constexpr double DIGITS_INSET = 25;
    static constexpr double DIGITS_HEIGHT = 300;
    static constexpr pf::Rgb TEXT_COLOR = 0x000000;
    // Opacity of the caption while the menu shows the small figure.
    static constexpr double HIDDEN_TITLE_ALPHA = 0.25;
    // Caption fades last seven 30-per-second frames.
    static constexpr double FADE_FRAMES = 7;

    explicit ScorePanel(double radius);
    ~ScorePanel() override;

    unsigned getScore() const { return score_; }
    void setScore(unsigned score);
    void reset() { setScore(0); }
    void increase() { setScore(score_ + 1); }

    // Play begins: the caption fades away. The menu is back: it fades in to a quarter.
    void show();
    void hide();

    const pf::TextField& getTitle() const { return *title_; }
    const pf::TextField& getDigits() const { return *digits_; }

  private:
    void fadeTitle(double alpha);
    void placeTitleAboveDigits();

    double radius_;
    unsigned score_ = 0;
    std::unique_ptr<pf::Image> circle_;
    std::unique_ptr<pf::TextField> title_;
    std::unique_ptr<pf::TextField> digits_;
};
