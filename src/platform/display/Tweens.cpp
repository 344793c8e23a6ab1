/*
 * Holds the scheduled tweens in entries_ and steps them in order once per advanceTime(). While a
 * pass runs, additions go to pending_ and removals only set a flag, so indexes into entries_ stay
 * valid; sweep() then drops the flagged entries and takes in the pending ones. Each scheduler
 * registers itself so that forgetTarget() can reach it.
 */
#include "platform/display/Tweens.h"

#include "platform/display/ThreadOverride.h"
#include "platform/display/ThreadRegistry.h"

#include <algorithm>

namespace pf {

Tweens::Tweens() {
    ThreadRegistry<Tweens>::add(this);
}

Tweens::~Tweens() {
    ThreadRegistry<Tweens>::remove(this);
}

Tweens& Tweens::main() {
    if (Tweens* own = ThreadOverride<Tweens>::get()) return *own;
    static Tweens instance;
    return instance;
}

void Tweens::forgetTarget(const void* target) {
    if (!target) return;
    for (Tweens* t : ThreadRegistry<Tweens>::items())
        t->removeTweens(target);
}

Tween& Tweens::tween(const void* target, double duration, Ease ease) {
    auto t = std::make_unique<Tween>(target, duration, ease);
    // The tween lives on the heap, so this reference survives moves between the lists, but not the
    // tween's removal.
    Tween& ref = *t;
    add(std::move(t));
    return ref;
}

Tweens::Id Tweens::add(std::unique_ptr<Tween> tween) {
    Id id = nextId_++;
    (advancing_ ? pending_ : entries_).push_back(Entry{id, std::move(tween)});
    return id;
}

// The first call comes after one full delay: with a delay of 2 and a count of 3 it fires at 2, 4
// and 6 seconds, the last time through onComplete. With no target, it can be cancelled only by id
// or by purge().
Tweens::Id Tweens::delayedCall(std::function<void()> f, double delay, int repeatCount) {
    auto t = std::make_unique<Tween>(nullptr, delay);
    t->setRepeatCount(repeatCount);
    // A delayed call is a tween with no property: its repeats and completion both fire the call.
    auto call = std::make_shared<std::function<void()>>(std::move(f));
    t->onRepeat([call] { (*call)(); });
    t->onComplete([call] { (*call)(); });
    return add(std::move(t));
}

void Tweens::remove(Id id) {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.id == id) e.removed = true;
    // Does nothing during a pass; the flag alone keeps the tween from being stepped until the pass
    // ends.
    sweep();
}

void Tweens::removeTweens(const void* target) {
    // Delayed calls have a null target, so matching null would drop them all.
    if (!target) return;
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.tween->target() == target) e.removed = true;
    sweep();
}

bool Tweens::containsTweens(const void* target) const {
    for (const auto* list : {&entries_, &pending_})
        for (const auto& e : *list)
            if (!e.removed && target && e.tween->target() == target) return true;
    return false;
}

bool Tweens::contains(Id id) const {
    for (const auto* list : {&entries_, &pending_})
        for (const auto& e : *list)
            if (!e.removed && e.id == id) return true;
    return false;
}

void Tweens::purge() {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            e.removed = true;
    sweep();
}

int Tweens::count() const {
    int n = 0;
    for (const auto* list : {&entries_, &pending_})
        for (const auto& e : *list)
            n += e.removed ? 0 : 1;
    return n;
}

void Tweens::advanceTime(double seconds) {
    advancing_ = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) continue;
        // The tween stays owned by its entry while it runs; the vector does not grow during the pass.
        if (entries_[i].tween->advance(seconds)) entries_[i].removed = true;
    }
    // Must be cleared first, or sweep() would return at once.
    advancing_ = false;
    sweep();
}

void Tweens::sweep() {
    if (advancing_) return;
    // Erasing before appending keeps the running order and puts new tweens last.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
    for (auto& p : pending_)
        if (!p.removed) entries_.push_back(std::move(p));
    pending_.clear();
}

} // namespace pf
