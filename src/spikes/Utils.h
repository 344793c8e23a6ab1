#pragma once
#include "spikes/RandomSource.h"

#include <cstdint>

// Random numbers and cyclic indices shared by the gameplay. The helpers draw from the source in use: the
// shared one, or a round's own while that round plays (see UseSource), so a run with a fixed seed repeats
// exactly and a round repeats from its own seed whatever happened before it.
class Utils {
  public:
    // A whole number from min to max inclusive, each equally likely.
    static unsigned getRandom(unsigned min, unsigned max) { return source_->getRandom(min, max); }
    // A real min + r·(max′ − min), max′ the larger of min and max, r in [0, 1).
    static double getRandomNumber(double min, double max) { return source_->getRandomNumber(min, max); }
    static int getNextIndex(int index, int length);
    static int getPrevIndex(int index, int length);

    // Uniform in [0, 1).
    static double random() { return source_->random(); }
    // Always the shared source: effects that the round causes but that do not belong to its course
    // (the screen's shake) must not draw from the round's numbers.
    static RandomSource& shared() { return shared_; }
    static void seed(std::uint64_t seed) { shared_.seed(seed); }
    static std::uint64_t currentSeed() { return shared_.currentSeed(); }

    // Makes `source` the one the helpers draw from until the scope ends; scopes nest.
    class UseSource {
      public:
        explicit UseSource(RandomSource& source) : previous_(source_) { source_ = &source; }
        ~UseSource() { source_ = previous_; }
        UseSource(const UseSource&) = delete;
        UseSource& operator=(const UseSource&) = delete;

      private:
        RandomSource* previous_;
    };

  private:
    // Per thread: a thread that plays rounds of its own (a server's checks) draws from its own numbers.
    static inline thread_local RandomSource shared_{};
    static inline thread_local RandomSource* source_ = &shared_;
};
