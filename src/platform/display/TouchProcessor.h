#pragma once
#include "platform/display/TouchEvent.h"

#include <vector>

namespace pf {

class Stage;

// Turns raw finger reports (stage points) into touch events. A finger belongs to the object it went down on
// until it is lifted; moves and ends without a matching begin are ignored.
class TouchProcessor {
  public:
    explicit TouchProcessor(Stage& stage);
    ~TouchProcessor();
    TouchProcessor(const TouchProcessor&) = delete;
    TouchProcessor& operator=(const TouchProcessor&) = delete;
    // Called by every display object as it is destroyed.
    static void forgetTargetEverywhere(const DisplayObject* target);

    void began(long id, double x, double y);
    void moved(long id, double x, double y);
    void ended(long id, double x, double y);
    // Lifts every finger (focus lost, window hidden) so nothing is left pressed.
    void cancelAll();
    // Forgets a target that is going away, so no event is sent to it.
    void forgetTarget(const DisplayObject* target);
    int activeCount() const { return static_cast<int>(active_.size()); }

  private:
    Touch* find(long id);
    void deliver(Touch& touch);

    Stage& stage_;
    std::vector<Touch> active_;
    std::vector<Touch> scratch_;
    static inline std::vector<TouchProcessor*> s_all;
};

} // namespace pf
