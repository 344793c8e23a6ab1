#pragma once
#include "platform/display/Sprite.h"
#include "platform/display/Tweens.h"

#include <string>
#include <utility>
#include <vector>

namespace pf {

// Shows one of its screens at a time, by id, over a stack (show replaces the top, push adds, pop goes back).
// Requests are queued and applied at the next tween step, between events, so a screen may ask to leave from
// inside its own touch handler or transition event. A request that arrives during a transition cuts the
// running transition short. Screens are not owned and must outlive their place in the navigator.
//
// The flip looks like a card turned about its vertical centre line, seen in perspective: the old screen
// narrows to nothing about the navigator's centre (ease-in), then the new one widens from nothing (ease-out),
// FLIP_HALF_TIME each; the half nearer the eye stays wider, which shows which way the card turns.
// The navigator takes no touches while they turn (a screen squeezed to nothing cannot be hit sensibly);
// the screens' own touchable flags stay theirs.
class ScreenNavigator : public Sprite {
  public:
    // Flip turns the card towards the left (its right edge comes nearer and moves left), FlipRight the other
    // way.
    enum class Transition { None, Flip, FlipRight };
    static constexpr double FLIP_HALF_TIME = 0.3;
    // The eye's distance from the turning card, in widths of the card: the nearer edge looks larger.
    static constexpr double FLIP_EYE_DISTANCE = 2;
    // Dispatched on the screens.
    static constexpr const char* TRANSITION_IN_START = "transitionInStart";
    static constexpr const char* TRANSITION_IN_COMPLETE = "transitionInComplete";
    static constexpr const char* TRANSITION_OUT_START = "transitionOutStart";
    static constexpr const char* TRANSITION_OUT_COMPLETE = "transitionOutComplete";
    // Event::CHANGE is dispatched on the navigator when the new screen has fully come in.

    ScreenNavigator() = default;
    ~ScreenNavigator() override;

    // The box whose centre line the flip turns about; without it, each screen's own bounds.
    void setSize(double width, double height);

    void addScreen(const std::string& id, DisplayObject* screen);
    void removeScreen(const std::string& id);
    DisplayObject* getScreen(const std::string& id) const;

    void showScreen(const std::string& id, Transition transition = Transition::Flip);
    void pushScreen(const std::string& id, Transition transition = Transition::Flip);
    void popScreen(Transition transition = Transition::Flip);
    void clearScreen(Transition transition = Transition::None);
    // Applies queued requests now; for set-up code that runs outside any event.
    void flush();

    // The screen shown, or coming in; empty when none.
    const std::string& activeScreenId() const { return activeId_; }
    DisplayObject* activeScreen() const { return getScreen(activeId_); }
    bool isTransitioning() const { return phase_ != Phase::Idle; }
    const std::vector<std::string>& stack() const { return stack_; }

  private:
    enum class Kind { Show, Push, Pop, Clear };
    enum class Phase { Idle, Out, In };
    struct Request {
        Kind kind;
        std::string id;
        Transition transition;
    };
    void request(Kind kind, const std::string& id, Transition transition);
    void apply(const Request& r);
    void switchTo(const std::string& id, Transition transition);
    void finishTransition();
    void startOut(DisplayObject* screen);
    void endOut();
    void startIn(bool animate);
    void endIn();
    // `nearSide` is +1 while the card's right edge is the nearer one, -1 while its left edge is.
    Tween& flipTween(DisplayObject* screen, double from, double to, Ease ease, double nearSide);
    double centreX(DisplayObject* screen) const;

    std::vector<std::pair<std::string, DisplayObject*>> screens_;
    std::vector<std::string> stack_;
    std::vector<Request> requests_;
    Tweens::Id flushCall_ = 0;

    std::string activeId_;
    DisplayObject* outgoing_ = nullptr;
    DisplayObject* incoming_ = nullptr;
    Phase phase_ = Phase::Idle;
    Tweens::Id flip_ = 0;
    // +1 for a flip towards the left, -1 towards the right.
    double flipDirection_ = 1;
    // What a turning screen had before the flip, given back at its end.
    double restX_ = 0, restScaleX_ = 1;
    double width_ = 0, height_ = 0;
    bool hasSize_ = false;
};

} // namespace pf
