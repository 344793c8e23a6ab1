/*
 * Counts updates and calls a group's functions when the counter is at 0, nulling removed entries
 * during a pass and closing the gaps afterwards.
 */
#include "utils/FPSHandler.h"

#include "utils/FrameFunction.h"

#include <algorithm>

FPSHandler::FPSHandler(unsigned time, bool always, double speed)
    : time_(time), always_(always), speed_(speed) {}

void FPSHandler::add(FrameFunction* func) {
    if (func && !has(func)) funcs_.push_back(func);
}

void FPSHandler::remove(const FrameFunction* func) {
    auto it = std::find(funcs_.begin(), funcs_.end(), func);
    if (it == funcs_.end()) return;
    *it = nullptr;
    holes_ = true;
    if (!running_) compact();
}

bool FPSHandler::has(const FrameFunction* func) const {
    return std::find(funcs_.begin(), funcs_.end(), func) != funcs_.end();
}

int FPSHandler::size() const {
    return static_cast<int>(
        std::count_if(funcs_.begin(), funcs_.end(), [](auto* f) { return f != nullptr; }));
}

void FPSHandler::update() {
    // The quotient is not rounded: with time 5 and speed 2 the limit is 2.5, so the counter passes
    // 0, 1, 2 and resets at 3, a run every third update.
    if (counter_ >= time_ / speed_) counter_ = 0;
    if (counter_ == 0) {
        running_ = true;
        // Functions added during the pass wait for the group's next run.
        const size_t n = funcs_.size();
        // Indexing stays valid when a called function adds another and the vector reallocates.
        for (size_t i = 0; i < n; ++i)
            if (FrameFunction* f = funcs_[i]) (*f)();
        running_ = false;
        if (holes_) compact();
    }
    ++counter_;
}

void FPSHandler::compact() {
    funcs_.erase(std::remove(funcs_.begin(), funcs_.end(), nullptr), funcs_.end());
    holes_ = false;
}
