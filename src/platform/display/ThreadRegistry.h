#pragma once
#include <algorithm>
#include <span>
#include <vector>

namespace pf {

// The live objects of one kind on this thread (the tween schedulers, the frame schedulers), for the calls
// that must reach every one of them. Kept per thread, as each object is used on one thread only, so a
// thread that plays rounds of its own never walks another's. The list is made with the first add and
// freed with the last remove: a process-wide object torn down after its thread's own storage still finds
// a list to leave, or none.
template <class T> class ThreadRegistry {
  public:
    static void add(T* item) {
        if (!list_) list_ = new std::vector<T*>();
        list_->push_back(item);
    }
    static void remove(T* item) {
        if (!list_) return;
        std::erase(*list_, item);
        if (!list_->empty()) return;
        delete list_;
        list_ = nullptr;
    }
    // In the order they were added.
    static std::span<T* const> items() { return list_ ? std::span<T* const>(*list_) : std::span<T* const>(); }

  private:
    static inline thread_local std::vector<T*>* list_ = nullptr;
};

} // namespace pf
