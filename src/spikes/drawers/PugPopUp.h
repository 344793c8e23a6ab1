#pragma once
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tween.h"

#include "platform/display/Easing.h"

#include <array>
#include <functional>
#include <memory>

// A little show hidden in the credits: a ball spins up, throws out a ring of small copies of itself,
// spins back and gathers them in again. It lasts 6.7 s, takes every touch while it runs and ends by itself.
class PugPopUp : public pf::Sprite {
  public:
    static constexpr int SMALL_COUNT = 15;
    static constexpr double SMALL_SCALE = 0.5;
    static constexpr double BACK_ALPHA = 0.5;
    static constexpr double FADE_TIME = 0.5;
    static constexpr double SPIN_UP_TIME = 1;
    static constexpr double SPIN_UP_ANGLE = 20 * 3.141592653589793;
    static constexpr double SPIN_ON_TIME = 3;
    static constexpr double SPIN_ON_ANGLE = 120 * 3.141592653589793;
    static constexpr double SPIN_BACK_TIME = 1;
    static constexpr double SPIN_BACK_ANGLE = -20 * 3.141592653589793;
    static constexpr double FLIGHT_TIME = 0.2;
    static constexpr double PAUSE_TIME = 0.5;
    static constexpr double CIRCLE_R = 361; // the round's circle
    static constexpr const char* PICTURE = "balls/104";

    PugPopUp();
    ~PugPopUp() override;

    // Runs the show once; nothing while it already runs.
    void show();
    bool isRunning() const { return running_; }

    // Where small image k flies to, in stage points.
    pf::Point getTarget(int k) const { return targets_[static_cast<std::size_t>(k)]; }
    double getRadius() const { return radius_; }
    pf::Image& big() { return *big_; }
    pf::Image& small(int k) { return *small_[static_cast<std::size_t>(k)]; }

  private:
    struct Spinner {
        pf::Image* image = nullptr;
        double angle = 0;
    };
    pf::Tween& spin(Spinner& s, double duration, pf::Ease ease, double angle);

    pf::Quad back_;
    std::unique_ptr<pf::Image> big_;
    std::array<std::unique_ptr<pf::Image>, SMALL_COUNT> small_;
    std::array<pf::Point, SMALL_COUNT> targets_;
    Spinner bigSpin_;
    std::array<Spinner, SMALL_COUNT> smallSpin_;
    double radius_ = 0;
    bool running_ = false;
};
