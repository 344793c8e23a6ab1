#include "platform/ui/PopUpManager.h"

#include "platform/display/Stage.h"
#include "platform/ui/ScreenCover.h"

#include <algorithm>

namespace pf {

PopUpManager::PopUpManager() {
    // The tween scheduler is made first so it is still there when this goes away.
    Tweens::main();
}

PopUpManager::~PopUpManager() {
    Tweens::main().remove(flushCall_);
}

PopUpManager& PopUpManager::main() {
    // Never destroyed: display objects reached at exit may already be gone.
    static PopUpManager* instance = new PopUpManager();
    return *instance;
}

void PopUpManager::setRoot(Sprite* root) {
    if (root_ && layer_.parent() == root_) root_->removeChild(&layer_);
    root_ = root;
    if (root_) root_->addChild(&layer_);
}

void PopUpManager::setOverlay(Rgb color, double alpha) {
    overlayColor_ = color;
    overlayAlpha_ = alpha;
    for (Entry& e : stack_)
        if (e.overlay) {
            e.overlay->setColor(color);
            e.overlay->setAlpha(alpha);
        }
}

void PopUpManager::addPopUp(DisplayObject* popUp, bool modal, bool centered) {
    if (!popUp) return;
    prune();
    Entry e{popUp, nullptr, centered};
    // Taken off and put back before the tree followed: it is still in the layer, ours.
    e.attached = std::erase(leaving_, popUp) > 0;
    // Added again: it goes to the top with the new settings.
    if (auto it = find(popUp); it != stack_.end()) {
        if (it->overlay) retired_.push_back(std::move(it->overlay));
        e.attached = it->attached;
        stack_.erase(it);
    }
    if (modal) {
        e.overlay = std::make_unique<Quad>(0, 0, overlayColor_);
        e.overlay->setAlpha(overlayAlpha_);
    }
    stack_.push_back(std::move(e));
    schedule();
}

void PopUpManager::removePopUp(DisplayObject* popUp) {
    prune();
    if (auto it = find(popUp); it != stack_.end()) {
        // Its overlay stays in the tree, trapping touches, until the pop-up itself leaves it.
        if (it->overlay) retired_.push_back(std::move(it->overlay));
        if (it->attached) leaving_.push_back(it->popUp);
        stack_.erase(it);
        schedule();
    }
}

bool PopUpManager::isPopUp(const DisplayObject* popUp) {
    prune();
    return find(popUp) != stack_.end();
}

bool PopUpManager::isModal(const DisplayObject* popUp) {
    prune();
    auto it = find(popUp);
    return it != stack_.end() && it->overlay != nullptr;
}

DisplayObject* PopUpManager::topmost() {
    prune();
    return stack_.empty() ? nullptr : stack_.back().popUp;
}

DisplayObject* PopUpManager::removeTopmost() {
    DisplayObject* top = topmost();
    if (top) removePopUp(top);
    return top;
}

int PopUpManager::count() {
    prune();
    return static_cast<int>(stack_.size());
}

void PopUpManager::centerPopUp(DisplayObject* popUp) {
    double w = 0, h = 0;
    stageSize(w, h);
    const Rectangle b = popUp->getBounds(&layer_);
    popUp->setPosition(popUp->x() + (w - b.width) / 2 - b.x, popUp->y() + (h - b.height) / 2 - b.y);
}

void PopUpManager::schedule() {
    if (Tweens::main().contains(flushCall_)) return;
    flushCall_ = Tweens::main().delayedCall([this] { flush(); }, 0);
}

void PopUpManager::flush() {
    Tweens::main().remove(flushCall_);
    flushCall_ = 0;
    prune();
    // A pointer of a leaving pop-up is only compared with the layer's live children, never followed: a
    // pop-up destroyed meanwhile has already left the layer.
    for (DisplayObject* gone : leaving_)
        if (layer_.getChildIndex(gone) >= 0) layer_.removeChild(gone);
    leaving_.clear();
    retired_.clear(); // their overlays detach themselves as they go
    double w = 0, h = 0;
    stageSize(w, h);
    // Our children take the bottom places in the order of the stack; anything else in the layer keeps
    // its own order above them.
    int index = 0;
    for (Entry& e : stack_) {
        if (e.overlay) {
            ScreenCover::cover(*e.overlay, {0, 0, w, h}, w, h);
            layer_.addChildAt(e.overlay.get(), index++);
        }
        layer_.addChildAt(e.popUp, index++);
        e.attached = true;
        if (!e.placed && e.centered) centerPopUp(e.popUp);
        e.placed = true;
    }
    if (root_ && layer_.parent() == root_ && root_->getChildIndex(&layer_) != root_->numChildren() - 1)
        root_->setChildIndex(&layer_, root_->numChildren() - 1);
}

void PopUpManager::prune() {
    // Only pointers of attached entries are compared with the layer's live children, never followed.
    std::erase_if(stack_, [this](const Entry& e) { return e.attached && layer_.getChildIndex(e.popUp) < 0; });
}

void PopUpManager::stageSize(double& w, double& h) const {
    const Stage* stage = root_ ? root_->stage() : layer_.stage();
    if (stage) {
        w = stage->stageWidth();
        h = stage->stageHeight();
    } else if (root_) {
        const Rectangle b = root_->getBounds(root_);
        w = b.width;
        h = b.height;
    }
}

std::vector<PopUpManager::Entry>::iterator PopUpManager::find(const DisplayObject* popUp) {
    return std::find_if(stack_.begin(), stack_.end(), [popUp](const Entry& e) { return e.popUp == popUp; });
}

} // namespace pf
