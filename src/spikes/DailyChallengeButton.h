#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Tweens.h"
#include "platform/services/DailyChallenge.h"
#include "spikes/Button.h"

#include <functional>
#include <optional>
#include <string>

// The main menu's offer of today's challenge: a band under the best score naming the day's level, shown
// only while the online services know today's challenge; a tap plays it.
class DailyChallengeButton : public Button {
  public:
    static constexpr double HEIGHT = 64;
    static constexpr double TEXT_SIZE = 32;
    static constexpr double BACK_ALPHA = 0.18;
    static constexpr double DOWN_ALPHA = 0.32;
    static constexpr double REFRESH_SECONDS = 0.25;

    // `width`: the band's, in points.
    DailyChallengeButton(double width, std::function<void()> play);
    ~DailyChallengeButton() override;

    // Shows the day's challenge from the services, or hides the band when there is none.
    void refresh();
    // Taps count only while the menu is on show (not while it leaves for a round).
    void setInMenu(bool inMenu);
    const std::optional<pf::DailyChallenge::Day>& shownDay() const { return shown_; }
    const std::string& text() const { return text_; }

  private:
    pf::Quad up_;
    pf::Quad down_;
    std::optional<pf::DailyChallenge::Day> shown_;
    std::string text_;
    unsigned long seen_ = ~0ul;
    bool seenAny_ = false;
    bool inMenu_ = true;
    pf::Tweens::Id refreshCall_ = 0;
};
