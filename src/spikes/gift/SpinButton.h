#pragma once
#include "platform/display/Image.h"
#include "spikes/Button.h"
#include "spikes/Resources.h"

#include <string>

// The button in the wheel's middle. Three looks: "spin" (a free spin, pressable), "wait" (nothing to spin,
// not pressable) and "video" (one more spin for watching a rewarded video, pressable, with a video icon
// under the text). It makes no click sound: the wheel's own sound follows at once.
class SpinButton : public Button {
  public:
    static constexpr unsigned STATE_SPIN = 0;
    static constexpr unsigned STATE_AD = 1;

    static constexpr const char* SKIN = "wheel/spin";
    static constexpr const char* SKIN_DOWN = "wheel/spinDown";
    static constexpr const char* AD_ICON = "wheel/ad";
    static constexpr const char* AD_ICON_DOWN = "wheel/adDown";
    static constexpr double SPIN_FONT_SIZE = 80;
    static constexpr double SPIN_DOWN_FONT_SIZE = 64;
    static constexpr double AD_FONT_SIZE = 60;
    static constexpr double AD_DOWN_FONT_SIZE = 52;
    // In the video look the text moves up by this much and the icon's top sits this far below the centre.
    static constexpr double AD_TEXT_RAISE = 16;
    static constexpr double AD_ICON_DROP = 16;
    static constexpr pf::Rgb TEXT_COLOR = 0xFFFFFF;
    // The bold face: most languages' words shrink far to fit the ring, and the light face's strokes then
    // come out thinner than a pixel, grey and broken on the red disc.
    static constexpr const char* TEXT_FONT = Resources::FONT_NOTO_B;
    // The disc's light inner ring, as a share of the skin's width: every text stays inside it.
    static constexpr double INNER_RING_SHARE = 63.0 / 148;
    // The text's box inside that ring, as shares of its radius: half its width and half its height (so
    // the box's corners keep within the ring: 0.9² + 0.42² < 1; words are wider than high), and, in the
    // video look, the smaller box raised above the icon.
    static constexpr double TEXT_HALF_WIDTH = 0.9, TEXT_HALF_HEIGHT = 0.42;
    static constexpr double AD_TEXT_HALF_WIDTH = 0.8, AD_TEXT_HALF_HEIGHT = 0.3;

    SpinButton();
    ~SpinButton() override;

    void showSpin();
    void showAd();
    // The wait look.
    void hide();
    bool isSpin() const { return state_ == STATE_SPIN; }
    bool isAd() const { return state_ == STATE_AD; }
    unsigned getState() const { return state_; }
    const std::string& getText() const { return text_; }
    pf::Image& getAdIcon() { return adIcon_; }

  private:
    void setLook(unsigned state, const char* textKey, bool pressable);
    // Sizes the text and places the icon for the state shown (pressed or not).
    void refreshLook();
    // The text's box inside the disc's ring, in the button's frame; it shrinks the text to fit.
    void fitTextInRing(bool ad);

    unsigned state_ = STATE_SPIN;
    std::string text_;
    pf::Image adIcon_;
    pf::Texture adTexture_, adDownTexture_;
};
