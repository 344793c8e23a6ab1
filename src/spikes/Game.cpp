#include "spikes/Game.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "app/LocNotifications.h"
#include "app/Push.h"
#include "platform/display/TouchEvent.h"
#include "platform/services/Clock.h"
#include "platform/services/FaultPoint.h"
#include "platform/services/ScreenAwake.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/StageLayers.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplayRecorder.h"
#include "replay/ReplayStore.h"
#include "spikes/CoinManager.h"
#include "spikes/Config.h"
#include "spikes/CountIn.h"
#include "spikes/DrawerLayer.h"
#include "spikes/DrawerPanels.h"
#include "spikes/GameDrawers.h"
#include "spikes/GamePool.h"
#include "spikes/HintLayer.h"
#include "spikes/Menu.h"
#include "spikes/Messages.h"
#include "spikes/OnlineLeaderboard.h"
#include "spikes/OverlayLayer.h"
#include "spikes/PopUp.h"
#include "spikes/PopUpLayer.h"
#include "spikes/Resources.h"
#include "spikes/RoundPause.h"
#include "spikes/RoundReport.h"
#include "spikes/SavePopUp.h"
#include "spikes/ScreenLayer.h"
#include "spikes/Sounds.h"
#include "spikes/StageLayer.h"
#include "spikes/StuffManager.h"
#include "spikes/TextTables.h"
#include "spikes/Tutorial2.h"
#include "spikes/Utils.h"
#include "spikes/achievs/AchievManager.h"
#include "spikes/drawers/DrawerHost.h"
#include "spikes/drawers/LevelDrawer.h"
#include "spikes/drawers/MenuDrawer.h"
#include "spikes/gift/GiftScreen.h"
#include "spikes/mode/RoundReward.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "spikes/parser/ConfigParser.h"
#include "spikes/themes/ThemeManager.h"
#include "utils/EnterFrameManager.h"
#include "utils/GameServicesHandler.h"
#include "utils/LayoutHelper.h"
#include "utils/google/GA.h"
#include "utils/sound/SoundManager.h"

#include <cmath>

namespace {
// Dark enough that the open drawer reads clearly over the menu.
constexpr double DRAWER_OVERLAY_ALPHA = 0.5;
} // namespace

Game::Game(pf::AdService* ads)
    : video_(ads, [this] { showPopUp(Messages::NOAD_TEXT, true); }),
      fullRect_(Constants::WIDTH, Constants::HEIGHT, 0x000000) {
    instance_ = this;
    frameJob_.set([this] { everyFrame(); });
    AchievManager::getInstance(); // loads the achievements' progress
}

Game::~Game() {
    LocNotifications::getInstance().setShownCallback(nullptr);
    Push::getInstance().setGiftListener(nullptr);
    if (auto* efm = EnterFrameManager::current()) efm->removeFunction(Constants::FPS, &frameJob_);
    video_.stopListening();
    pf::Tweens::main().removeTweens(this);
    // A viewer plays its round on the controller; the round holds balls of the pool and its figure, and
    // goes before the screens it lives in.
    watching_.closeViewer();
    mode_.reset();
    if (instance_ == this) instance_ = nullptr;
}

Game& Game::getGame() {
    return *instance_;
}

