/*
 * Runs a prize wheel whose wins become coins, and the countdown to the next free spin. A press on
 * the button or the wheel goes through spin to startSpin, at once or after a rewarded video; the
 * wheel then turns, the sector celebrates, and onWin pays out and lets touches in again. The
 * button's look is shared state: spin and onWin branch on it, while refreshTimer, run by the frame
 * manager, changes it once the host reports a free spin ready. The texts have to be built before
 * startTimer, which writes to them.
 */
#include "spikes/gift/GiftScreen.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "app/LocNotifications.h"
#include "platform/display/TouchEvent.h"
#include "platform/services/Clock.h"
#include "platform/ui/ScreenCover.h"
#include "platform/ui/ScreenNavigator.h"
#include "spikes/CoinManager.h"
#include "spikes/Config.h"
#include "spikes/Messages.h"
#include "spikes/Resources.h"
#include "spikes/Sounds.h"
#include "spikes/StretchedStrip.h"
#include "spikes/TextUtils.h"
#include "spikes/gift/GiftHost.h"
#include "spikes/mode/classic/ClassicMode.h"
#include "utils/EnterFrameManager.h"
#include "utils/LayoutHelper.h"
#include "utils/google/GA.h"
#include "utils/sound/SoundManager.h"

#include <algorithm>

namespace {
constexpr unsigned REFRESH_RATE = 1;
// The clip band and its pointer notch, in the wheel's frame.
constexpr double CLIP_HALF_WIDTH = 384;
constexpr double CLIP_TOP = -311;
constexpr double CLIP_BOTTOM = 309;
constexpr double NOTCH_HALF_WIDTH = 21;
// The tip lies 30 above the band's bottom edge (309 - 279), so the notch is 42 wide and 30 high.
constexpr double NOTCH_TIP = 279;
// The text box's height is measured with a sample of the longest countdown text.
constexpr long long SAMPLE_SECONDS = Config::WHEEL_TIME;
} // namespace

// The build order is also the drawing order: the wheel comes last and so on top, while its
// backdrop goes in at index 0, behind everything. The host is asked for the figure's place, the
// time left and a menu refresh in here, so it must be able to answer while this screen is still
// being built.
GiftScreen::GiftScreen(GiftHost& game) : game_(game), band_(Constants::WIDTH, 1, 0x000000) {
    buildTitle();
    buildTexts();
    buildBackButton();
    buildWheel();

    refreshFunction_.set([this] { refreshTimer(); });
    addEventListener(pf::ScreenNavigator::TRANSITION_IN_START, [this](pf::Event&) {
        wheel_.setRotation(0);
        centreCoinPanel();
    });
    addEventListener(pf::ScreenNavigator::TRANSITION_OUT_COMPLETE, [this](pf::Event&) {
        // Leaving without the video spin: the reminder is set again for the time left.
        if (spinButton_.isAd()) startTimer();
    });

    // No reminder can have been set on the screen yet, so this first one goes to the local
    // notifications.
    startTimer();
    startRefresh();
}

GiftScreen::~GiftScreen() {
    // The frame manager is given the address of a member, which must not stay registered once the
    // screen is gone.
    stopRefresh();
}

// The texts keep a margin from the visible part's edges: a long title or message shrunk to the full width
// touched the edges of a phone's screen.
double GiftScreen::textLeft() {
    return Constants::SCREEN_X_OFFSET + TEXT_SIDE_MARGIN;
}

double GiftScreen::textWidth() {
    return Constants::WIDTH - 2.0 * textLeft();
}

void GiftScreen::buildTitle() {
    const double width = textWidth();
    title_ = std::make_unique<pf::TextField>(
        width, TITLE_HEIGHT, Resources::getText(Messages::GIFT_TITLE),
        TextUtils::createTextFormat(Resources::FONT_NOTO_EL, TITLE_FONT_SIZE, TEXT_COLOR));
    title_->setAutoScale(true);
    title_->setTouchable(false);
    title_->setPosition(textLeft(), Constants::SCREEN_TOP_Y_OFFSET);
    addChild(title_.get());

    coinPanel_ = std::make_unique<CoinPanel>();
    coinPanel_->setY(Constants::SCREEN_TOP_Y_OFFSET + TITLE_HEIGHT);
    addChild(coinPanel_.get());
    centreCoinPanel();
}

// The panel's width follows its content, so it is centred again on entering the screen and at each
// refresh.
void GiftScreen::centreCoinPanel() {
    coinPanel_->setX(LayoutHelper::round((Constants::WIDTH - coinPanel_->contentWidth()) / 2));
}

