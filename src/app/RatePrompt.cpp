/*
 * Counts launches and events in the profile and, once both reach their thresholds, puts a
 * three-button pop-up on a layer the caller provides. appLaunched, logEvent and setOverlayParent
 * all end in promptIfDue, which asks shouldPrompt and then show. A prompt that falls due before
 * there is a layer simply stays due until setOverlayParent checks again. The answer goes through
 * choose, which closes the view and writes a done flag or a reminder time, the same keys
 * shouldPrompt reads next time. The display objects are built once and reused, while texts, fonts
 * and positions are set again at each showing.
 */
#include "app/RatePrompt.h"

#include "app/GlobalProfile.h"
#include "platform/display/TouchEvent.h"
#include "platform/services/Clock.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/services/Settings.h"
#include "platform/ui/ScreenCover.h"
#include "spikes/Resources.h"
#include "spikes/TextUtils.h"
#include "utils/LayoutHelper.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr pf::Rgb SHADE = 0x000000;
constexpr double SHADE_ALPHA = 0.6;
constexpr pf::Rgb PANEL = 0x1B2B4A;
constexpr pf::Rgb LIGHT = 0xE7E6DA;
constexpr pf::Rgb BUTTON = 0x2E4A7A;
constexpr pf::Rgb BUTTON_MAIN = 0xE0604A;
constexpr double PANEL_WIDTH = 620;
// Padding, title and text take the top 30 + 70 + 170 = 270 of this height and the buttons start at
// 460 - 30 - 80 = 350, so 80 stay free between them. Taller parts have to fit into that gap.
constexpr double PANEL_HEIGHT = 460;
constexpr double PADDING = 30;
constexpr double EDGE_MARGIN = 24;
constexpr double TITLE_HEIGHT = 70;
constexpr double TITLE_SIZE = 44;
constexpr double TEXT_HEIGHT = 170;
constexpr double TEXT_SIZE = 30;
constexpr double BUTTON_HEIGHT = 80;
constexpr double BUTTON_GAP = 16;
constexpr double BUTTON_TEXT_SIZE = 28;

} // namespace

RatePrompt& RatePrompt::getInstance() {
    // Never destroyed: the process simply ends, and the prompt's display objects must not outlive the stage.
    static RatePrompt* prompt = new RatePrompt();
    return *prompt;
}

RatePrompt::RatePrompt() {
    build();
}

void RatePrompt::configure(const std::string& appId, const std::string& store, unsigned launches,
                           unsigned events, unsigned days) {
    appId_ = appId;
    store_ = store;
    launchesUntilPrompt_ = launches;
    eventsUntilPrompt_ = events;
    daysBeforeReminding_ = days;
    // Until this is set shouldPrompt refuses; the thresholds start at 0, which any count would
    // already meet.
    configured_ = true;
}

bool RatePrompt::isSupported() const {
    return pf::Settings::get()
        .getText(pf::Settings::STORE_ADDRESS, pf::Settings::Form::WebAddress)
        .has_value();
}

void RatePrompt::appLaunched() {
    GlobalProfile& profile = GlobalProfile::getInstance();
    // Stored before the check, so the current launch counts: with a threshold of 5 and 4 in the
    // profile, this writes 5 and the prompt may come now.
    profile.setInt(KEY_LAUNCHES, profile.getInt(KEY_LAUNCHES) + 1);
    promptIfDue();
}

void RatePrompt::logEvent() {
    GlobalProfile& profile = GlobalProfile::getInstance();
    profile.setInt(KEY_EVENTS, profile.getInt(KEY_EVENTS) + 1);
    promptIfDue();
}

bool RatePrompt::shouldPrompt() const {
    if (!configured_ || showing_) return false;
    const GlobalProfile& profile = GlobalProfile::getInstance();
    if (profile.getBoolean(KEY_DONE)) return false;
    // Both counts have to be reached; many launches do not make up for too few events. The counts
    // are not reset by an answer, so after a "Not now" only the waiting time below holds the
    // prompt back.
    if (profile.getInt(KEY_LAUNCHES) < launchesUntilPrompt_ ||
        profile.getInt(KEY_EVENTS) < eventsUntilPrompt_) {
        return false;
    }
    // Zero or less means no reminder is pending. Otherwise the wait runs from the stored
    // wall-clock time: 3 days add 3 * 86,400,000 = 259,200,000 ms. DAY_MS is 64 bits wide, so the
    // product is not cut to 32.
    const double remindFrom = profile.getNumber(KEY_REMIND_TIME);
    if (remindFrom > 0 && static_cast<double>(pf::Clock::get().wallMillis()) <
                              remindFrom + static_cast<double>(daysBeforeReminding_ * DAY_MS)) {
        return false;
    }
    return isSupported();
}

