#pragma once
#include "platform/display/Image.h"
#include "spikes/PopUpLook.h"

#include <functional>
#include <memory>

class Button;
class SecondChanceHost;

// The second chance: watch a video to play on, or decline. The dead ball shrinks in five one-second steps;
// when it has gone the offer declines by itself. The round gets exactly one answer.
class SavePopUp : public PopUpLook {
  public:
    static constexpr double MESSAGE_FONT_SIZE = 52;
    static constexpr double MESSAGE_TOP = 12;
    static constexpr double BALL_GAP = 30;
    static constexpr double BAND_BELOW_BALL = 26;
    static constexpr double WATCH_GAP = 60;
    static constexpr double NO_THANKS_GAP = 30;
    static constexpr double STEP_SECONDS = 1;
    static constexpr double STEP_SCALE = 0.2;
    static constexpr double GONE_SCALE = 0.19;

    explicit SavePopUp(SecondChanceHost& game);
    ~SavePopUp() override;

    void init(unsigned ballId, std::function<void(bool)> callback);
    void show();
    // Shown and still waiting for the player's answer.
    bool isOpen() const { return open_; }
    // "No, thanks", as its button gives it; Escape and closing the window answer so too.
    void decline();

    Button& watchButton() { return *watch_; }
    Button& noThanksButton() { return *noThanks_; }
    pf::Image& ball() { return ball_; }
    pf::DisplayObject& lightBand() { return light_; }

  private:
    enum class Outcome { Declined, VideoChosen };
    void countdownStep();
    void watch();
    void leaveAs(Outcome outcome);
    void answer(bool value);
    void layout();

    SecondChanceHost& game_;
    pf::Quad light_;
    pf::TextField message_;
    pf::Sprite ballArea_;
    pf::Image ballKeeper_; // keeps the area's size while the picture shrinks
    pf::Image ball_;
    std::unique_ptr<Button> watch_;
    std::unique_ptr<Button> noThanks_;
    std::function<void(bool)> callback_;
    bool open_ = false; // shown and not yet answered
};
