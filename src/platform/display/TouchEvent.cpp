/*
 * Converts a touch's points into an object's coordinates and finds which touch of an event belongs
 * to an object. Lookups climb the parent chain from the touch's target, so a touch on a child
 * counts for its ancestors too.
 */
#include "platform/display/TouchEvent.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Sprite.h"

namespace pf {

Point Touch::location(const DisplayObject* space) const {
    return space ? space->globalToLocal({globalX, globalY}) : Point{globalX, globalY};
}

Point Touch::previousLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal({previousGlobalX, previousGlobalY})
                 : Point{previousGlobalX, previousGlobalY};
}

Point Touch::movement(const DisplayObject* space) const {
    // Converting both points before subtracting cancels any offset and leaves the step in the
    // units of `space`.
    Point a = location(space), b = previousLocation(space);
    return {a.x - b.x, a.y - b.y};
}

namespace {
// A null `target` matches nothing, since the loop ends before comparing null.
bool isWithin(const DisplayObject* o, const DisplayObject* target) {
    for (; o; o = o->parent())
        if (o == target) return true;
    return false;
}
} // namespace

const Touch* TouchEvent::getTouch(const DisplayObject* target, TouchPhase phase) const {
    for (const Touch& t : touches_)
        if (t.phase == phase && isWithin(t.target, target)) return &t;
    return nullptr;
}

const Touch* TouchEvent::getTouch(const DisplayObject* target) const {
    for (const Touch& t : touches_)
        if (isWithin(t.target, target)) return &t;
    return nullptr;
}

} // namespace pf
