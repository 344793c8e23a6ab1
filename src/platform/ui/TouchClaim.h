#pragma once

namespace pf {

// A container that takes a finger over (a drawer being dragged) tells the object the finger went down on
// with this bubbling event, its data the finger's id; that object receives nothing more from the finger,
// not even its release, so whatever it was doing with the finger (a pressed look, a drag) it drops now.
struct TouchClaim {
    static constexpr const char* TOUCH_CLAIMED = "touchClaimed";
};

} // namespace pf
