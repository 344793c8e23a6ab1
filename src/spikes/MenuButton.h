#pragma once
#include "platform/display/Image.h"
#include "spikes/Button.h"

#include <memory>

// A round icon button of the main screen with an optional badge marking something new.
class MenuButton : public Button {
  public:
    static constexpr double BADGE_X = 61, BADGE_Y = -9;
    static constexpr double BADGE_DOWN_X = 60, BADGE_DOWN_Y = -2;
    static constexpr double BADGE_DOWN_SCALE = 0.875;

    MenuButton(const std::string& upTexture, const std::string& downTexture);

    void setNotification(bool visible);
    bool hasNotification() const { return badge_ && badge_->visible(); }
    pf::Image* badge() const { return badge_.get(); }

  private:
    void placeBadge();

    std::unique_ptr<pf::Image> badge_;
};
