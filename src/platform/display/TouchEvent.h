#pragma once
#include "platform/display/Event.h"
#include "platform/display/Geometry.h"

#include <vector>

namespace pf {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended };

// One finger (the mouse counts as finger 0). Positions are in stage points.
struct Touch {
    long id = 0;
    TouchPhase phase = TouchPhase::Began;
    double globalX = 0, globalY = 0;
    double previousGlobalX = 0, previousGlobalY = 0;
    DisplayObject* target = nullptr; // the object the finger went down on; it keeps the finger until release

    Point location(const DisplayObject* space) const;
    Point previousLocation(const DisplayObject* space) const;
    Point movement(const DisplayObject* space) const;
};

// Sent to the touched object and bubbling up through its parents.
class TouchEvent : public Event {
  public:
    static constexpr const char* TOUCH = "touch";

    explicit TouchEvent(const std::vector<Touch>& touches) : Event(TOUCH, true), touches_(touches) {}

    const std::vector<Touch>& touches() const { return touches_; }
    // The first touch of this event on `target` (or a child of it) in the given phase, or nullptr.
    const Touch* getTouch(const DisplayObject* target, TouchPhase phase) const;
    const Touch* getTouch(const DisplayObject* target) const;
    bool interactsWith(const DisplayObject* target) const { return getTouch(target) != nullptr; }

  private:
    const std::vector<Touch>& touches_;
};

} // namespace pf
