#include "platform/ui/Drawers.h"

#include "platform/ui/ScreenCover.h"
#include "platform/ui/TouchClaim.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

double sideData(Drawers::Side side) {
    return side == Drawers::Side::Left ? 0 : 1;
}

// A finger's object is watched for as long as the finger is down; a watch lasts longer than any touch.
constexpr double WATCH_SECONDS = 1e12;

bool within(const DisplayObject* o, const DisplayObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

} // namespace

Drawers::Drawers() {
    overlay_.setVisible(false);
    overlay_.setAlpha(0);
    addChild(&overlay_);
    addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouch(static_cast<TouchEvent&>(e)); });
}

Drawers::~Drawers() {
    Tweens::main().remove(motion_);
}

void Drawers::setSize(double width, double height) {
    width_ = width;
    height_ = height;
    // Over the whole screen, a wide screen's side bands too.
    ScreenCover::cover(overlay_, {0, 0, width, height}, width, height);
    if (shown_) applyProgress(progress_);
}

void Drawers::setContent(DisplayObject* content) {
    if (content_ && content_ != content && content_->parent() == this) removeChild(content_);
    content_ = content;
    arrange();
}

void Drawers::setLeftDrawer(DisplayObject* d) {
    if (left_ && left_ != d && left_->parent() == this) removeChild(left_);
    left_ = d;
    if (left_) left_->setVisible(shown_ == Side::Left);
    arrange();
}

void Drawers::setRightDrawer(DisplayObject* d) {
    if (right_ && right_ != d && right_->parent() == this) removeChild(right_);
    right_ = d;
    if (right_) right_->setVisible(shown_ == Side::Right);
    arrange();
}

// Back to front: the content, the overlay over it, then the drawers.
void Drawers::arrange() {
    int i = 0;
    for (DisplayObject* o : {content_, static_cast<DisplayObject*>(&overlay_), left_, right_})
        if (o) addChildAt(o, i++);
    applyProgress(progress_);
}

double Drawers::boxWidth() const {
    if (width_ > 0) return width_;
    return content_ ? content_->getBounds(this).right() : 0;
}

double Drawers::extent(Side side) const {
    const DisplayObject* d = drawer(side);
    if (!d) return 0;
    const Rectangle b = d->getBounds(d);
    return (b.x + b.width) * d->scaleX();
}

void Drawers::applyProgress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    for (Side s : {Side::Left, Side::Right}) {
        DisplayObject* d = drawer(s);
        if (!d) continue;
        const bool on = shown_ == s;
        d->setVisible(on);
        if (!on) continue;
        const double e = extent(s);
        d->setX(s == Side::Left ? -e * (1 - progress_) : boxWidth() - e * progress_);
    }
    overlay_.setVisible(shown_.has_value());
    overlay_.setAlpha(overlayAlpha_ * (shown_ ? progress_ : 0));
}

void Drawers::show(Side side) {
    if (beforeShowing_ && shown_ != side) beforeShowing_(side);
    if (shown_ && *shown_ != side) {
        // The other drawer leaves at once: only one drawer is ever out.
        Tweens::main().remove(motion_);
        const Side other = *shown_;
        shown_.reset();
        announcedOpen_ = false;
        target_ = 0;
        applyProgress(0);
        dispatchEventWith(CLOSED, false, sideData(other));
    }
    if (!shown_) {
        shown_ = side;
        applyProgress(0);
    }
}

void Drawers::openDrawer(Side side) {
    if (!drawer(side) || drag_.active) return;
    show(side);
    animateTo(1);
}

void Drawers::closeDrawer() {
    if (!shown_ || drag_.active) return;
    animateTo(0);
}

void Drawers::toggleDrawer(Side side) {
    if (isOpen(side))
        closeDrawer();
    else
        openDrawer(side);
}

bool Drawers::isOpen(Side side) const {
    return shown_ == side && target_ == 1;
}
bool Drawers::isAnyOpen() const {
    return shown_.has_value() && target_ == 1;
}

void Drawers::animateTo(double target) {
    Tweens::main().remove(motion_);
    motion_ = 0;
    target_ = target;
    const double distance = std::abs(target - progress_);
    if (distance == 0) {
        settle();
        return;
    }
    Tweens::main()
        .tween(this, OPEN_OR_CLOSE_DURATION * distance, Ease::EaseOut)
        .animate([this] { return progress_; }, [this](double v) { applyProgress(v); }, target)
        .onComplete([this] { settle(); });
    motion_ = Tweens::main().lastId();
}

void Drawers::settle() {
    motion_ = 0;
    if (!shown_) return;
    const Side side = *shown_;
    if (target_ == 1) {
        // A drawer dragged part way shut and let go springs back open without a second notice.
        if (!announcedOpen_) dispatchEventWith(OPENED, false, sideData(side));
        announcedOpen_ = true;
        return;
    }
    shown_.reset();
    announcedOpen_ = false;
    applyProgress(0);
    dispatchEventWith(CLOSED, false, sideData(side));
}

