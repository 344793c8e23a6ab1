#pragma once

namespace pf {

// Lets one thread use an instance of its own in place of a process-wide one while a scope lasts. A thread
// that plays rounds headless beside others (a server checking records on several threads) gets its own
// schedulers and pools this way, while every other thread, the game's own among them, keeps the single
// instance the process made.
template <class T> class ThreadOverride {
  public:
    // This thread's own instance, or null when it uses the process-wide one.
    static T* get() { return current_; }

    class Scope {
      public:
        explicit Scope(T& instance) : previous_(current_) { current_ = &instance; }
        ~Scope() { current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        T* previous_;
    };

  private:
    static inline thread_local T* current_ = nullptr;
};

} // namespace pf
