#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

// The first launch's overlay: the screen above the finger strip darkened, with the one instruction.
class Tutorial2 : public pf::Sprite {
  public:
    static constexpr double DARK_HEIGHT = 850;
    static constexpr double FONT_SIZE = 48;
    static constexpr double SIDE_INSET = 50;
    static constexpr double BAND_EXTRA = 6;
    static constexpr double FADE_SECONDS = 0.5;

    Tutorial2();
    ~Tutorial2() override;

    void show(bool forced = false);
    void hide();
    bool isOnScreen() const;
    const std::string& text() const { return text_.text(); }

  private:
    pf::Quad dark_;
    pf::Quad band_;
    pf::TextField text_;
};
