#pragma once
#include "spikes/Button.h"
#include "spikes/drawers/Look.h"

#include <memory>
#include <string>

namespace drawers {

// A drawer row of text, pressable or a plain label, with a badge that follows the end of its text. Kept
// apart from the main screen's round MenuButton by its namespace.
class MenuButton : public Button {
  public:
    static constexpr double BACK_HEIGHT = 100;
    static constexpr double TEXT_SIZE = 48;
    static constexpr double SIDE = 25;
    static constexpr double DOWN_SCALE = 0.875;
    // Room between the text's last letter and the badge's ring, which would otherwise touch it.
    static constexpr double BADGE_GAP = 12;
    static constexpr double BADGE_Y = 23;
    static constexpr double BADGE_DOWN_Y = 26;
    static constexpr const char* BADGE = "notification";

    struct Options {
        double textSize = TEXT_SIZE;
        bool down = true;
        bool center = false;
        double backHeight = BACK_HEIGHT;
        pf::VAlign verticalAlign = pf::VAlign::Center;
        bool wordWrap = false;
    };

    // `label` is a text key.
    MenuButton(const std::string& label, double drawerWidth, const Options& options);
    MenuButton(const std::string& label, double drawerWidth) : MenuButton(label, drawerWidth, Options{}) {}
    ~MenuButton() override;

    // The text itself (not a key) on both looks; the badges follow its new end.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setNotification(bool visible);
    bool hasNotification() const { return badge_ && badge_->visible(); }

    pf::TextField& upField() { return *upField_; }
    pf::TextField* downField() { return downField_; }
    pf::Image& badge() { return *badge_; }
    pf::Image* downBadge() { return downBadge_; }

  private:
    void placeBadges();

    double width_;
    Options options_;
    std::string text_;
    std::unique_ptr<Look> up_, down_;
    pf::TextField* upField_ = nullptr;
    pf::TextField* downField_ = nullptr;
    pf::Image* badge_ = nullptr;
    pf::Image* downBadge_ = nullptr;
};

} // namespace drawers
