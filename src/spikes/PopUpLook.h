#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Button;

// What the message and second-chance pop-ups share: a half-dark backdrop, a band group that slides in from
// the left and out to the right, light bands with black text, and wide light buttons.
class PopUpLook : public pf::Sprite {
  public:
    static constexpr double BAND_TOP = 290;
    static constexpr pf::Rgb LIGHT = 0xE7E6DA;
    static constexpr pf::Rgb PRESSED = 0xCFCEC2;
    static constexpr double BACKDROP_FILL = 0.5;
    static constexpr double SLIDE_SECONDS = 0.5;
    static constexpr double BUTTON_FONT_SIZE = 42;
    static constexpr double BUTTON_PADDING = 20;

    PopUpLook();
    ~PopUpLook() override;

    bool isShown() const { return shown_; }
    bool isLeaving() const { return leaving_; }

  protected:
    // Slides in; `arrived` runs once the band is in place.
    void comeIn(std::function<void()> arrived = nullptr);
    // Slides out; `gone` runs once the pop-up has been removed.
    void leave(std::function<void()> gone = nullptr);
    // Ends a leaving that is under way at once, running its end.
    void finishLeaving();
    // In place at once, without the slide: for a pop-up shown while the frames stand still.
    void appearAtOnce();
    // Gone at once, without the slide (no end is run).
    void goAtOnce();
    // A wide light button with a centred black label; its height is the label's height + 20.
    std::unique_ptr<Button> makeButton(const std::string& text);
    static pf::TextFormat blackText(double size);

    pf::Sprite& band() { return band_; }

  private:
    pf::Quad backdrop_;
    pf::Sprite band_;
    bool shown_ = false;
    bool leaving_ = false;
    std::function<void()> gone_;
    // The buttons' skins: the kit's buttons only point at them.
    std::vector<std::unique_ptr<pf::Quad>> skins_;
};
