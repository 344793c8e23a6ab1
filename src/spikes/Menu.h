#pragma once
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/Tweens.h"
#include "spikes/CoinPanel.h"
#include "spikes/DailyChallengeButton.h"
#include "spikes/Finger.h"
#include "spikes/MenuButton.h"

#include <memory>

class MenuHost;
class LevelTemplate;

// The main menu over the resting figure: the title, the selected level's best score (or, after a round, the
// coins counting up), three round buttons, and the finger strip where a touch starts play. It also works out,
// once, where the resting figure stands and where the start area begins.
class Menu : public pf::Sprite {
  public:
    static constexpr double TITLE_HEIGHT = 130;
    static constexpr double TITLE_FONT_SIZE = 102;
    static constexpr double SCORE_FONT_SIZE = 42;
    static constexpr double SCORE_HEIGHT = 60;
    static constexpr pf::Rgb TEXT_COLOR = 0xE7E6DA;
    static constexpr double BUTTON_GAP = 66;
    static constexpr double FORM_DIAMETER = 722; // twice the round's CIRCLE_R
    static constexpr double SIDE_MARGIN = 40;
    static constexpr double VERTICAL_MARGIN = 60;
    static constexpr double HIDE_SHIFT = 80;
    static constexpr double MOVE_FRAMES = 7;
    static constexpr double GEMS_DELAY = 1;
    static constexpr double SCORE_BACK_DELAY = 3;
    static constexpr double SCORE_FADE_SECONDS = 0.75;
    static constexpr double DAILY_GAP = 8;

    explicit Menu(MenuHost& game);
    ~Menu() override;

    void selectLevel(const LevelTemplate& level);
    void refreshScore(const LevelTemplate& level);
    void refreshButtons();
    void hide();
    void show(const LevelTemplate& level);
    void startAnimation();
    void stopAnimation();

    unsigned getSmallFormY() const { return smallFormY_; }
    double getMinFormScale() const { return minFormScale_; }
    unsigned getTouchY() const { return touchY_; }
    Finger& getFinger() { return *finger_; }
    double getBottomButtonsY() const { return bottomButtonsY_; }

    MenuButton& menuButton() { return menuButton_; }
    MenuButton& centerButton() { return centerButton_; }
    MenuButton& levelButton() { return levelButton_; }
    pf::TextField& scoreLabel() { return score_; }
    CoinPanel& gemPanel() { return gemPanel_; }
    DailyChallengeButton& dailyButton() { return *daily_; }

    // The least room between the button row and the visible part's side edges: the finger strip's.
    static double getButtonsEdgeMargin();
    // Whether the coins buy something not yet unlocked, in the order levels, then themes, then balls.
    static bool isContentAvailable();

  private:
    void computeFormPositions();
    void layoutButtons();
    void cancelScoreSwitch();

    MenuHost& game_;
    pf::Sprite labels_;
    pf::TextField title_;
    pf::TextField score_;
    CoinPanel gemPanel_;
    pf::Sprite bottomButtons_;
    MenuButton menuButton_;
    MenuButton centerButton_;
    MenuButton levelButton_;
    std::unique_ptr<Finger> finger_;
    std::unique_ptr<DailyChallengeButton> daily_;
    unsigned smallFormY_ = 0;
    double minFormScale_ = 1;
    unsigned touchY_ = 0;
    double bottomButtonsY_ = 0;
    double buttonsHeight_ = 0;
    pf::Tweens::Id gemsCall_ = 0;
    pf::Tweens::Id scoreBackCall_ = 0;
    pf::EventDispatcher::ListenerId coinsListener_ = 0;
};
