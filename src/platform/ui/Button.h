#pragma once
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"

#include <memory>
#include <string>

namespace pf {

class Image;
class Label;
class TouchEvent;

// A pressable control with an up and a down skin. It triggers (Event::TRIGGERED) only when the finger that
// pressed it is lifted over it; the press belongs to the button until then. Each skin keeps its own size:
// a skin smaller or larger than the up skin is centred on the up skin's box, never stretched.
//
// The finger's story, event by event:
//   went down on the button (enabled, no other finger holding it)  -> DOWN, the finger is ours
//   moved, still over the up skin's box                             -> DOWN
//   moved off the box                                              -> UP (still ours: moving back restores
//   DOWN) lifted over the box                                            -> UP, then TRIGGERED lifted
//   elsewhere, taken by a container, button disabled/removed -> UP, nothing triggered
class Button : public Sprite {
  public:
    enum class State { Up, Down, Disabled };
    // Dispatched whenever state() changes.
    static constexpr const char* STATE_CHANGE = "stateChange";

    Button();
    ~Button() override;

    // Skins are not owned; a skin given as a texture is held by the button.
    void setUpSkin(DisplayObject* skin);
    void setDownSkin(DisplayObject* skin);
    void setUpTexture(const Texture& texture);
    void setDownTexture(const Texture& texture);
    DisplayObject* upSkin() const { return upSkin_; }
    DisplayObject* downSkin() const { return downSkin_; }

    // A text over both skins, in a box the up skin's size, shrinking to fit; offset moves it from the box.
    void setLabel(const std::string& text, const TextFormat& format = {});
    void setLabelOffset(double x, double y);
    Label* label() const { return label_.get(); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    State state() const { return state_; }

    // The up skin's box in the button's frame, where a press counts; set it larger to be easier to hit.
    Rectangle hitBox() const;
    void setMinHitSize(double width, double height);

    DisplayObject* hitTest(const Point& local) override;

  private:
    void onTouch(TouchEvent& e);
    void release(bool triggered);
    void setState(State s);
    void showSkin();
    void placeLabel();
    bool isOver(double globalX, double globalY);

    DisplayObject* upSkin_ = nullptr;
    DisplayObject* downSkin_ = nullptr;
    std::unique_ptr<Image> upImage_, downImage_;
    std::unique_ptr<Label> label_;
    double labelOffsetX_ = 0, labelOffsetY_ = 0;
    double minHitWidth_ = 0, minHitHeight_ = 0;
    bool enabled_ = true;
    State state_ = State::Up;
    // The finger holding the button; -1 while none does.
    long touchId_ = -1;
};

} // namespace pf
