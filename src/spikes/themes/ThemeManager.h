#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "spikes/themes/BaseTheme.h"
#include "spikes/themes/ThemeSides.h"

#include <memory>

// The bottom layer of the game screen: the background of the chosen level and theme. A new background is
// loaded from its file and faded in over the old one, which is then freed, so at most two are in memory and
// both only during a fade. Requests made while a change is under way wait as one pending request (the latest
// wins). A shadow over the backgrounds dims them while the menu is shown.
class ThemeManager : public pf::Sprite {
  public:
    static constexpr int NONE = -1;
    static constexpr unsigned FADE_FRAMES = 30;
    static constexpr unsigned SHADOW_FRAMES = 7;
    static constexpr double SHADOW_ALPHA = 0.15;

    // Shows the start background, which the start-up load has already brought in, with the shadow shown.
    ThemeManager();
    ~ThemeManager() override;
    ThemeManager(const ThemeManager&) = delete;
    ThemeManager& operator=(const ThemeManager&) = delete;

    void changeTheme(int level, int id);
    void changeScore(unsigned score);
    void showShadow();
    void hideShadow();

    BaseTheme* getTheme() const { return theme_.get(); }
    BaseTheme* getNextTheme() const { return nextTheme_.get(); }
    bool isLoading() const { return loading_; }
    int getLastSelectedLevel() const { return lastSelectedLevel_; }
    int getLastSelectedId() const { return lastSelectedId_; }
    const pf::Sprite& getShadow() const { return shadow_; }
    const ThemeSides& getSides() const { return sides_; }

  private:
    static std::unique_ptr<BaseTheme> createTheme(unsigned id);
    void onThemeLoaded(int level, int id);
    void onThemeFailed(int level, int id);
    void onFadeEnded();
    void runPendingRequest();
    void fadeShadow(double alpha);
    void showSidesOf(const BaseTheme& theme);
    void shadeSides();

    std::unique_ptr<BaseTheme> theme_;
    std::unique_ptr<BaseTheme> nextTheme_;
    bool loading_ = false;
    // Beside the stage on wide screens, darkened along with the shadow.
    ThemeSides sides_;
    // The shadow's opacity is animated between 0 and 1; its quad holds the dimming strength.
    pf::Sprite shadow_;
    pf::Quad shadowQuad_;
    int lastSelectedLevel_ = NONE;
    int lastSelectedId_ = NONE;
    // Load completions arrive from the asset loader, which may outlive this manager.
    std::shared_ptr<ThemeManager*> self_;
};
