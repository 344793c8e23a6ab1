#pragma once
#include "spikes/StageLayer.h"

#include <functional>

namespace pf {
class ScreenNavigator;
} // namespace pf

// The game controller's screens: Back leaves the prize wheel's screen for the main one; the menu is covered
// while another screen shows or the controller is not in its menu (a round, a transition).
class ScreenLayer : public StageLayer {
  public:
    // `inMenu` says whether the controller rests in its menu; `showMain` flips back to the main screen.
    ScreenLayer(const pf::ScreenNavigator& navigator, std::function<bool()> inMenu,
                std::function<void()> showMain)
        : navigator_(navigator), inMenu_(std::move(inMenu)), showMain_(std::move(showMain)) {}
    bool takeBack() override;
    bool coversMenu() const override;

  private:
    bool onMainScreen() const;

    const pf::ScreenNavigator& navigator_;
    std::function<bool()> inMenu_;
    std::function<void()> showMain_;
};
