#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The app-rating prompt: after enough launches and finished rounds it asks, in a pop-up of its own,
// whether the player will rate the game. "Rate now" opens the store's page (a setting) in the browser,
// "Never" stops asking, "Not now" asks again a set number of days later. Its counts live in the profile.
class RatePrompt {
  public:
    static constexpr const char* KEY_LAUNCHES = "rateLaunches";
    static constexpr const char* KEY_EVENTS = "rateEvents";
    static constexpr const char* KEY_REMIND_TIME = "rateRemindTime";
    static constexpr const char* KEY_DONE = "rateDone";
    static constexpr const char* TITLE_KEY = "RATE_TITLE";
    static constexpr const char* TEXT_KEY = "RATE_TEXT";
    static constexpr const char* NOW_KEY = "RATE_NOW";
    static constexpr const char* NOT_NOW_KEY = "RATE_NOT_NOW";
    static constexpr const char* NEVER_KEY = "RATE_NEVER";
    static constexpr const char* BROWSER = "xdg-open";
    static constexpr std::int64_t DAY_MS = 24LL * 60 * 60 * 1000;

    enum class Choice { RateNow, NotNow, Never };

    static RatePrompt& getInstance();
    RatePrompt(const RatePrompt&) = delete;
    RatePrompt& operator=(const RatePrompt&) = delete;

    // The start's configuration: the store identifier and name, then launches and significant events
    // before the first prompt and days before a reminder.
    void configure(const std::string& appId, const std::string& store, unsigned launches, unsigned events,
                   unsigned days);
    // Counts a launch (once per start) or a significant event (every finished round); either may prompt.
    void appLaunched();
    void logEvent();

    // The store's address is known, so there is something to rate.
    bool isSupported() const;
    bool shouldPrompt() const;
    // The layer the prompt shows on (the controller's pop-up layer); a due prompt shows at once.
    void setOverlayParent(pf::Sprite* parent, double width, double height);
    // Shows the prompt now when there is a layer; false otherwise.
    bool show();
    bool isShowing() const { return showing_; }
    // A button of the prompt, or the side menu's "Rate this game" with RateNow. False when the store page
    // could not be opened.
    bool choose(Choice choice);
    // Called when the prompt's own "Rate now" could not open the store page, so the player is told.
    void setStoreUnavailableListener(std::function<void()> listener) {
        storeUnavailable_ = std::move(listener);
    }

    pf::Sprite& getView() { return view_; }
    pf::Sprite& getButton(Choice choice) { return buttons_[static_cast<std::size_t>(choice)].area; }

  private:
    struct PromptButton {
        pf::Sprite area;
        pf::Quad face{1, 1};
        pf::TextField label{1, 1};
    };

    RatePrompt();
    void promptIfDue();
    void build();
    void layout();
    void applyFormats();
    void close();
    bool openStore() const;

    std::string appId_;
    std::string store_;
    unsigned launchesUntilPrompt_ = 0;
    unsigned eventsUntilPrompt_ = 0;
    unsigned daysBeforeReminding_ = 0;
    bool configured_ = false;

    pf::Sprite* parent_ = nullptr;
    double width_ = 0;
    double height_ = 0;
    bool showing_ = false;
    pf::Sprite view_;
    pf::Quad shade_{1, 1};
    pf::Quad panel_{1, 1};
    pf::TextField title_{1, 1};
    pf::TextField text_{1, 1};
    std::array<PromptButton, 3> buttons_;
    std::function<void()> storeUnavailable_;
};