void Game::setUp() {
    GlobalProfile& profile = GlobalProfile::getInstance();
    GamePool::getInstance().setSkinForLevel([](unsigned level) -> unsigned {
        const int last = GlobalProfile::getInstance().getLastBall(level);
        if (last >= 0) return static_cast<unsigned>(last);
        const LevelTemplate* l = ConfigParser::getInstance().getLevel(level);
        return l && !l->getStuffBalls().empty() ? l->getStuffBalls().front() : 1;
    });
    CoinManager::getInstance().setMenuStateQuery(
        [] { return Game::exists() && Game::getGame().isMenuState(); });
    CoinManager::getInstance().setSoundPlayer(
        [](const std::string& id) { SoundManager::getInstance().playSound(id); });

    // 1. The themes first, backmost.
    theme_ = std::make_unique<ThemeManager>();
    addChild(theme_.get());
    // 2. The main screen.
    buildMainScreen();
    // 3. The side menu and the level drawer (made when first wanted), and the prize wheel screen.
    panels_ = std::make_unique<DrawerPanels>();
    giftScreen_ = std::make_unique<GiftScreen>(*this);
    // 4. The screen switcher, showing "main" at once.
    navigator_.setSize(Constants::WIDTH, Constants::HEIGHT);
    navigator_.addScreen(SCREEN_MAIN, &mainScreen_);
    navigator_.addScreen(SCREEN_GIFT, giftScreen_.get());
    navigator_.showScreen(SCREEN_MAIN, pf::ScreenNavigator::Transition::None);
    navigator_.flush();
    // 5. The drawers around the switcher.
    drawers_ = std::make_unique<GameDrawers>(menu_->getTouchY());
    drawers_->setSize(Constants::WIDTH, Constants::HEIGHT);
    drawers_->setOverlayAlpha(DRAWER_OVERLAY_ALPHA);
    drawers_->setContent(&navigator_);
    panels_->attachTo(*drawers_);
    drawers_->addEventListener(pf::Drawers::CLOSED, [this](pf::Event&) { onDrawerClosed(); });
    addChild(drawers_.get());
    // 6. The pop-ups and the hint.
    popUp_ = std::make_unique<PopUp>();
    savePopUp_ = std::make_unique<SavePopUp>(*this);
    tutorial_ = std::make_unique<Tutorial2>();
    pause_ = std::make_unique<RoundPause>([this] { leaveRound(); });
    pause_->countIn().centreOn(Constants::WIDTH / 2.0, bigFormY_);
    stackLayers();
    // 7. The very first launch shows the hint at once.
    if (!profile.isSecond()) {
        tutorial_->show(true);
        profile.setSecond();
        profile.setFistLaunchTime();
    }
    // 8. The first level and its first items are always the player's.
    const auto& levels = ConfigParser::getInstance().getLevels();
    if (!levels.empty()) StuffManager::getInstance().buyLevel(levels.front(), 0);
    // 9.
    refereshUi();
    if (auto* efm = EnterFrameManager::current()) efm->addFunction(Constants::FPS, &frameJob_);
    listenForNotices();
    // 10. Started to watch a recorded round (`brimvex replay FILE`): it plays at once.
    watching_.watchLaunchRecord();
}

void Game::listenForNotices() {
    // A reminder that comes due while the game runs shows in the game too, and a gift that arrives tells
    // the player what it brought.
    LocNotifications::getInstance().setShownCallback(
        [this](const std::string& title, const std::string& body) {
            showNotice(title.empty() ? body : title + "\n" + body);
        });
    Push::getInstance().setGiftListener([this](std::int64_t coins) {
        showNotice(TextTables::fillPlaceholders(Resources::getText(Messages::GIFT_RECEIVED), coins));
    });
}

void Game::showNotice(const std::string& text) {
    // A modal message in the middle of a round would take the finger off the figure: it waits for the menu.
    if (state_ != STATE_MENU) {
        heldNotice_ = text;
        return;
    }
    showPopUp(text, true, nullptr, false);
}

void Game::showHeldNotice() {
    if (!heldNotice_) return;
    const std::string text = std::move(*heldNotice_);
    heldNotice_.reset();
    showPopUp(text, true, nullptr, false);
}

void Game::buildMainScreen() {
    menu_ = std::make_unique<Menu>(*this);
    bigFormY_ = static_cast<int>(LayoutHelper::round(menu_->getFinger().getAreaY() / 2));
    smallFormY_ = static_cast<int>(menu_->getSmallFormY());
    const auto& levels = ConfigParser::getInstance().getLevels();
    const int last = GlobalProfile::getInstance().getLastLevel();
    const LevelTemplate* level =
        last >= 0 ? ConfigParser::getInstance().getLevel(static_cast<unsigned>(last)) : nullptr;
    if (!level && !levels.empty()) level = &levels.front();
    if (level) selectLevel(*level);
    fullRect_.setAlpha(0);
    mainScreen_.addChild(&fullRect_);
    touchArea_.addEventListener(pf::TouchEvent::TOUCH, [this](pf::Event& e) { onTouch(e); });
    shapeTouchArea(true);
    touchArea_.setAlpha(0);
    mainScreen_.addChild(&touchArea_);
    mainScreen_.addChild(menu_.get());
}

