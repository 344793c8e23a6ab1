/*
 * Delivers events to the listeners of one object and, when they bubble, of the objects above it.
 * Removal takes two steps: entries are marked first, and sweep() erases them once no delivery is
 * running on this dispatcher. That lets listeners add, remove and dispatch from within a delivery.
 */
#include "platform/display/EventDispatcher.h"

#include <algorithm>

namespace pf {

EventDispatcher::ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener) {
    ListenerId id = nextId_++;
    entries_.push_back(std::make_unique<Entry>(Entry{type, id, std::move(listener)}));
    return id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (auto& e : entries_)
        if (e->id == id) e->removed = true;
    needsSweep_ = true;
    sweep();
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    for (auto& e : entries_)
        if (e->type == type) e->removed = true;
    needsSweep_ = true;
    sweep();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& e : entries_)
        e->removed = true;
    needsSweep_ = true;
    sweep();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    // Marked entries may still be in the list during a delivery, but count as gone.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return !e->removed && e->type == type; });
}

void EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    // bubbleParent() is asked after the listeners have run, so a listener that moves the object
    // changes the route, and the object must outlive its own delivery.
    for (EventDispatcher* d = this; d != nullptr && !event.stopped_;
         d = event.bubbles_ ? d->bubbleParent() : nullptr) {
        event.currentTarget_ = d;
        d->invokeListeners(event);
    }
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, double data) {
    Event event(type, bubbles, data);
    dispatchEvent(event);
}

void EventDispatcher::invokeListeners(Event& event) {
    // A count rather than a flag, since a listener may dispatch on this same object again; the
    // inner delivery must not sweep entries the outer loop still indexes.
    ++delivering_;
    // Listeners added during delivery wait for the next event; removed ones are only marked until the sweep.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.removed || e.type != event.type()) continue;
        e.listener(event);
    }
    --delivering_;
    sweep();
}

void EventDispatcher::sweep() {
    // A removal made during delivery stops here, which keeps the running listener's function
    // alive; the outermost invokeListeners() then does the erasing.
    if (delivering_ > 0 || !needsSweep_) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->removed; }),
                   entries_.end());
    needsSweep_ = false;
}

} // namespace pf
