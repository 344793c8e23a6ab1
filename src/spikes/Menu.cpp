/*
 * Lays out the main menu and moves it in and out around a round. The constructor places the labels
 * and the button row, then works out from the free height where the resting figure, the row and
 * the start area go. hide fades the labels up and the row down; show brings them back with the
 * coins in the best score's place, then pays the coins and fades the score in again on delayed
 * calls. Taps are passed to the MenuHost, which also says whether a gift is ready for the badges.
 * Tweens and listeners capture this, so their order and removal matter.
 */
#include "spikes/Menu.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "spikes/CoinManager.h"
#include "spikes/MenuHost.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"
#include "spikes/TextUtils.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/LayoutHelper.h"

#include <algorithm>
#include <cmath>
#include <vector>

Menu::Menu(MenuHost& game)
    : game_(game), title_(Constants::WIDTH - 2.0 * Constants::SCREEN_X_OFFSET, TITLE_HEIGHT,
                          Resources::getText(Messages::MAIN_TITLE),
                          TextUtils::createTextFormat(Resources::FONT_NOTO_EL, TITLE_FONT_SIZE, TEXT_COLOR)),
      score_(Constants::WIDTH, SCORE_HEIGHT, "",
             TextUtils::createTextFormat(Resources::FONT_NOTO_EL, SCORE_FONT_SIZE, TEXT_COLOR)),
      menuButton_("buttons/settings", "buttons/settingsDown"),
      centerButton_("buttons/gift", "buttons/giftDown"),
      levelButton_("buttons/levels", "buttons/levelsDown") {
    title_.setAutoScale(true);
    title_.setTouchable(false);
    // Hung from the top of the visible part: on screens wider than 3:4 the stage's top edge is hidden.
    title_.setPosition(Constants::SCREEN_X_OFFSET,
                       LayoutHelper::adjustY(Constants::SCREEN_TOP_Y_OFFSET, true));
    score_.setAutoScale(true);
    score_.setTouchable(false);
    score_.setPosition(0, title_.y() + TITLE_HEIGHT);
    // The coin panel and the best score share one spot, so one is transparent while the other
    // shows.
    gemPanel_.setAlpha(0);
    gemPanel_.centerOn(Constants::WIDTH / 2.0);
    gemPanel_.setY(score_.y());
    labels_.addChild(&title_);
    labels_.addChild(&score_);
    labels_.addChild(&gemPanel_);
    // Under the best score, where the figure's room begins; shown only with today's challenge known.
    // As wide as the finger strip, which keeps its margin from the screen's edges on every shape.
    const double dailyWidth = LayoutHelper::adjustFullWidth(Constants::WIDTH) - 2 * getButtonsEdgeMargin();
    daily_ = std::make_unique<DailyChallengeButton>(dailyWidth, [this] { game_.playDailyChallenge(); });
    daily_->setPosition(std::round((Constants::WIDTH - dailyWidth) / 2),
                        score_.y() + SCORE_HEIGHT + DAILY_GAP);
    labels_.addChild(daily_.get());
    addChild(&labels_);

    // Named for what they open, so a report of the screen can tell them apart.
    menuButton_.setName("menu.settings");
    centerButton_.setName("menu.gift");
    levelButton_.setName("menu.levels");
    menuButton_.setClickFunction([this] { game_.showMenuDrawer(); });
    levelButton_.setClickFunction([this] { game_.showLevelDrawer(); });
    centerButton_.setClickFunction([this] { game_.showGiftScreen(); });
    // The order matters from here: this sets buttonsHeight_, which computeFormPositions needs
    // along with the finger strip's top edge, and bottomButtonsY_ is known only after that.
    layoutButtons();
    addChild(&bottomButtons_);

    finger_ = std::make_unique<Finger>(*this);
    computeFormPositions();
    bottomButtons_.setY(bottomButtonsY_);
    // On the very first launch the row waits, transparent, for the first return to the menu.
    if (!GlobalProfile::getInstance().isSecond()) bottomButtons_.setAlpha(0);

    // The badges depend on what the coins can buy, so they are worked out again when the coins
    // refresh. The id is kept for the destructor.
    coinsListener_ = CoinManager::getInstance().addEventListener(CoinManager::EVENT_REFRESH,
                                                                 [this](pf::Event&) { refreshButtons(); });
    startAnimation();
}

Menu::~Menu() {
    // The listener captures this and the coin manager is shared, so it must be removed before the
    // menu goes.
    CoinManager::getInstance().removeEventListener(coinsListener_);
    cancelScoreSwitch();
    pf::Tweens::main().removeTweens(&labels_);
    pf::Tweens::main().removeTweens(&bottomButtons_);
}

