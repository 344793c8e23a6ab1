#include "platform/services/VideoBreakAds.h"

#include "platform/display/TouchEvent.h"
#include "platform/ui/ScreenCover.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace pf {

namespace {
constexpr Rgb CARD_TOP = 0x1B2B4A;
constexpr Rgb LIGHT = 0xE7E6DA;
constexpr double CLOSE_SIZE = 72;
constexpr double CLOSE_MARGIN = 24;
constexpr double TEXT_INSET = 40;
constexpr double TITLE_HEIGHT = 120;
constexpr double COUNTDOWN_HEIGHT = 80;

std::string fill(const std::string& pattern, int n) {
    std::string s = pattern;
    auto at = s.find("{0}");
    if (at != std::string::npos) s.replace(at, 3, std::to_string(n));
    return s;
}
} // namespace

VideoBreakAds::VideoBreakAds(Sprite& overlayParent, double w, double h, bool enabled)
    : parent_(overlayParent), width_(w), height_(h), visible_{0, 0, w, h}, enabled_(enabled),
      backdrop_(w, h, CARD_TOP), title_(w - 2 * TEXT_INSET, TITLE_HEIGHT, "Video break"),
      countdown_(w - 2 * TEXT_INSET, COUNTDOWN_HEIGHT, "") {
    build();
    layout();
}

VideoBreakAds::~VideoBreakAds() {
    Tweens::main().remove(timer_);
    Tweens::main().remove(loadTimer_);
    card_.removeFromParent();
}

void VideoBreakAds::build() {
    // A calm card of rings and a slowly turning figure, so the break looks like part of the game.
    // The break fills the whole screen, a wide screen's side bands too.
    ScreenCover::cover(backdrop_, {0, 0, width_, height_}, width_, height_);
    card_.addChild(&backdrop_);
    for (int i = 6; i >= 1; --i)
        art_.fillCircle(width_ / 2, height_ * 0.45, 60.0 * i, 0x2E4A7A, 0.12);
    std::vector<Point> hex;
    for (int k = 0; k < 6; ++k) {
        const double a = std::numbers::pi / 3 * k - std::numbers::pi / 2;
        hex.push_back({width_ / 2 + 150 * std::cos(a), height_ * 0.45 + 150 * std::sin(a)});
    }
    art_.fillPolygon(hex, LIGHT, 0.9);
    art_.fillCircle(width_ / 2, height_ * 0.45, 30, 0xE0604A);
    card_.addChild(&art_);

    TextFormat big;
    big.size = 64;
    big.color = LIGHT;
    title_.setFormat(big);
    title_.setAutoScale(true);
    card_.addChild(&title_);
    TextFormat small = big;
    small.size = 40;
    countdown_.setFormat(small);
    countdown_.setAutoScale(true);
    card_.addChild(&countdown_);

    closeShape_.fillCircle(CLOSE_SIZE / 2, CLOSE_SIZE / 2, CLOSE_SIZE / 2, 0x000000, 0.35);
    // The cross: two thin bars turned a quarter apart.
    const double c = CLOSE_SIZE / 2, arm = 17, half = 2.5;
    for (double turn : {std::numbers::pi / 4, -std::numbers::pi / 4}) {
        const double cs = std::cos(turn), sn = std::sin(turn);
        auto at = [&](double u, double v) { return Point{c + u * cs - v * sn, c + u * sn + v * cs}; };
        closeShape_.fillPolygon({at(-arm, -half), at(arm, -half), at(arm, half), at(-arm, half)}, LIGHT);
    }
    closeButton_.addChild(&closeShape_);
    closeButton_.setHitArea({0, 0, CLOSE_SIZE, CLOSE_SIZE});
    closeButton_.addEventListener(TouchEvent::TOUCH, [this](Event& e) {
        if (static_cast<TouchEvent&>(e).getTouch(&closeButton_, TouchPhase::Ended)) close();
    });
    card_.addChild(&closeButton_);
    // The card traps every touch while it is up.
    card_.setHitArea(ScreenCover::widen({0, 0, width_, height_}, width_, height_));
}

void VideoBreakAds::layout() {
    // On a tall phone the stage's sides are off the screen: the close button keeps to the visible corner,
    // where a player can reach it, and the texts to the visible width.
    closeButton_.setPosition(visible_.right() - CLOSE_SIZE - CLOSE_MARGIN, visible_.y + CLOSE_MARGIN);
    const double textWidth = std::max(0.0, visible_.width - 2 * TEXT_INSET);
    title_.setBoxSize(textWidth, TITLE_HEIGHT);
    title_.setPosition(visible_.x + TEXT_INSET, visible_.y + visible_.height * 0.12);
    countdown_.setBoxSize(textWidth, COUNTDOWN_HEIGHT);
    countdown_.setPosition(visible_.x + TEXT_INSET, visible_.y + visible_.height * 0.72);
}

void VideoBreakAds::setVisibleArea(const Rectangle& area) {
    // Whatever the screen, the card is never given a corner off the stage.
    const double left = std::clamp(area.x, 0.0, width_), top = std::clamp(area.y, 0.0, height_);
    visible_ = {left, top, std::clamp(area.width, 0.0, width_ - left),
                std::clamp(area.height, 0.0, height_ - top)};
    layout();
}

void VideoBreakAds::setTexts(const std::string& title, const std::string& pattern, const std::string& done,
                             const std::string& font) {
    title_.setText(title);
    countdownPattern_ = pattern;
    doneText_ = done;
    if (font.empty()) return;
    for (TextField* field : {&title_, &countdown_}) {
        TextFormat format = field->format();
        format.font = font;
        field->setFormat(format);
    }
}

void VideoBreakAds::load(const std::string&) {
    if (!enabled_ || loaded_ || loading_ || showing_) return;
    loading_ = true;
    // A real network needs a moment; so does ours, which keeps the "not loaded yet" path honest.
    loadTimer_ = Tweens::main().delayedCall(
        [this] {
            loading_ = false;
            loaded_ = true;
        },
        LOAD_SECONDS);
}

bool VideoBreakAds::show() {
    if (!loaded_ || showing_) return false;
    if (!parent_.stage()) {
        // A card nobody can see could never be closed either: refuse, as a network refuses a video.
        std::fprintf(stderr, "video break: the overlay layer is not on the screen\n");
        return false;
    }
    loaded_ = false;
    showing_ = true;
    rewarded_ = false;
    secondsLeft_ = static_cast<int>(LENGTH_SECONDS);
    countdown_.setText(fill(countdownPattern_, secondsLeft_));
    parent_.addChild(&card_);
    emit(AdEvent::Opened);
    emit(AdEvent::Started);
    timer_ = Tweens::main().delayedCall([this] { tick(); }, 1.0, static_cast<int>(LENGTH_SECONDS));
    return true;
}

void VideoBreakAds::tick() {
    if (!showing_) return;
    if (--secondsLeft_ > 0) {
        countdown_.setText(fill(countdownPattern_, secondsLeft_));
        return;
    }
    rewarded_ = true;
    countdown_.setText(doneText_);
    emit(AdEvent::Rewarded);
}

void VideoBreakAds::close() {
    if (!showing_) return;
    showing_ = false;
    Tweens::main().remove(timer_);
    card_.removeFromParent();
    emit(AdEvent::Closed);
}

void VideoBreakAds::emit(AdEvent e) {
    if (listener_) {
        auto l = listener_; // the listener may replace itself
        l(e);
    }
}

} // namespace pf