void Game::shapeTouchArea(bool menu) {
    touchArea_.clear();
    if (menu) {
        touchArea_.fillCircle(Constants::WIDTH / 2.0, smallFormY_,
                              menu_->getMinFormScale() * ClassicMode::CIRCLE_R, 0);
        const double top = menu_->getTouchY();
        touchArea_.fillRect(0, top, Constants::WIDTH, Constants::HEIGHT - top, 0);
    } else {
        touchArea_.fillRect(0, 0, Constants::WIDTH, Constants::HEIGHT, 0);
    }
}

void Game::selectLevel(const LevelTemplate& level, bool remember) {
    if (currentLevel_ == &level) return;
    GlobalProfile& profile = GlobalProfile::getInstance();
    currentLevel_ = &level;
    menu_->selectLevel(level);
    const int lastBall = profile.getLastBall(level.getId());
    const unsigned ball = lastBall >= 0
                              ? unsigned(lastBall)
                              : (level.getStuffBalls().empty() ? 1u : level.getStuffBalls().front());
    if (remember)
        changeBall(level.getId(), ball);
    else
        GamePool::getInstance().changeBallSkin(ball);
    const int lastTheme = profile.getLastTheme(level.getId());
    const int theme = lastTheme >= 0
                          ? lastTheme
                          : (level.getStuffThemes().empty() ? 1 : int(level.getStuffThemes().front()));
    if (theme_) theme_->changeTheme(static_cast<int>(level.getId()), theme);
    if (remember) profile.setLastLevel(static_cast<int>(level.getId()));
    selectMode(level);
    GameServicesHandler::getInstance().prepareRound(level.getId());
    SoundManager& sounds = SoundManager::getInstance();
    sounds.stopMusic();
    sounds.playMusic(Sounds::getAmbient(level.getId()));
}

void Game::selectMode(const LevelTemplate& level) {
    if (level.getMode() == MODE_CLASSIC && mode_) {
        mode_->init(level);
        return;
    }
    mode_.reset();
    mode_ = std::make_unique<ClassicMode>(menu_->getMinFormScale(), *this);
    if (!replayRecorder_) {
        // A profile that could not be opened has already said so: its rounds are kept for this run only,
        // without a second try at the same file.
        const bool persistent = GlobalProfile::getInstance().store().isPersistent();
        replayStore_ = std::make_unique<ReplayStore>(persistent ? GlobalProfile::storePath() : std::string());
        // Kept at the round's end with the scores it brought (gameOver()), in one commit; a ranked round's
        // record also goes to the online services' queue.
        replayRecorder_ = std::make_unique<ReplayRecorder>([this](const ReplayRecord& r) {
            finishedRound_ = std::make_unique<ReplayRecord>(r);
            GameServicesHandler::getInstance().roundRecorded(r.level, r.seed, ReplayFile::encode(r));
        });
    }
    mode_->setRecorder(replayRecorder_.get());
    mode_->init(level);
    mode_->setPosition(Constants::WIDTH / 2.0, smallFormY_);
    mainScreen_.addChildAt(mode_.get(), 0);
}

void Game::changeBall(unsigned level, unsigned id) {
    GamePool::getInstance().changeBallSkin(id);
    GlobalProfile::getInstance().setLastBall(level, static_cast<int>(id));
}

Mode* Game::getMode() {
    return mode_.get();
}
unsigned Game::getScore() const {
    return mode_ ? mode_->getScore() : 0;
}
int Game::getSmallFormY() const {
    return smallFormY_;
}
double Game::getMinFormScale() const {
    return menu_ ? menu_->getMinFormScale() : 1;
}

void Game::setState(unsigned s) {
    oldState_ = state_;
    state_ = s;
}

void Game::setTransitionState() {
    setState(STATE_TRANSITION);
}
void Game::setGameState() {
    setState(STATE_GAME);
}
void Game::changeThemeScore() {
    if (theme_ && mode_) theme_->changeScore(mode_->getScore());
}

// --- touches -------------------------------------------------------------------------------------------