void Menu::layoutButtons() {
    std::vector<MenuButton*> row{&menuButton_, &centerButton_, &levelButton_};
    double widths = 0;
    for (MenuButton* b : row) {
        const pf::Rectangle box = b->hitBox();
        widths += box.width;
        buttonsHeight_ = std::max(buttonsHeight_, box.height);
        bottomButtons_.addChild(b);
    }
    // On narrow phones the gaps give way, so the row keeps the finger strip's margin from the screen's edges.
    const double visible = LayoutHelper::adjustFullWidth(Constants::WIDTH);
    const double room = visible - 2 * getButtonsEdgeMargin() - widths;
    // The gap is held between 0 and 66. With two gaps to fill, a room of 100 gives 50 each, a room
    // of 200 is capped at 66, and a negative room gives 0.
    const double gap = std::max(0.0, std::min(BUTTON_GAP, room / static_cast<double>(row.size() - 1)));
    double x = 0;
    for (MenuButton* b : row) {
        b->setX(x);
        x += b->hitBox().width + gap;
    }
    // The loop adds a gap after the last button too, so it is taken off: three buttons of 150 with
    // gaps of 50 leave x at 600, and the row is 550 wide.
    const double rowWidth = x - gap;
    bottomButtons_.setX(LayoutHelper::round((Constants::WIDTH - rowWidth) / 2));
}

double Menu::getButtonsEdgeMargin() {
    // Uses constants alone, so the constructor can call it before finger_ exists.
    return (Constants::WIDTH - Finger::AREA_FULL_WIDTH) / 2;
}

// Shares out the height between the score's lower edge S and the strip's top edge A among the
// figure, of diameter d, and the button row, of height H. Needs finger_, the score's position and
// buttonsHeight_ to be set.
void Menu::computeFormPositions() {
    const double X = Constants::SCREEN_X_OFFSET;
    const double A = finger_->getAreaY();
    const double S = score_.y() + score_.boxHeight();
    const double H = buttonsHeight_;
    minFormScale_ = ClassicMode::MIN_SCALE;
    // The smaller of the free width and the height left once the row and the margins are taken
    // off.
    const double available = std::min(Constants::WIDTH - 2 * X - SIDE_MARGIN, A - S - H - VERTICAL_MARGIN);
    // If the full 722 does not fit, the scale becomes the one that fills the space: 600 available
    // gives about 0.831 and a d of 600. Otherwise ClassicMode's scale stands.
    if (FORM_DIAMETER > available) minFormScale_ = available / FORM_DIAMETER;
    const double d = FORM_DIAMETER * minFormScale_;
    // Three equal gaps, rounded to a whole number: above the figure, below it and below the row.
    // With A = 1000, H = 150, d = 500 and S = 200 the gap is 50, the figure's centre 500, the
    // row's top 800 and touchY_ 950.
    const double gap = std::floor((A - H - d - S) / 3 + 0.5);
    // Held at 0 or more, because converting a negative double to unsigned is undefined.
    smallFormY_ = static_cast<unsigned>(std::max(0.0, S + gap + d / 2));
    const double b = smallFormY_ + d / 2;
    // Centres the row in what is really left below the figure, since the gap was rounded and the
    // centre cut to a whole number.
    bottomButtonsY_ = b + (A - b - H) / 2;
    touchY_ = static_cast<unsigned>(std::max(0.0, bottomButtonsY_ + H));
}

void Menu::selectLevel(const LevelTemplate& level) {
    refreshScore(level);
}

void Menu::refreshScore(const LevelTemplate& level) {
    const auto best = GlobalProfile::getInstance().getScore(level.getId());
    score_.setText(TextTables::fillPlaceholders(Resources::getText(Messages::MAIN_BEST_SCORE), best));
}

bool Menu::isContentAvailable() {
    const GlobalProfile& p = GlobalProfile::getInstance();
    const auto coins = CoinManager::getInstance().getCoins();
    const auto& levels = ConfigParser::getInstance().getLevels();
    // While some level is locked, the levels alone decide: with 150 coins and the cheapest locked
    // level at 200 the answer is false, even if a theme costs 50.
    if (!p.isLevelsUnlocked()) {
        return std::any_of(levels.begin(), levels.end(), [&](const LevelTemplate& l) {
            return !p.isLevelUnlocked(l.getId()) && l.getLevelCost() <= coins;
        });
    }
    if (!p.isAllThemesUnlocked()) {
        for (const auto& l : levels)
            for (unsigned t : l.getStuffThemes())
                if (!p.isThemeUnlocked(t) && l.getThemeCost() <= coins) return true;
        // Balls are not looked at until all the themes are unlocked.
        return false;
    }
    if (!p.isAllBallsUnlocked()) {
        for (const auto& l : levels)
            for (unsigned b : l.getStuffBalls())
                if (!p.isBallUnlocked(b) && l.getBallCost() <= coins) return true;
    }
    return false;
}

