#pragma once
#include "spikes/Button.h"
#include "spikes/drawers/Look.h"

#include <memory>
#include <string>

// A group's title: one large line, centred, never pressed; a long one takes two lines.
class TitleButton : public Button {
  public:
    static constexpr double BACK_HEIGHT = 100;
    static constexpr double TEXT_SIZE = 72;
    static constexpr double TEXT_HEIGHT = 103;
    static constexpr double SIDE = 25;

    // `label` is a text key.
    TitleButton(const std::string& label, double drawerWidth);
    pf::TextField& textField() { return *text_; }

  private:
    std::unique_ptr<Look> look_;
    pf::TextField* text_ = nullptr;
};
