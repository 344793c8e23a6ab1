#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"
#include "platform/display/Tweens.h"

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace pf {

// A content with a left and a right drawer that slide in over it from the screen's edges, opened by code
// or by a sideways drag on the content. While a drawer shows, a dark overlay lies over the content; a tap
// on it closes the drawer, and so does a drag back towards the drawer's edge.
//
// The container stands between the fingers and everything inside it: it is the hit target of every touch
// in its box and hands each finger on to the object under it (its own hit test at the touch's start), so it
// can take a finger away. Once a drag is recognised as a drawer drag the finger is claimed: the object it
// went down on gets a TouchClaim::TOUCH_CLAIMED notice and then nothing more from that finger. The copy
// handed on bubbles up to the container and stops there; listeners above it see the original event once,
// with the container as its target.
//
// A drag is recognised when the finger has moved, since it went down, at least the minimum distance (in
// inches: points / points-per-inch) sideways towards opening. If at that moment the finger is at or below
// touchAreaY (stage points, y down), the finger is left to the content for good: a drag that starts play in
// the game's start area never turns into a drawer drag.
class Drawers : public Sprite {
  public:
    enum class Side { Left, Right };
    // Dispatched on the container, data 0 for the left drawer and 1 for the right.
    static constexpr const char* OPENED = "drawerOpened";
    static constexpr const char* CLOSED = "drawerClosed";
    // A drawer drag has taken a finger, and has let it go.
    static constexpr const char* BEGIN_INTERACTION = "beginInteraction";
    static constexpr const char* END_INTERACTION = "endInteraction";

    static constexpr double MINIMUM_DRAG_DISTANCE = 0.04; // inches
    static constexpr double POINTS_PER_INCH = 160;
    static constexpr double OPEN_OR_CLOSE_DURATION = 0.25;
    static constexpr double OVERLAY_ALPHA = 0.4;
    static constexpr Rgb OVERLAY_COLOR = 0x000000;
    static constexpr double NO_TOUCH_AREA = std::numeric_limits<double>::infinity();

    Drawers();
    ~Drawers() override;

    void setSize(double width, double height);
    // Not owned; each must outlive its place here.
    void setContent(DisplayObject* content);
    void setLeftDrawer(DisplayObject* drawer);
    void setRightDrawer(DisplayObject* drawer);
    DisplayObject* content() const { return content_; }

    void setOpenByDrag(bool enabled) { openByDrag_ = enabled; }
    // Called as a drawer starts to come out (opened by code or by a drag), before its size is looked at:
    // a drawer whose content is made only when first wanted makes it here.
    void setBeforeShowing(std::function<void(Side)> prepare) { beforeShowing_ = std::move(prepare); }
    bool opensByDrag() const { return openByDrag_; }
    void setTouchAreaY(double y) { touchAreaY_ = y; }
    double touchAreaY() const { return touchAreaY_; }
    void setMinimumDragDistance(double inches) { minimumDragDistance_ = inches; }
    // Stage points per physical inch: the screen's dots per inch over the pixels per stage point.
    void setPointsPerInch(double points) { pointsPerInch_ = points > 0 ? points : POINTS_PER_INCH; }
    void setOverlayAlpha(double alpha) { overlayAlpha_ = alpha; }
    Quad& overlay() { return overlay_; }

    // Opening one drawer while the other shows closes the other at once.
    void openDrawer(Side side);
    void closeDrawer();
    void toggleDrawer(Side side);
    // True from the moment a drawer is asked to open (by code or a drag let go past half) until asked to
    // close.
    bool isOpen(Side side) const;
    bool isAnyOpen() const;
    // How far the shown drawer is out, 0..1 (0 with none).
    double progress() const { return progress_; }

    DisplayObject* hitTest(const Point& local) override;
    // The object a finger going down at `global` (stage point) is handed on to, or nullptr.
    DisplayObject* handsOnTo(const Point& global) { return Sprite::hitTest(globalToLocal(global)); }

  private:
    struct Route {
        long id;
        DisplayObject* target;
        double startX, startY;
        bool claimed = false;
        bool noDrag = false;
        Tweens::Id watch = 0;
    };
    struct Drag {
        bool active = false;
        long id = -1;
        double startX = 0;
        double startProgress = 0;
    };

    void onTouch(TouchEvent& e);
    void touchBegan(const Touch& t);
    void touchMoved(const Touch& t);
    void touchEnded(const Touch& t);
    void checkForDrag(Route& r, const Touch& t);
    void claim(Route& r, const Touch& t);
    void dragTo(const Touch& t);
    void forward(const Route& r, const Touch& t);
    bool alive(const Route& r) const;
    void drop(long id);
    Route* find(long id);

    DisplayObject* drawer(Side side) const { return side == Side::Left ? left_ : right_; }
    double extent(Side side) const;
    double boxWidth() const;
    void arrange();
    void show(Side side);
    void applyProgress(double p);
    void animateTo(double target);
    void settle();

    DisplayObject* content_ = nullptr;
    DisplayObject* left_ = nullptr;
    DisplayObject* right_ = nullptr;
    Quad overlay_{0, 0, OVERLAY_COLOR};
    double width_ = 0, height_ = 0;
    bool openByDrag_ = true;
    std::function<void(Side)> beforeShowing_;
    double touchAreaY_ = NO_TOUCH_AREA;
    double minimumDragDistance_ = MINIMUM_DRAG_DISTANCE;
    double pointsPerInch_ = POINTS_PER_INCH;
    double overlayAlpha_ = OVERLAY_ALPHA;

    std::optional<Side> shown_;
    double progress_ = 0;
    double target_ = 0;
    bool announcedOpen_ = false;
    Tweens::Id motion_ = 0;
    Drag drag_;
    std::vector<Route> routes_;
    // Never advanced: it only holds one endless tween per finger's object (see touchBegan).
    Tweens watch_;
    std::vector<Touch> forwarded_;
    int forwarding_ = 0;
};

} // namespace pf
