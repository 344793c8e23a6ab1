#include "platform/ui/FocusRing.h"

#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/ui/Button.h"

#include <algorithm>

namespace pf {

FocusRing::FocusRing(Stage& stage, TouchProcessor& touches, std::function<Rectangle()> visibleArea,
                     std::function<bool()> keysWalk)
    : stage_(stage), touches_(touches), visibleArea_(std::move(visibleArea)), keysWalk_(std::move(keysWalk)) {
    setTouchable(false); // the ring lies over its button and must not take the button's taps
    setVisible(false);
    for (size_t i = 0; i < bands_.size(); ++i) {
        bands_[i] = std::make_unique<Quad>(1, 1, i < 4 ? OUTER_COLOR : INNER_COLOR);
        addChild(bands_[i].get());
    }
    frameListener_ = stage_.addEventListener(Event::ENTER_FRAME, [this](Event&) { follow(); });
}

FocusRing::~FocusRing() {
    stage_.removeEventListener(frameListener_);
}

// The index of the focused button among the reachable ones now, NONE when it is not among them.
int FocusRing::refresh() {
    FocusTargets::collect(stage_, visibleArea_(), targets_);
    for (int i = 0; i < static_cast<int>(targets_.size()); ++i)
        if (targets_[i].button == focused_) return i;
    return FocusNavigation::NONE;
}

bool FocusRing::move(FocusNavigation::Direction direction) {
    int at = refresh();
    if (at == FocusNavigation::NONE) {
        at = FocusNavigation::first(targets_);
    } else if (shown_) {
        if (const int next = FocusNavigation::next(targets_, at, direction); next != FocusNavigation::NONE)
            at = next;
    }
    if (at == FocusNavigation::NONE) {
        hide();
        return false;
    }
    focused_ = targets_[at].button;
    shown_ = true;
    drawAround(targets_[at].bounds);
    return true;
}

bool FocusRing::press() {
    if (!shown_) return false;
    const int at = refresh();
    if (at == FocusNavigation::NONE) return false;
    const Point centre = targets_[at].centre();
    touches_.began(KEY_FINGER, centre.x, centre.y);
    touches_.ended(KEY_FINGER, centre.x, centre.y);
    return true;
}

void FocusRing::hide() {
    shown_ = false;
    if (visible()) setVisible(false);
}

void FocusRing::follow() {
    if (!shown_) return;
    if (!keysWalk_()) {
        hide();
        return;
    }
    int at = refresh();
    if (at == FocusNavigation::NONE) at = FocusNavigation::first(targets_);
    if (at == FocusNavigation::NONE) {
        // Nothing to press for now (a screen sliding in): the ring waits for the next key.
        focused_ = nullptr;
        if (visible()) setVisible(false);
        return;
    }
    focused_ = targets_[at].button;
    drawAround(targets_[at].bounds);
}

void FocusRing::drawAround(const Rectangle& b) {
    keepOnTop();
    if (!visible()) setVisible(true);
    const double outer = GAP + 2 * BAND;
    // A button as wide as the screen (the pause card's) keeps its ring's sides on the screen's edges.
    const Rectangle shown = visibleArea_();
    const double left = std::max(b.x - outer, shown.x), top = std::max(b.y - outer, shown.y);
    const double right = std::min(b.right() + outer, shown.right());
    const double bottom = std::min(b.bottom() + outer, shown.bottom());
    const Rectangle around{left, top, right - left, bottom - top};
    if (around.x == drawnAround_.x && around.y == drawnAround_.y && around.width == drawnAround_.width &&
        around.height == drawnAround_.height)
        return;
    drawnAround_ = around;
    for (int band = 0; band < 2; ++band) {
        const double inset = band * BAND;
        const Rectangle r{around.x + inset, around.y + inset, around.width - 2 * inset,
                          around.height - 2 * inset};
        Quad& top = *bands_[band * 4];
        Quad& bottom = *bands_[band * 4 + 1];
        Quad& left = *bands_[band * 4 + 2];
        Quad& right = *bands_[band * 4 + 3];
        top.setPosition(r.x, r.y);
        top.setSize(r.width, BAND);
        bottom.setPosition(r.x, r.bottom() - BAND);
        bottom.setSize(r.width, BAND);
        left.setPosition(r.x, r.y);
        left.setSize(BAND, r.height);
        right.setPosition(r.right() - BAND, r.y);
        right.setSize(BAND, r.height);
    }
}

// Pop-ups and overlays put their layers on top as they come; the ring goes back above them.
void FocusRing::keepOnTop() {
    if (parent() != &stage_ || stage_.getChildIndex(this) != stage_.numChildren() - 1) stage_.addChild(this);
}

} // namespace pf
