#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tweens.h"
#include "platform/services/AdService.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/ScreenNavigator.h"
#include "replay/PlaybackHost.h"
#include "spikes/MenuHost.h"
#include "spikes/RewardedVideo.h"
#include "spikes/RoundWatching.h"
#include "spikes/SecondChanceHost.h"
#include "spikes/StageLayerStack.h"
#include "spikes/gift/GiftHost.h"
#include "spikes/mode/RoundController.h"
#include "utils/FrameFunction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ClassicMode;
class DrawerPanels;
class LevelDrawer;
class MenuDrawer;
class GameDrawers;
class LevelTemplate;
class Menu;
class Mode;
class OnlineLeaderboard;
class PopUp;
class ReplayPlayback;
class ReplayRecorder;
class ReplayStore;
class ReplayViewer;
class RoundPause;
struct ReplayRecord;
class SavePopUp;
class ThemeManager;
class Tutorial2;

// The game controller: builds and owns the main screen (the round, the touch area and the menu), the prize
// wheel screen, the drawers and the pop-ups; keeps the game's state; turns finger drags into the figure's
// rotation; starts rounds and runs what follows their end; and is the one door to rewarded videos.
class Game : public pf::Sprite,
             public RoundController,
             public GiftHost,
             public PlaybackHost,
             public MenuHost,
             public SecondChanceHost {
  public:
    static constexpr double PIX_TO_RAD = 0.007853981633974483; // π/400 per point of finger travel
    // The figure turns by whole steps of a sixteenth of a point of finger travel: a round's record then
    // codes a frame's turn as a small whole number (see TurnWriter).
    static constexpr double TURN_STEPS_PER_POINT = 16;
    static constexpr double TURN_STEP = PIX_TO_RAD / TURN_STEPS_PER_POINT;
    static constexpr unsigned STATE_MENU = 0, STATE_GAME = 1, STATE_TRANSITION = 2;
    static constexpr const char* SCREEN_MAIN = "main";
    static constexpr const char* SCREEN_GIFT = "gift";
    // Fault point of a crash test: a round's scores and its record written, not yet committed.
    static constexpr const char* FAULT_ROUND_STAGED = "round-staged";
    static constexpr double MUSIC_TRANSITION_TIME = 2;
    static constexpr unsigned MODE_CLASSIC = 0, MODE_ISLAND = 1;
    static constexpr double SHAKE_TIME = 0.075;
    static constexpr double SHAKE_INTENSE = 5;
    // Keys and the gamepad turn the figure about half a turn per second.
    static constexpr double KEY_TURN_PER_SECOND = 3.141592653589793;

    // `ads` may be null (no rewarded videos on this platform); it must outlive the controller.
    explicit Game(pf::AdService* ads);
    ~Game() override;

    static Game& getGame();
    static bool exists() { return instance_ != nullptr; }

    // The set-up steps; the main object calls it once the controller is on the stage.
    void setUp();

    // `remember`: the choice is the player's and is kept in the profile (a played-back round's is not).
    void selectLevel(const LevelTemplate& level, bool remember = true);
    void selectMode(const LevelTemplate& level);
    void changeBall(unsigned level, unsigned id);
    bool isMenuState() const { return state_ == STATE_MENU; }
    unsigned getState() const { return state_; }
    unsigned getOldState() const { return oldState_; }
    void giveGems() override;
    // Today's challenge: its level (for this round only; the player's own comes back after it) and its
    // seed. Nothing happens without one, or while anything covers the menu.
    void playDailyChallenge() override;
    bool isDailyRound() const { return dailyRound_; }
    void showMenuDrawer() override;
    void showLevelDrawer() override;
    void showGiftScreen() override { showScreen(SCREEN_GIFT); }
    void refereshUi();
    void showPopUp(const std::string& message, bool hasButton = false,
                   std::function<void()> callback = nullptr, bool label = true);
    void hidePopUp();
    // A message that comes from outside the game (a reminder, a gift): shown at once in the menu, held
    // while a round runs and shown when the menu is back. A later one replaces a held one.
    void showNotice(const std::string& text);
    bool hasHeldNotice() const { return heldNotice_.has_value(); }
    // The analytics event of choosing the video in the second-chance offer.
    void sendSaveEvent() override;
    bool isVideoLoaded() const;

    Menu& getMenu() { return *menu_; }
    // Made on first use (see DrawerPanels).
    MenuDrawer& getMenuDrawer();
    LevelDrawer& getLevelDrawer();
    const DrawerPanels& getDrawerPanels() const { return *panels_; }
    ThemeManager& getTheme() { return *theme_; }
    Mode* getMode();
    ClassicMode* getClassicMode() const override { return mode_.get(); }
    unsigned getScore() const;
    unsigned getReward() const { return reward_; }
    const LevelTemplate* getCurrentLevel() const { return currentLevel_; }
    GameDrawers& getDrawers() { return *drawers_; }
    PopUp& getPopUp() { return *popUp_; }
    SavePopUp& getSavePopUp() { return *savePopUp_; }
    Tutorial2& getTutorial() { return *tutorial_; }
    pf::Shape& getTouchArea() { return touchArea_; }
    pf::Sprite& getMainScreen() { return mainScreen_; }
    pf::ScreenNavigator& getNavigator() { return navigator_; }
    double getMusicVolume() const { return musicVolume_; }
    // The gift entry of the side menu carries the same badge as the centre button.
    void setGiftEntryNotification(bool ready) override;

    // Keyboard and gamepad: arrows (or the stick) turn, Start begins a round, Back closes what is on top.
    void keyTurn(int direction, bool down);
    void stickTurn(double value);
    void startKey();
    // True when something was closed.
    bool backKey();
    // R in the menu: the current level's best round, kept in the profile, is watched; with none kept,
    // nothing happens.
    void replayKey();
    // Escape, P, a gamepad's Start, a gamepad pulled out or the window losing focus: a running round of
    // the player's is held under the pause card (see RoundPause). False when there is none to hold.
    bool pauseRound();
    // Held under the card: the count-in starts, as Continue does.
    void resumeRound();
    bool isRoundHeld() const;
    RoundPause& getRoundPause() { return *pause_; }
    // The window is closing: an open second-chance offer is declined.
    void quitting();

    // Plays a recorded round back from the menu on `level` (see ReplayPlayback, which steers it); nothing
    // of it reaches the profile. False when the game is not resting in its menu.
    bool watch(ReplayPlayback& playback, const LevelTemplate& level) override;
    // The watching is over (the round has ended): the round goes back to rest and, with `backToMenu`, the
    // menu returns (the program is ending otherwise).
    void stopWatching(bool backToMenu = true) override;
    bool isWatching() const { return watching_.playback() != nullptr; }
    ReplayPlayback* getPlayback() const { return watching_.playback(); }
    // Watching `record` in a viewer (the keys pause, step and leave); `quitAfter`: leaving it ends the
    // program, as when the game was started only to watch it. False, with the reason, when it cannot be
    // played back here.
    bool watchInViewer(const ReplayRecord& record, bool quitAfter, std::string* error = nullptr);
    // The server's leaderboard of `level` in the game's own pop-up, its rows watchable; false when the
    // services have no such boards (the local ones show their own screen).
    bool showOnlineBoard(unsigned level);
    OnlineLeaderboard* getOnlineBoard() const { return onlineBoard_.get(); }
    ReplayViewer* getViewer() const { return watching_.viewer(); }
    // What the launch asks of the watching (see RoundWatching::Launch); before setUp().
    void setLaunchWatching(RoundWatching::Launch launch) { watching_.setLaunch(std::move(launch)); }
    // The player's rounds are recorded here (the last one stays until the next starts).
    const ReplayRecorder* getReplayRecorder() const { return replayRecorder_.get(); }
    // Where the profile keeps each level's last and best round (null until a level is shown).
    const ReplayStore* getReplayStore() const { return replayStore_.get(); }

    // RoundController
    int getSmallFormY() const override;
    int getBigFormY() const override { return bigFormY_; }
    void setTransitionState() override;
    void setGameState() override;
    void gameOver() override;
    void showSavePopUp(unsigned ball, std::function<void(bool)> callback) override;
    void changeThemeScore() override;
    void shakeScreen() override;

    // GiftHost
    std::int64_t getGiftDelta() const override;
    bool isGiftReady() const override;
    void showRewardedVideo(std::function<void()> goodCallback,
                           std::function<void()> badCallback = nullptr) override;
    void showScreen(const std::string& id, bool left = true) override;
    void refreshMenuButtons() override;
    double getMinFormScale() const override;

  private:
    void buildMainScreen();
    void shapeTouchArea(bool menu);
    void onTouch(pf::Event& e);
    void turnBy(double radians);
    void turnBySteps(double steps);
    void startPlay();
    // Menu on the pause card: the round ends now, as a round ends.
    void leaveRound();
    void startOfRound();
    void keepScreenOn(bool on);
    void backInMenu();
    void sendRoundReport();
    void keepFinishedRound();
    void settleInMenu();
    void fadeMusic(double to);
    void setMusicVolume(double v);
    void setState(unsigned s);
    void onDrawerClosed();
    void showHeldNotice();
    void listenForNotices();
    void everyFrame();
    // The menu is up with nothing over it: a key may start something.
    bool isFreeMenu() const;
    void stackLayers();

    RewardedVideo video_;
    std::unique_ptr<ThemeManager> theme_;
    pf::Sprite mainScreen_;
    // Every round played is recorded; the profile keeps each level's last and best. Made before the
    // round, which points at the recorder, so they outlive it.
    std::unique_ptr<ReplayStore> replayStore_;
    // The round just ended, until gameOver() keeps it with its scores.
    std::unique_ptr<ReplayRecord> finishedRound_;
    std::unique_ptr<ReplayRecorder> replayRecorder_;
    std::unique_ptr<ClassicMode> mode_;
    pf::Quad fullRect_;
    pf::Shape touchArea_;
    std::unique_ptr<Menu> menu_;
    std::unique_ptr<pf::Sprite> giftScreen_;
    pf::ScreenNavigator navigator_;
    std::unique_ptr<GameDrawers> drawers_;
    // Each drawer slides in on a dark panel of its own, so its rows read clearly over the menu. Gone before
    // the container that shows them.
    std::unique_ptr<DrawerPanels> panels_;
    std::unique_ptr<PopUp> popUp_;
    std::unique_ptr<SavePopUp> savePopUp_;
    std::unique_ptr<Tutorial2> tutorial_;
    std::unique_ptr<RoundPause> pause_;
    // Made when the server's board is first opened.
    std::unique_ptr<OnlineLeaderboard> onlineBoard_;
    // The stage's layers from the top down, for Back and for "is anything over the menu".
    std::vector<std::unique_ptr<StageLayer>> layers_;
    StageLayerStack layerStack_;

    unsigned state_ = STATE_MENU, oldState_ = STATE_MENU;
    int bigFormY_ = 0, smallFormY_ = 0;
    const LevelTemplate* currentLevel_ = nullptr;
    // A round of today's challenge is on (from its start to the menu's return), and the level the
    // player had chosen before it.
    bool dailyRound_ = false;
    const LevelTemplate* levelBeforeDaily_ = nullptr;
    std::optional<pf::Point> touchPoint_;
    double lastDelta_ = 0;
    double musicVolume_ = 1;
    unsigned reward_ = 0;
    // A round has ended whose report is not sent yet (it goes when the menu is back).
    bool reportPending_ = false;
    int keyDirection_ = 0;
    double stick_ = 0;
    FrameFunction frameJob_;
    std::optional<std::string> heldNotice_;
    RoundWatching watching_{*this, *this};
    // The first launch's hint steps aside while a recorded round plays, and comes back with the menu.
    bool hintAsideForWatching_ = false;
    static inline Game* instance_ = nullptr;
};