void GiftScreen::buildWheel() {
    const double formScale = game_.getMinFormScale();
    const double formY = game_.getSmallFormY();
    backdrop_.fillCircle(0, 0, ClassicMode::CIRCLE_R, 0xFFFFFF, BACKDROP_ALPHA);
    backdrop_.setScale(formScale);
    backdrop_.setPosition(Constants::WIDTH / 2.0, formY);
    backdrop_.setTouchable(false);
    addChildAt(&backdrop_, 0);

    wheelGroup_.addChild(&wheel_);
    spinButton_.setPosition(SPIN_BUTTON_X, SPIN_BUTTON_Y);
    wheelGroup_.addChild(&spinButton_);
    // The pieces are in the group's own frame, so the outline scales and moves with the group. The
    // wheel turns inside it, and the notch stays still.
    wheelGroup_.setClipPieces(getClipPieces());
    wheelGroup_.setScale(formScale + WHEEL_EXTRA_SCALE);
    // The wheel's centre stands where the resting figure's does, on the backdrop's centre.
    wheelGroup_.setPosition(Constants::WIDTH / 2.0, formY);
    addChild(&wheelGroup_);

    spinButton_.setClickFunction([this] { spin(); });
    wheel_.addEventListener(pf::TouchEvent::TOUCH, [this](pf::Event& e) {
        auto& touch = static_cast<pf::TouchEvent&>(e);
        // The wheel itself stays touchable, so the button's state is checked here to keep a tap on
        // the wheel from doing more than the button would.
        if (touch.getTouch(&wheel_, pf::TouchPhase::Ended) && spinButton_.touchable()) spin();
    });
}

void GiftScreen::buildTexts() {
    const double width = textWidth();
    // The sample's box is as high as the screen so that the box does not limit the measured
    // height. Its font is larger than the real text's (42 against 36), which leaves some room.
    pf::TextField sample(
        width, Constants::HEIGHT, getTimerText(SAMPLE_SECONDS),
        TextUtils::createTextFormat(Resources::FONT_NOTO_EL, TIMER_SAMPLE_FONT_SIZE, 0xFFFFFF));
    const double height = sample.textBounds().height + TIMER_EXTRA_HEIGHT;

    const pf::Texture backSkin = Resources::getTexture(Resources::ATLAS, BACK_SKIN);
    const double backTop = Constants::HEIGHT - backSkin.height() - BACK_BOTTOM_MARGIN;
    const double discBottom = game_.getSmallFormY() + ClassicMode::CIRCLE_R * game_.getMinFormScale();
    // Centres the box in the gap between the backdrop's lower edge and the back button: with the
    // disc ending at 900, the button starting at 1100 and a height of 100, y is 950.
    const double y = LayoutHelper::round((discBottom + backTop) / 2 - height / 2);

    band_.setAlpha(BAND_ALPHA);
    // Across the whole screen: on a wide one the band goes on into the side bands.
    pf::ScreenCover::cover(band_, {0, y, double(Constants::WIDTH), height}, Constants::WIDTH,
                           Constants::HEIGHT);
    band_.setTouchable(false);
    addChild(&band_);

    const pf::TextFormat format =
        TextUtils::createTextFormat(Resources::FONT_NOTO_EL, TIMER_FONT_SIZE, 0xFFFFFF);
    timerText_ = std::make_unique<pf::TextField>(width, height, getTimerText(Config::WHEEL_TIME), format);
    freeSpinText_ =
        std::make_unique<pf::TextField>(width, height, Resources::getText(Messages::GIFT_FREE_SPIN), format);
    // Both texts share one box, so one of them has to be hidden whenever the other is shown.
    for (pf::TextField* text : {timerText_.get(), freeSpinText_.get()}) {
        text->setAutoScale(true);
        text->setTouchable(false);
        text->setPosition(textLeft(), y);
        addChild(text);
    }
    freeSpinText_->setVisible(false);
}

void GiftScreen::buildBackButton() {
    const pf::Texture strip = Resources::getTexture(Resources::ATLAS, BACK_SKIN);
    const double targetWidth = LayoutHelper::adjustFullWidth(BACK_FULL_WIDTH);
    backSkin_ = std::make_unique<StretchedStrip>(strip, BACK_STRETCH_FROM, BACK_STRETCH_WIDTH, targetWidth);
    backButton_.setUpSkin(backSkin_.get());
    backButton_.setLabel(Resources::getText(Messages::GIFT_BACK),
                         TextUtils::createTextFormat(Resources::FONT_NOTO_EL, BACK_FONT_SIZE, TEXT_COLOR));
    backButton_.setLabelOffset(0, -BACK_LABEL_RAISE);
    // The top edge is the same sum as backTop in buildTexts; change both together or the countdown
    // is no longer centred in its gap.
    LayoutHelper::placeDownCenter(backButton_, targetWidth,
                                  Constants::HEIGHT - strip.height() - BACK_BOTTOM_MARGIN);
    backButton_.setClickFunction([this] { game_.showScreen("main", false); });
    addChild(&backButton_);
}

std::vector<std::vector<pf::Point>> GiftScreen::getClipPieces() {
    // The band with its notch is not convex; split down the notch's axis, each half is.
    const std::vector<pf::Point> left = {{-CLIP_HALF_WIDTH, CLIP_TOP},
                                         {0, CLIP_TOP},
                                         {0, NOTCH_TIP},
                                         {-NOTCH_HALF_WIDTH, CLIP_BOTTOM},
                                         {-CLIP_HALF_WIDTH, CLIP_BOTTOM}};
    std::vector<pf::Point> right;
    // Mirroring reverses the direction in which the points run, so they are taken from last to
    // first to give both halves the same winding. The right half starts at (384, 309), then goes
    // to (21, 309) and (0, 279).
    for (auto it = left.rbegin(); it != left.rend(); ++it)
        right.push_back({-it->x, it->y});
    return {left, right};
}