void Game::onTouch(pf::Event& event) {
    // A played-back round is steered by its record alone.
    if (isWatching()) return;
    auto& e = static_cast<pf::TouchEvent&>(event);
    const pf::Touch* began = e.getTouch(&touchArea_, pf::TouchPhase::Began);
    if (state_ == STATE_MENU) {
        if (!began) return;
        startPlay();
    } else if (state_ == STATE_TRANSITION) {
        if (oldState_ == STATE_GAME) {
            touchPoint_.reset();
            lastDelta_ = 0;
            return;
        }
        if (oldState_ == STATE_TRANSITION) return;
    }
    if (began) {
        touchPoint_ = pf::Point{began->globalX, began->globalY};
        lastDelta_ = 0;
    } else if (e.getTouch(&touchArea_, pf::TouchPhase::Ended)) {
        touchPoint_.reset();
    } else if (const pf::Touch* moved = e.getTouch(&touchArea_, pf::TouchPhase::Moved);
               moved && touchPoint_) {
        // The drag's whole travel is rounded to steps, so the figure keeps up with the finger exactly.
        const double delta = touchPoint_->x - moved->globalX;
        // While the count-in runs the finger may rest on the figure: the drag counts from where it is when
        // play goes on.
        if (!isRoundHeld())
            turnBySteps(std::round(delta * TURN_STEPS_PER_POINT) -
                        std::round(lastDelta_ * TURN_STEPS_PER_POINT));
        lastDelta_ = delta;
    }
}

void Game::turnBy(double change) {
    turnBySteps(std::round(change / TURN_STEP));
}

void Game::turnBySteps(double steps) {
    if (!mode_ || steps == 0) return;
    if (GlobalProfile::getInstance().isControlsInverted()) steps = -steps;
    mode_->rotate(mode_->getRotation() + steps * TURN_STEP);
}

void Game::startPlay() {
    shapeTouchArea(false);
    drawers_->setOpenByDrag(false);
    menu_->hide();
    theme_->hideShadow();
    mode_->show([this] { startOfRound(); });
    setState(STATE_TRANSITION);
}

void Game::startOfRound() {
    keepScreenOn(true);
    if (!GlobalProfile::getInstance().isMusicMuted()) fadeMusic(0);
    SoundManager::getInstance().playSound(Sounds::START_GAME);
    setState(STATE_GAME);
    if (ReplayPlayback* playback = getPlayback()) {
        playback->prepareRound(*mode_);
        mode_->start();
        return;
    }
    // A ranked round plays on its ticket's seed; without one at hand it starts at once on a local seed.
    // Today's challenge plays the day's seed, ranked when its ticket is at hand.
    pf::DailyChallenge* daily = dailyRound_ ? GameServicesHandler::getInstance().dailyChallenge() : nullptr;
    if (daily) {
        if (std::optional<std::uint64_t> seed = daily->takeRoundSeed()) mode_->setNextRoundSeed(*seed);
    } else if (currentLevel_) {
        if (std::optional<std::uint64_t> seed =
                GameServicesHandler::getInstance().takeRoundSeed(currentLevel_->getId()))
            mode_->setNextRoundSeed(*seed);
    }
    mode_->start();
    GlobalProfile::getInstance().increaseGames();
    if (tutorial_->isOnScreen()) tutorial_->hide();
}

void Game::gameOver() {
    keepScreenOn(false);
    SoundManager::getInstance().playSound(Sounds::END_GAME);
    setState(STATE_TRANSITION);
    // A played-back round stays on its last picture until the watching ends; it stores nothing.
    if (isWatching()) return;
    GlobalProfile& profile = GlobalProfile::getInstance();
    const unsigned level = currentLevel_ ? currentLevel_->getId() : 0;
    // The scores and the round that brought them commit together: a kill leaves both or neither, never
    // a best score without its round.
    profile.setScore(level, mode_->getScore(), false, true);
    profile.setScore(level, mode_->getScore(), true, true);
    keepFinishedRound();
    pf::FaultPoint::reach(FAULT_ROUND_STAGED);
    profile.flush();
    menu_->show(*currentLevel_);
    theme_->showShadow();
    mode_->hide([this] { backInMenu(); });
    reward_ = RoundReward::coinsFor(mode_->getPlayedTime());
    reportPending_ = true;
    if (!profile.isMusicMuted()) fadeMusic(1);
}