void RatePrompt::promptIfDue() {
    if (shouldPrompt()) show();
}

void RatePrompt::setOverlayParent(pf::Sprite* parent, double width, double height) {
    // The view may still hang on the old layer, and show refuses while showing_ is set. Closing
    // records no answer, so a prompt that is still due comes back on the new layer, laid out for
    // its size.
    close();
    parent_ = parent;
    width_ = width;
    height_ = height;
    promptIfDue();
}

void RatePrompt::build() {
    // The shade goes in first and the panel second, so that texts and buttons lie over both.
    view_.addChild(&shade_);
    view_.addChild(&panel_);
    shade_.setColor(SHADE);
    shade_.setAlpha(SHADE_ALPHA);
    panel_.setColor(PANEL);
    title_.setAutoScale(true);
    text_.setWordWrap(true);
    text_.setAutoScale(true);
    for (pf::TextField* field : {&title_, &text_}) {
        field->setTouchable(false);
        view_.addChild(field);
    }
    const Choice choices[] = {Choice::RateNow, Choice::NotNow, Choice::Never};
    for (Choice choice : choices) {
        // The enum's value is the index into buttons_, and layout places the buttons by index, so
        // the order of Choice is also their order from left to right. A new choice needs a larger
        // array and another width there.
        PromptButton& b = buttons_[static_cast<std::size_t>(choice)];
        b.face.setColor(choice == Choice::RateNow ? BUTTON_MAIN : BUTTON);
        b.label.setAutoScale(true);
        b.label.setTouchable(false);
        b.area.addChild(&b.face);
        b.area.addChild(&b.label);
        // The captured address stays valid because buttons_ is a member array of an object that is
        // neither copied nor destroyed.
        b.area.addEventListener(pf::TouchEvent::TOUCH, [this, choice, area = &b.area](pf::Event& e) {
            if (!static_cast<pf::TouchEvent&>(e).getTouch(area, pf::TouchPhase::Ended)) return;
            // choose has already closed the prompt when the listener runs, so the listener may put
            // up a message of its own. Only RateNow can give false.
            if (!choose(choice) && storeUnavailable_) storeUnavailable_();
        });
        view_.addChild(&b.area);
    }
}

void RatePrompt::layout() {
    // The shade darkens and takes every touch of the whole screen, a wide screen's side bands too, so
    // nothing under the prompt reacts while it is up.
    const pf::Rectangle stage{0, 0, width_, height_};
    pf::ScreenCover::cover(shade_, stage, width_, height_);
    view_.setHitArea(pf::ScreenCover::widen(stage, width_, height_));
    // The panel keeps to the part of the stage the screen shows: on a tall phone the sides are cut off,
    // and a button there could not be reached.
    const pf::Rectangle visible = LayoutHelper::visibleArea();
    // The visible area may reach past the stage, so it is cut to the stage's bounds before the
    // panel is centred in it.
    const double left = std::max(0.0, visible.x), right = std::min(width_, visible.right());
    const double top = std::max(0.0, visible.y), bottom = std::min(height_, visible.bottom());
    // Only the width gives way on a narrow screen: with 600 visible the panel is 600 - 48 = 552
    // wide. The height stays fixed.
    const double panelWidth = std::min(PANEL_WIDTH, right - left - 2 * EDGE_MARGIN);
    const double x = left + (right - left - panelWidth) / 2;
    const double y = top + (bottom - top - PANEL_HEIGHT) / 2;
    panel_.setSize(panelWidth, PANEL_HEIGHT);
    panel_.setPosition(x, y);
    const double inner = panelWidth - 2 * PADDING;
    title_.setBoxSize(inner, TITLE_HEIGHT);
    title_.setPosition(x + PADDING, y + PADDING);
    text_.setBoxSize(inner, TEXT_HEIGHT);
    text_.setPosition(x + PADDING, y + PADDING + TITLE_HEIGHT);
    // Three buttons and two gaps fill the inner width. At the full 620 that is (560 - 32) / 3 =
    // 176 each, at 30, 222 and 414 from the panel's left edge, the last ending at 590.
    const double buttonWidth = (inner - 2 * BUTTON_GAP) / 3;
    const double buttonY = y + PANEL_HEIGHT - PADDING - BUTTON_HEIGHT;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        PromptButton& b = buttons_[i];
        b.face.setSize(buttonWidth, BUTTON_HEIGHT);
        // Half a gap stays free on either side of the label, so a long text does not touch the
        // button's edge.
        b.label.setBoxSize(buttonWidth - BUTTON_GAP, BUTTON_HEIGHT);
        b.label.setPosition(BUTTON_GAP / 2, 0);
        b.area.setHitArea({0, 0, buttonWidth, BUTTON_HEIGHT});
        b.area.setPosition(x + PADDING + static_cast<double>(i) * (buttonWidth + BUTTON_GAP), buttonY);
    }
}