std::string GiftScreen::getTimerText(long long seconds) {
    return Resources::getText(Messages::GIFT_NEXT_SPIN) + "\n" + Resources::secToString(seconds);
}

void GiftScreen::spin() {
    if (spinning_) return;
    if (spinButton_.isAd()) {
        // No second callback is given: a video left early changes nothing here, and the offer
        // stays as it was.
        game_.showRewardedVideo([this] { startSpin(true); });
    } else {
        startSpin(false);
    }
}

void GiftScreen::startSpin(bool ad) {
    // Checked again because spinning_ is not yet set while a video plays, so another spin may have
    // started before its reward arrives.
    if (spinning_) return;
    spinning_ = true;
    setTouchable(false);
    const unsigned k = wheel_.getNextSector();
    playSound(Sounds::WHEEL_ROTATION);
    // The sector's index is fixed before the wheel starts, and the same k picks the sector to
    // celebrate, so the prize paid matches where the wheel was sent. Touches stay off through both
    // animations until onWin.
    wheel_.spinTo(k, [this, k, ad] {
        Sector& sector = *wheel_.getSectors()[k];
        sector.animate([this, ad](Sector& won) { onWin(won, ad); });
        playSound(Sounds::WHEEL_RUBY);
    });
}

void GiftScreen::onWin(Sector& sector, bool ad) {
    CoinManager::getInstance().increase(sector.getRubies());
    trackEvent(EVENT_WHEEL, std::to_string(sector.getRubies()));
    if (ad) {
        trackEvent(EVENT_WHEEL, EVENT_AD);
        // A free spin that became ready while the video played stays offered.
        if (!spinButton_.isSpin()) spinButton_.hide();
    } else {
        // The spin time is stored before startTimer asks the host for the time left. A double
        // holds whole milliseconds exactly up to 2^53, far beyond present clock values.
        GlobalProfile::getInstance().setLastSpinTime(static_cast<double>(pf::Clock::get().wallMillis()));
        spinButton_.showAd();
        startTimer();
    }
    // Refreshing stops once a free spin is ready, so it has to be started again here. If the free
    // spin is still on offer after a video spin, the next refresh finds it ready and stops again.
    startRefresh();
    spinning_ = false;
    setTouchable(true);
}

void GiftScreen::startTimer() {
    const std::int64_t seconds = game_.getGiftDelta();
    // The check also guards the cast: -5 seconds would turn into a huge unsigned delay.
    if (seconds > 0) scheduleReminder(static_cast<unsigned>(seconds));
    timerText_->setText(getTimerText(Config::WHEEL_TIME));
    timerText_->setVisible(true);
    freeSpinText_->setVisible(false);
    game_.refreshMenuButtons();
}

// Ready is tested first and ends the refresh, so the free-spin state stays put until a win starts
// it again. Otherwise the video look is kept, any other look becomes the wait look, and the
// countdown is rewritten.
void GiftScreen::refreshTimer() {
    centreCoinPanel();
    if (game_.isGiftReady()) {
        spinButton_.showSpin();
        timerText_->setVisible(false);
        freeSpinText_->setVisible(true);
        game_.refreshMenuButtons();
        stopRefresh();
        return;
    }
    if (!spinButton_.isAd()) spinButton_.hide();
    timerText_->setText(getTimerText(game_.getGiftDelta()));
    // Only a clock set back can bring the countdown back after the free-spin text.
    timerText_->setVisible(true);
    freeSpinText_->setVisible(false);
    game_.refreshMenuButtons();
}

void GiftScreen::startRefresh() {
    // Without a frame manager nothing is registered, and the countdown then moves only when
    // refreshTimer is called directly.
    if (EnterFrameManager* frames = EnterFrameManager::current())
        frames->addFunction(REFRESH_RATE, &refreshFunction_);
}

void GiftScreen::stopRefresh() {
    EnterFrameManager::forgetEverywhere(&refreshFunction_);
}

bool GiftScreen::isRefreshing() const {
    const EnterFrameManager* frames = EnterFrameManager::current();
    // The rate has to be the one given in startRefresh, as the lookup is made by rate and
    // function.
    return frames && frames->hasFunction(REFRESH_RATE, &refreshFunction_);
}

void GiftScreen::scheduleReminder(unsigned seconds) {
    // A reminder set on the screen replaces the notification rather than adding to it.
    if (reminder_)
        reminder_(seconds);
    else
        LocNotifications::getInstance().setEnergyNotification(seconds);
}

void GiftScreen::trackEvent(const std::string& category, const std::string& action) {
    if (tracker_)
        tracker_(category, action);
    else if (GA* analytics = GA::current())
        analytics->trackEvent(category, action);
}

void GiftScreen::playSound(const char* id) {
    SoundManager::getInstance().playSound(id);
}