bool Game::pauseRound() {
    if (!pause_) return false;
    if (!pause_->holdsRound()) {
        if (state_ != STATE_GAME || isWatching() || !mode_ || !mode_->isRunning()) return false;
        // The drag under way ends here; a new touch starts the next one.
        touchPoint_.reset();
    }
    pause_->pause();
    return true;
}

void Game::resumeRound() {
    if (pause_) pause_->resume();
}

bool Game::isRoundHeld() const {
    return pause_ && pause_->holdsRound();
}

void Game::leaveRound() {
    if (mode_) mode_->leave();
}

void Game::keepFinishedRound() {
    if (!finishedRound_) return;
    const ReplayRecord round = std::move(*finishedRound_);
    finishedRound_.reset();
    GlobalProfile& profile = GlobalProfile::getInstance();
    // A profile kept only in memory has no table the replay store could read back: the store keeps it.
    if (!profile.store().isPersistent()) {
        replayStore_->save(round);
        return;
    }
    if (!profile.writeInBatch([&round](sqlite3* db) { return ReplayStore::saveOn(db, round); }))
        std::fprintf(stderr, "replays: cannot keep the round of level %u\n", round.level);
}

void Game::keepScreenOn(bool on) {
    // A round may be watched a while without a touch; the menu lets the screen dim as it likes.
    if (pf::ScreenAwake* awake = pf::ScreenAwake::current()) on ? awake->hold() : awake->letGo();
}

void Game::backInMenu() {
    setState(STATE_MENU);
    sendRoundReport();
    if (dailyRound_) {
        dailyRound_ = false;
        if (levelBeforeDaily_) selectLevel(*levelBeforeDaily_, false);
        levelBeforeDaily_ = nullptr;
    }
    settleInMenu();
}

void Game::playDailyChallenge() {
    pf::DailyChallenge* daily = GameServicesHandler::getInstance().dailyChallenge();
    const std::optional<pf::DailyChallenge::Day> day = daily ? daily->today() : std::nullopt;
    if (!day || !isFreeMenu() || isWatching()) return;
    const LevelTemplate* level = ConfigParser::getInstance().getLevel(day->level);
    if (!level) return;
    // Every player plays the day's level, bought or not; the player's own choice stays in the profile.
    levelBeforeDaily_ = currentLevel_;
    dailyRound_ = true;
    selectLevel(*level, false);
    startPlay();
}

void Game::sendRoundReport() {
    if (!reportPending_) return;
    reportPending_ = false;
    RoundReport::send(currentLevel_, *mode_, reward_);
}

void Game::settleInMenu() {
    shapeTouchArea(true);
    drawers_->setOpenByDrag(navigator_.activeScreenId() == SCREEN_MAIN);
    showHeldNotice();
}

void Game::giveGems() {
    CoinManager::getInstance().increase(reward_);
    reward_ = 0;
}

// --- music and shake -----------------------------------------------------------------------------------

void Game::setMusicVolume(double v) {
    musicVolume_ = v;
    const GlobalProfile& profile = GlobalProfile::getInstance();
    SoundManager::getInstance().setMusicVolume(profile.isMusicMuted() ? 0 : v * profile.getMusic());
}

void Game::fadeMusic(double to) {
    pf::Tweens& tw = pf::Tweens::main();
    tw.removeTweens(this);
    tw.tween(this, MUSIC_TRANSITION_TIME, pf::Ease::EaseOut)
        .animate([this] { return musicVolume_; },
                 [this, to](double v) {
                     // Muted while fading (the menu takes taps during the fade-in): the fade ends where it
                     // was going, so an unmute later finds the level the menu or the round expects.
                     if (GlobalProfile::getInstance().isMusicMuted()) {
                         pf::Tweens::main().removeTweens(this);
                         v = to;
                     }
                     setMusicVolume(v);
                 },
                 to);
}

void Game::shakeScreen() {
    pf::Tweens::main()
        .tween(&mainScreen_, SHAKE_TIME)
        .onUpdate([this] {
            mainScreen_.setPosition((2 * Utils::random() - 1) * SHAKE_INTENSE,
                                    (2 * Utils::random() - 1) * SHAKE_INTENSE);
        })
        .onComplete([this] { mainScreen_.setPosition(0, 0); });
}

// --- screens, drawers, pop-ups ---------------------------------------------------------------------------