void RatePrompt::applyFormats() {
    // Chosen at every showing: the face depends on the language, which is known only after loading.
    title_.setFormat(TextUtils::createTextFormat(TextUtils::FONT_LIGHT, TITLE_SIZE, LIGHT));
    text_.setFormat(TextUtils::createTextFormat(TextUtils::FONT_LIGHT, TEXT_SIZE, LIGHT));
    for (PromptButton& b : buttons_) {
        b.label.setFormat(TextUtils::createTextFormat(TextUtils::FONT_LIGHT, BUTTON_TEXT_SIZE, LIGHT));
    }
}

// Does not ask shouldPrompt, so a direct call shows the prompt whatever the counts, the done flag
// or the reminder time say.
bool RatePrompt::show() {
    if (parent_ == nullptr || showing_) return false;
    applyFormats();
    title_.setText(Resources::getText(TITLE_KEY));
    text_.setText(Resources::getText(TEXT_KEY));
    buttons_[static_cast<std::size_t>(Choice::RateNow)].label.setText(Resources::getText(NOW_KEY));
    buttons_[static_cast<std::size_t>(Choice::NotNow)].label.setText(Resources::getText(NOT_NOW_KEY));
    buttons_[static_cast<std::size_t>(Choice::Never)].label.setText(Resources::getText(NEVER_KEY));
    // Done at every showing, before the view joins the layer, as the visible area may have changed
    // since the last one.
    layout();
    parent_->addChild(&view_);
    showing_ = true;
    return true;
}

void RatePrompt::close() {
    if (!showing_) return;
    showing_ = false;
    // Taken off the layer only: a button closes the prompt from inside its own touch event.
    view_.removeFromParent();
}

// True means that the launcher was started, not that the page has loaded.
bool RatePrompt::openStore() const {
    const auto address =
        pf::Settings::get().getText(pf::Settings::STORE_ADDRESS, pf::Settings::Form::WebAddress);
    if (!address) return false;
    std::string error;
    if (!pf::ProcessLauncher::launch({BROWSER, *address}, error)) {
        std::fprintf(stderr, "rating: cannot open the store page (%s)\n", error.c_str());
        return false;
    }
    return true;
}

bool RatePrompt::choose(Choice choice) {
    GlobalProfile& profile = GlobalProfile::getInstance();
    // Does nothing when the choice comes from elsewhere while no prompt is up; the profile is
    // written all the same.
    close();
    switch (choice) {
    case Choice::RateNow:
        // Asked once the page is open; a browser that would not start leaves the prompt to come again.
        if (openStore()) {
            profile.setBoolean(KEY_DONE, true);
            return true;
        }
        // Starts the same wait as "Not now", so a failing browser does not bring the prompt back
        // at the next launch or event.
        profile.setNumber(KEY_REMIND_TIME, static_cast<double>(pf::Clock::get().wallMillis()));
        return false;
    case Choice::NotNow:
        profile.setNumber(KEY_REMIND_TIME, static_cast<double>(pf::Clock::get().wallMillis()));
        break;
    case Choice::Never:
        profile.setBoolean(KEY_DONE, true);
        break;
    }
    return true;
}