void Menu::refreshButtons() {
    const bool ready = game_.isGiftReady();
    // Both badges are cleared first, so at most one of the two shows; a ready gift goes before
    // something to buy.
    levelButton_.setNotification(false);
    centerButton_.setNotification(false);
    if (ready)
        centerButton_.setNotification(true);
    else if (isContentAvailable())
        levelButton_.setNotification(true);
    game_.setGiftEntryNotification(ready);
}

// Stops the pending change from coins back to best score. An id of 0 means that none is waiting.
void Menu::cancelScoreSwitch() {
    pf::Tweens::main().remove(scoreBackCall_);
    scoreBackCall_ = 0;
}

void Menu::hide() {
    pf::Tweens& tw = pf::Tweens::main();
    const double t = Constants::getFrameTime(MOVE_FRAMES);
    // Touch goes off at once, not after the fade, so a button on its way out cannot be pressed.
    bottomButtons_.setTouchable(false);
    daily_->setInMenu(false);
    // Also drops a show still under way, whose completion would make the row touchable again.
    tw.removeTweens(&bottomButtons_);
    tw.removeTweens(&labels_);
    tw.tween(&bottomButtons_, t, pf::Ease::EaseOut)
        .fadeTo(0)
        .animate(pf::Tween::Prop::Y, bottomButtonsY_ + HIDE_SHIFT);
    tw.tween(&labels_, t, pf::Ease::EaseOut)
        .fadeTo(0)
        .animate(pf::Tween::Prop::Y, -HIDE_SHIFT)
        .onComplete([this] {
            // A round started while the coins were on show: the best score takes their place again.
            cancelScoreSwitch();
            // The delayed call may already have fired, so the fades it started are removed as
            // well.
            pf::Tweens::main().removeTweens(&score_);
            pf::Tweens::main().removeTweens(&gemPanel_);
            score_.setAlpha(1);
            gemPanel_.setAlpha(0);
        });
    finger_->stopAnimation(true);
}

void Menu::show(const LevelTemplate& level) {
    pf::Tweens& tw = pf::Tweens::main();
    const double t = Constants::getFrameTime(MOVE_FRAMES);
    // The round just played may have raised the best score.
    refreshScore(level);
    gemPanel_.setAlpha(1);
    score_.setAlpha(0);
    tw.removeTweens(&bottomButtons_);
    tw.removeTweens(&labels_);
    // The targets are fixed positions, so the return works from wherever an interrupted hide left
    // things.
    tw.tween(&bottomButtons_, t, pf::Ease::EaseOut).fadeTo(1).animate(pf::Tween::Prop::Y, bottomButtonsY_);
    // The delays count from the end of the move: the coins are paid after 1 second, and after 3
    // the panel fades out as the score fades in over 0.75.
    tw.tween(&labels_, t, pf::Ease::EaseOut).fadeTo(1).animate(pf::Tween::Prop::Y, 0).onComplete([this] {
        bottomButtons_.setTouchable(true);
        daily_->setInMenu(true);
        pf::Tweens& tw2 = pf::Tweens::main();
        gemsCall_ = tw2.delayedCall([this] { game_.giveGems(); }, GEMS_DELAY);
        scoreBackCall_ = tw2.delayedCall(
            [this] {
                // The call has fired, so its id is forgotten and a later cancel has nothing to
                // remove.
                scoreBackCall_ = 0;
                pf::Tweens& tw3 = pf::Tweens::main();
                tw3.tween(&gemPanel_, SCORE_FADE_SECONDS, pf::Ease::EaseOut).fadeTo(0);
                tw3.tween(&score_, SCORE_FADE_SECONDS, pf::Ease::EaseIn).fadeTo(1);
            },
            SCORE_BACK_DELAY);
    });
    finger_->startAnimation();
    refreshButtons();
}

// Starts the strip and sets the badges but leaves the labels alone, as the constructor has already
// put them in place.
void Menu::startAnimation() {
    finger_->startAnimation();
    refreshButtons();
}

// Stops the strip's animation while the menu itself stays where it is, unlike hide.
void Menu::stopAnimation() {
    finger_->stopAnimation(false);
}
