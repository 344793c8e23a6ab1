/*
 * Keeps one record per pressed finger and sends a touch event to the object found under it at the
 * start. Each report updates the record, then deliver() dispatches a one-touch event built from a
 * copy. All processors are listed in s_all, so an object being destroyed can be cleared from every
 * one.
 */
#include "platform/display/TouchProcessor.h"

#include "platform/display/Stage.h"

#include <algorithm>

namespace pf {

TouchProcessor::TouchProcessor(Stage& stage) : stage_(stage) {
    s_all.push_back(this);
}

TouchProcessor::~TouchProcessor() {
    s_all.erase(std::remove(s_all.begin(), s_all.end(), this), s_all.end());
}

void TouchProcessor::forgetTargetEverywhere(const DisplayObject* target) {
    for (TouchProcessor* p : s_all)
        p->forgetTarget(target);
}

Touch* TouchProcessor::find(long id) {
    for (Touch& t : active_)
        if (t.id == id) return &t;
    return nullptr;
}

void TouchProcessor::deliver(Touch& touch) {
    if (!touch.target) return;
    scratch_.clear();
    scratch_.push_back(touch);
    // The event refers to scratch_ instead of copying it, so its touches are good only during the
    // dispatch.
    TouchEvent event(scratch_);
    touch.target->dispatchEvent(event);
}

void TouchProcessor::began(long id, double x, double y) {
    if (find(id)) ended(id, x, y); // a second begin for the same finger closes the first
    Touch t;
    t.id = id;
    t.phase = TouchPhase::Began;
    t.globalX = t.previousGlobalX = x;
    t.globalY = t.previousGlobalY = y;
    t.target = stage_.hitTestStage({x, y});
    active_.push_back(t);
    // Listeners may start or end touches and so move the elements of active_; a copy stays valid.
    Touch copy = t;
    deliver(copy);
}

void TouchProcessor::moved(long id, double x, double y) {
    Touch* t = find(id);
    if (!t) return;
    t->previousGlobalX = t->globalX;
    t->previousGlobalY = t->globalY;
    t->globalX = x;
    t->globalY = y;
    t->phase = TouchPhase::Moved;
    Touch copy = *t;
    deliver(copy);
}

void TouchProcessor::ended(long id, double x, double y) {
    Touch* t = find(id);
    if (!t) return;
    t->previousGlobalX = t->globalX;
    t->previousGlobalY = t->globalY;
    t->globalX = x;
    t->globalY = y;
    t->phase = TouchPhase::Ended;
    Touch copy = *t;
    // Removed before delivery, so a listener that calls cancelAll() does not end this finger
    // again.
    active_.erase(std::remove_if(active_.begin(), active_.end(), [&](const Touch& a) { return a.id == id; }),
                  active_.end());
    deliver(copy);
}

void TouchProcessor::cancelAll() {
    while (!active_.empty()) {
        // Ending at the last known position gives a movement of zero.
        Touch t = active_.back();
        ended(t.id, t.globalX, t.globalY);
    }
}

void TouchProcessor::forgetTarget(const DisplayObject* target) {
    // The finger stays active and tracked, but deliver() skips it.
    for (Touch& t : active_)
        if (t.target == target) t.target = nullptr;
}

} // namespace pf
