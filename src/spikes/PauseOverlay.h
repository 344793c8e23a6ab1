#pragma once
#include "spikes/PopUpLook.h"

#include <functional>
#include <memory>

class Button;

// The dimmed card over a held round: "Paused" on a light band, and Continue and Menu beneath it. It comes
// and goes at once, without the pop-ups' slide, since the frames that would slide it stand still.
class PauseOverlay : public PopUpLook {
  public:
    static constexpr double TITLE_HEIGHT = 140;
    static constexpr double TITLE_FONT_SIZE = 72;
    static constexpr double BAND_EXTRA = 8;
    static constexpr double BUTTON_GAP = 30;

    PauseOverlay(std::function<void()> continued, std::function<void()> toMenu);
    ~PauseOverlay() override;

    void show();
    void hide();
    const pf::TextField& title() const { return title_; }
    Button& continueButton() { return *continue_; }
    Button& menuButton() { return *menu_; }

  private:
    pf::Quad light_;
    pf::TextField title_;
    std::unique_ptr<Button> continue_;
    std::unique_ptr<Button> menu_;
};