void Game::showScreen(const std::string& id, bool left) {
    navigator_.showScreen(id, left ? pf::ScreenNavigator::Transition::Flip
                                   : pf::ScreenNavigator::Transition::FlipRight);
    if (drawers_->isAnyOpen()) drawers_->closeDrawer();
    drawers_->setOpenByDrag(id == SCREEN_MAIN && state_ == STATE_MENU);
}

MenuDrawer& Game::getMenuDrawer() {
    return panels_->menu();
}
LevelDrawer& Game::getLevelDrawer() {
    return panels_->levels();
}

void Game::showMenuDrawer() {
    if (drawers_->isOpen(pf::Drawers::Side::Left)) return;
    menu_->stopAnimation();
    drawers_->openDrawer(pf::Drawers::Side::Left);
    panels_->menu().showMenu();
}

void Game::showLevelDrawer() {
    if (drawers_->isOpen(pf::Drawers::Side::Right)) return;
    menu_->stopAnimation();
    drawers_->openDrawer(pf::Drawers::Side::Right);
    panels_->levels().showLevels();
}

void Game::onDrawerClosed() {
    // However a drawer closed, it opens next time (by a drag too) on its first page.
    panels_->showFirstPages();
    menu_->startAnimation();
}

void Game::refreshMenuButtons() {
    menu_->refreshButtons();
}

void Game::setGiftEntryNotification(bool ready) {
    if (panels_) panels_->setGiftNotification(ready);
}

void Game::refereshUi() {
    if (panels_) panels_->refreshLevels();
    if (currentLevel_) menu_->refreshScore(*currentLevel_);
}

void Game::showPopUp(const std::string& message, bool hasButton, std::function<void()> callback, bool label) {
    popUp_->init(message, hasButton, std::move(callback), label);
    popUp_->show();
}

void Game::hidePopUp() {
    popUp_->hideNow();
}

void Game::showSavePopUp(unsigned ball, std::function<void(bool)> callback) {
    if (ReplayPlayback* playback = getPlayback()) {
        callback(playback->answerSecondChance(*mode_));
        return;
    }
    if (!isVideoLoaded()) {
        callback(false);
        return;
    }
    savePopUp_->init(ball, std::move(callback));
    savePopUp_->show();
}

void Game::sendSaveEvent() {
    if (GA* ga = GA::current()) ga->trackEvent("save", "ad");
}

// --- gift countdown --------------------------------------------------------------------------------------

std::int64_t Game::getGiftDelta() const {
    const double now = static_cast<double>(pf::Clock::get().wallMillis());
    const double last = GlobalProfile::getInstance().getLastSpinTime();
    return static_cast<std::int64_t>(std::floor(Config::WHEEL_TIME - (now - last) / 1000 + 0.5));
}

bool Game::isGiftReady() const {
    return getGiftDelta() <= 0;
}

// --- rewarded video --------------------------------------------------------------------------------------

bool Game::isVideoLoaded() const {
    return video_.isLoaded();
}

void Game::showRewardedVideo(std::function<void()> goodCallback, std::function<void()> badCallback) {
    video_.show(std::move(goodCallback), std::move(badCallback));
}

void Game::quitting() {
    // Closing the window during the offer is a "no": the round ends now and its score is stored before
    // the profile closes. A video chosen but not yet over closes early, which answers no as well.
    if (!video_.closeShown() && savePopUp_ && savePopUp_->isOpen()) savePopUp_->decline();
    // An ended round's report waits for the menu to come back, and its coins a second more: the process
    // ends before either, so both are settled now (the later calls find nothing left to do).
    sendRoundReport();
    giveGems();
}

// --- keys and gamepad ------------------------------------------------------------------------------------

void Game::keyTurn(int direction, bool down) {
    // Watching, the arrows step a paused round by a frame.
    if (watching_.stepKey(down)) return;
    if (down)
        keyDirection_ = direction;
    else if (keyDirection_ == direction)
        keyDirection_ = 0;
}

void Game::stickTurn(double value) {
    stick_ = value;
}

