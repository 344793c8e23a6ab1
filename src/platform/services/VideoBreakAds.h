#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/Tweens.h"
#include "platform/services/AdService.h"

#include <memory>
#include <string>

namespace pf {

// The desktop's rewarded video: a short "video break" card of our own, shown full screen over everything,
// with a countdown and a close button. Watching to the end earns the reward; closing earlier forfeits it.
// With `enabled` false (the "none" setting) no video is ever loaded. The card covers the whole stage, but
// its texts and close button keep to the part of it the screen shows.
class VideoBreakAds : public AdService {
  public:
    static constexpr double LENGTH_SECONDS = 5;
    static constexpr double LOAD_SECONDS = 0.5;

    VideoBreakAds(Sprite& overlayParent, double stageWidth, double stageHeight, bool enabled);
    ~VideoBreakAds() override;

    void load(const std::string& unitId) override;
    bool isLoaded() const override { return loaded_; }
    bool show() override;
    void setListener(Listener listener) override { listener_ = std::move(listener); }
    bool closeShown() override {
        if (!showing_) return false;
        close();
        return true;
    }

    bool isShowing() const { return showing_; }
    // The close button's action; tests and the Escape key use it too.
    void close();
    // The part of the stage the screen shows (the whole stage until told otherwise).
    void setVisibleArea(const Rectangle& area);
    // Labels of the card, set by the game in its own language, and the face to draw them in (empty: as it
    // is), which the game chooses by language too.
    void setTexts(const std::string& title, const std::string& countdownPattern, const std::string& done,
                  const std::string& font = {});
    Sprite& card() { return card_; }
    DisplayObject& closeButton() { return closeButton_; }

  private:
    void build();
    void layout();
    void tick();
    void emit(AdEvent e);

    Sprite& parent_;
    double width_, height_;
    Rectangle visible_;
    bool enabled_;
    bool loaded_ = false;
    bool loading_ = false;
    bool showing_ = false;
    bool rewarded_ = false;
    int secondsLeft_ = 0;
    Tweens::Id timer_ = 0;
    Tweens::Id loadTimer_ = 0;
    Listener listener_;

    Sprite card_;
    Quad backdrop_;
    Shape art_;
    TextField title_;
    TextField countdown_;
    Sprite closeButton_;
    Shape closeShape_;
    std::string countdownPattern_ = "Reward in {0}";
    std::string doneText_ = "Reward earned";
};

} // namespace pf