DisplayObject* Drawers::hitTest(const Point& local) {
    // Every finger in the box comes to the container first; it hands each on (see touchBegan).
    return Sprite::hitTest(local) ? this : nullptr;
}

void Drawers::onTouch(TouchEvent& e) {
    if (e.target() != this) {
        // A copy handed on to an object inside has bubbled back up; the original goes on from here.
        if (forwarding_ > 0) e.stopPropagation();
        return;
    }
    for (const Touch& t : e.touches()) {
        if (t.phase == TouchPhase::Began)
            touchBegan(t);
        else if (t.phase == TouchPhase::Moved)
            touchMoved(t);
        else
            touchEnded(t);
    }
}

void Drawers::touchBegan(const Touch& t) {
    if (Route* old = find(t.id)) drop(old->id);
    DisplayObject* inner = Sprite::hitTest(t.location(this));
    Route r{t.id, inner, t.globalX, t.globalY};
    if (inner) {
        // Every display object leaves every tween scheduler as it is destroyed, this private one included:
        // the watch tells whether the finger's object still exists without ever following its pointer.
        watch_.tween(inner, WATCH_SECONDS);
        r.watch = watch_.lastId();
    }
    routes_.push_back(r);
    forward(r, t);
}

bool Drawers::alive(const Route& r) const {
    return r.target && watch_.contains(r.watch);
}

void Drawers::drop(long id) {
    for (const Route& r : routes_)
        if (r.id == id) watch_.remove(r.watch);
    std::erase_if(routes_, [id](const Route& r) { return r.id == id; });
}

void Drawers::touchMoved(const Touch& t) {
    Route* r = find(t.id);
    if (!r) return;
    if (r->claimed) {
        dragTo(t);
        return;
    }
    const Route route = *r;
    forward(route, t);
    if ((r = find(t.id))) checkForDrag(*r, t);
}

void Drawers::touchEnded(const Touch& t) {
    Route* r = find(t.id);
    if (!r) return;
    const Route route = *r;
    if (!route.claimed) forward(route, t);
    drop(t.id);
    if (route.claimed) {
        dragTo(t);
        drag_ = Drag{};
        dispatchEventWith(END_INTERACTION);
        animateTo(progress_ >= 0.5 ? 1 : 0);
        return;
    }
    if (route.target == &overlay_ && shown_) closeDrawer();
}

void Drawers::checkForDrag(Route& r, const Touch& t) {
    if (r.noDrag || drag_.active || Tweens::main().contains(motion_)) return;
    const double h = (t.globalX - r.startX) / pointsPerInch_;
    if (!shown_) {
        if (!openByDrag_ || !content_ || !alive(r) || !within(r.target, content_)) return;
        std::optional<Side> side;
        if (left_ && h >= minimumDragDistance_)
            side = Side::Left;
        else if (right_ && h <= -minimumDragDistance_)
            side = Side::Right;
        if (!side) return;
        if (t.globalY >= touchAreaY_) {
            // The start area keeps this finger, however far it goes on to travel.
            r.noDrag = true;
            return;
        }
        show(*side);
        target_ = 0;
    } else {
        const bool closing = *shown_ == Side::Left ? h <= -minimumDragDistance_ : h >= minimumDragDistance_;
        if (!closing) return;
    }
    claim(r, t);
}

void Drawers::claim(Route& r, const Touch& t) {
    r.claimed = true;
    // The drawer follows the finger from here, not from where it went down.
    drag_ = Drag{true, t.id, t.globalX, progress_};
    if (alive(r)) {
        Event notice(TouchClaim::TOUCH_CLAIMED, true, static_cast<double>(t.id));
        r.target->dispatchEvent(notice);
    }
    dispatchEventWith(BEGIN_INTERACTION);
}

void Drawers::dragTo(const Touch& t) {
    if (!drag_.active || t.id != drag_.id || !shown_) return;
    const double e = extent(*shown_);
    if (e <= 0) return;
    const double dx = t.globalX - drag_.startX;
    applyProgress(drag_.startProgress + (*shown_ == Side::Left ? dx : -dx) / e);
}

void Drawers::forward(const Route& r, const Touch& t) {
    // Like the engine's own delivery: the object keeps the finger even if it left the container meanwhile,
    // but a destroyed one gets nothing.
    if (!alive(r)) return;
    DisplayObject* target = r.target;
    Touch handed = t;
    handed.target = target;
    // The member list is reused so a steady drag allocates nothing; a nested hand-on gets its own.
    std::vector<Touch> nested;
    std::vector<Touch>& list = forwarding_ == 0 ? forwarded_ : nested;
    list.assign(1, handed);
    TouchEvent copy(list);
    ++forwarding_;
    target->dispatchEvent(copy);
    --forwarding_;
}

Drawers::Route* Drawers::find(long id) {
    for (Route& r : routes_)
        if (r.id == id) return &r;
    return nullptr;
}

} // namespace pf
