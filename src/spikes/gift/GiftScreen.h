#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "spikes/Button.h"
#include "spikes/CoinPanel.h"
#include "spikes/gift/ClipGroup.h"
#include "spikes/gift/SpinButton.h"
#include "spikes/gift/Wheel.h"
#include "utils/FrameFunction.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GiftHost;

// The prize wheel screen: a free spin every eight hours, one more for a rewarded video after each free
// spin, and a countdown to the next free spin with a reminder scheduled for the moment it is ready.
//
// Its states, by the button's look and the text shown:
//   free spin ready    spin look    free-spin text   refresh stopped
//   after a free spin  video look   timer            refresh running (once a second)
//   waiting            wait look    timer            refresh running
// No touches are taken while the wheel turns and its sector celebrates.
class GiftScreen : public pf::Sprite {
  public:
    static constexpr pf::Rgb TEXT_COLOR = 0xE7E6DA;
    static constexpr double TITLE_FONT_SIZE = 102;
    static constexpr double TITLE_HEIGHT = 130;
    static constexpr double TEXT_SIDE_MARGIN = 24;
    static constexpr double BACKDROP_ALPHA = 0.1;
    // The wheel stands a little larger than the resting figure it replaces.
    static constexpr double WHEEL_EXTRA_SCALE = 0.075;
    static constexpr double SPIN_BUTTON_X = -74;
    static constexpr double SPIN_BUTTON_Y = -85;
    static constexpr double TIMER_FONT_SIZE = 36;
    // The timer's box is as high as two lines of this size, plus a margin.
    static constexpr double TIMER_SAMPLE_FONT_SIZE = 42;
    static constexpr double TIMER_EXTRA_HEIGHT = 8;
    static constexpr double BAND_ALPHA = 0.5;
    static constexpr const char* BACK_SKIN = "fingerArea";
    static constexpr double BACK_FULL_WIDTH = 682;
    static constexpr double BACK_STRETCH_FROM = 62;
    static constexpr double BACK_STRETCH_WIDTH = 4;
    static constexpr double BACK_BOTTOM_MARGIN = 28;
    static constexpr double BACK_FONT_SIZE = 102;
    static constexpr double BACK_LABEL_RAISE = 10;
    // Analytics category of the wheel's events, and the action of a spin paid by a video.
    static constexpr const char* EVENT_WHEEL = "wheel";
    static constexpr const char* EVENT_AD = "ad";

    using Reminder = std::function<void(unsigned seconds)>;
    using Tracker = std::function<void(const std::string& category, const std::string& action)>;

    explicit GiftScreen(GiftHost& game);
    ~GiftScreen() override;

    // What the spin button does, and a touch that ends on the wheel while the button can be pressed.
    void spin();
    // Shows the full period, schedules the reminder for the time left and refreshes the menu's badges.
    void startTimer();
    // One run of the once-a-second refresh.
    void refreshTimer();
    bool isRefreshing() const;
    bool isSpinning() const { return spinning_; }

    // Where the free-spin reminder and the analytics events go instead of the local notifications and the
    // game's tracker (tests watch them here).
    void setReminder(Reminder reminder) { reminder_ = std::move(reminder); }
    void setTracker(Tracker tracker) { tracker_ = std::move(tracker); }

    Wheel& getWheel() { return wheel_; }
    SpinButton& getSpinButton() { return spinButton_; }
    Button& getBackButton() { return backButton_; }
    ClipGroup& getWheelGroup() { return wheelGroup_; }
    pf::TextField& getTimerText() { return *timerText_; }
    pf::TextField& getFreeSpinText() { return *freeSpinText_; }

    // The outline the wheel is cut to: a band with a notch at the bottom centre, which is the pointer.
    static std::vector<std::vector<pf::Point>> getClipPieces();
    // The countdown line under its caption.
    static std::string getTimerText(long long seconds);

  private:
    static double textLeft();
    static double textWidth();
    void buildTitle();
    void buildWheel();
    void buildTexts();
    void buildBackButton();
    void centreCoinPanel();
    void startSpin(bool ad);
    void onWin(Sector& sector, bool ad);
    void startRefresh();
    void stopRefresh();
    void scheduleReminder(unsigned seconds);
    void trackEvent(const std::string& category, const std::string& action);
    static void playSound(const char* id);

    GiftHost& game_;
    std::unique_ptr<pf::TextField> title_;
    std::unique_ptr<CoinPanel> coinPanel_;
    pf::Shape backdrop_;
    ClipGroup wheelGroup_;
    Wheel wheel_;
    SpinButton spinButton_;
    pf::Quad band_;
    std::unique_ptr<pf::TextField> timerText_;
    std::unique_ptr<pf::TextField> freeSpinText_;
    Button backButton_;
    std::unique_ptr<pf::Image> backSkin_;
    FrameFunction refreshFunction_;
    bool spinning_ = false;
    Reminder reminder_;
    Tracker tracker_;
};