void Game::everyFrame() {
    // The menu gives way to a drawer as it slides out, so none of the menu's texts shows behind the drawer's.
    menu_->setAlpha(1 - drawers_->progress());
    // Nobody can press Escape in a headless run that was started to watch: it ends with the round.
    watching_.everyFrame();
    // Before the round's own frame: the played-back figure takes the frame's recorded angle.
    if (ReplayPlayback* playback = getPlayback()) {
        if (mode_) playback->steerFrame(*mode_);
        return;
    }
    const double steer = keyDirection_ != 0 ? keyDirection_ : stick_;
    if (steer == 0) return;
    const bool canTurn = state_ == STATE_GAME || (state_ == STATE_TRANSITION && oldState_ == STATE_MENU);
    // Right turns the figure clockwise, the way a finger moving left does.
    if (canTurn) turnBy(steer * KEY_TURN_PER_SECOND * Constants::FRAME_TIME);
}

bool Game::isFreeMenu() const {
    // Nothing starts beneath a pop-up or an overlay (the rating prompt, the services' screens, a video).
    return state_ == STATE_MENU && !layerStack_.anythingCoversMenu();
}

void Game::stackLayers() {
    layers_.push_back(std::make_unique<HintLayer>());
    layers_.push_back(std::make_unique<OverlayLayer>(video_));
    layers_.push_back(std::make_unique<PopUpLayer>(*savePopUp_, *popUp_));
    layers_.push_back(std::make_unique<DrawerLayer>(*drawers_));
    layers_.push_back(std::make_unique<ScreenLayer>(
        navigator_, [this] { return state_ == STATE_MENU; }, [this] { showScreen(SCREEN_MAIN, false); }));
    for (const std::unique_ptr<StageLayer>& layer : layers_)
        layerStack_.addBelow(*layer);
}

void Game::startKey() {
    // Watching, Space pauses and resumes.
    if (watching_.pauseKey()) return;
    if (isFreeMenu()) startPlay();
}

bool Game::backKey() {
    if (watching_.leaveKey()) return true;
    return layerStack_.back();
}

static_assert(Game::TURN_STEP == TurnWriter::TURN_STEP, "the record codes turns in the controller's steps");

// --- watching a recorded round ------------------------------------------------------------------------

bool Game::watch(ReplayPlayback& playback, const LevelTemplate& level) {
    if (state_ != STATE_MENU || isWatching() || !mode_ || !menu_) return false;
    selectLevel(level, false);
    if (!mode_) return false;
    watching_.begin(playback, *mode_);
    hintAsideForWatching_ = tutorial_->isOnScreen();
    if (hintAsideForWatching_) tutorial_->hide();
    keyDirection_ = 0;
    stick_ = 0;
    touchPoint_.reset();
    startPlay();
    return true;
}

void Game::stopWatching(bool backToMenu) {
    if (!isWatching()) return;
    keepScreenOn(false);
    watching_.end(*mode_, replayRecorder_.get());
    if (!backToMenu) return;
    if (hintAsideForWatching_) tutorial_->show();
    hintAsideForWatching_ = false;
    setState(STATE_TRANSITION);
    if (currentLevel_) menu_->show(*currentLevel_);
    theme_->showShadow();
    mode_->hide([this] {
        setState(STATE_MENU);
        settleInMenu();
    });
    if (!GlobalProfile::getInstance().isMusicMuted()) fadeMusic(1);
}

void Game::replayKey() {
    if (getViewer() || !isFreeMenu() || !currentLevel_ || !replayStore_) return;
    watching_.watchBest(*replayStore_, currentLevel_->getId());
}

bool Game::watchInViewer(const ReplayRecord& record, bool quitAfter, std::string* error) {
    return watching_.openViewer(record, quitAfter, error);
}

bool Game::showOnlineBoard(unsigned level) {
    pf::OnlineBoards* boards = GameServicesHandler::getInstance().onlineBoards();
    if (!boards) return false;
    if (!onlineBoard_) {
        onlineBoard_ = std::make_unique<OnlineLeaderboard>(
            OnlineLeaderboard::Host{[this](const ReplayRecord& record, std::string* why) {
                                        return watchInViewer(record, false, why);
                                    },
                                    [this] { drawers_->closeDrawer(); }});
    }
    onlineBoard_->show(*boards, level,
                       Resources::getText(Messages::GC_LEADERBOARDS) + " \xC2\xB7 " +
                           Resources::getText(Messages::levelTitle(level)));
    return true;
}
