#pragma once
#include "platform/display/Geometry.h"

#include <vector>

class Ball;
class Bonus;
class ClassicMode;
class Figure;
class SpikeHandler;

// A simulated player. Each frame it looks where the ball will meet the wall and turns the figure, no faster
// than a finger could drag it, so that the ball's way there and back off the wall stays clear of spikes. A
// player who has had enough (giveUp) does the opposite and steers the ball into them.
class Bot {
  public:
    // The controller turns the figure by this many radians per point of finger travel.
    static constexpr double PIX_TO_RAD = 0.007853981633974483;
    // Points a finger travels in one frame at most.
    static constexpr double MAX_TRAVEL = 40;
    static constexpr double MAX_TURN = MAX_TRAVEL * PIX_TO_RAD;
    // Angles tried around the present one, this far apart and at most this far away.
    static constexpr double SEARCH_STEP_RADIANS = 0.02;
    static constexpr double SEARCH_RANGE_RADIANS = 1.2;
    // Points of room wanted between the ball and the nearest spike on its way.
    static constexpr double SAFE_MARGIN = 6;
    // How far the way off the wall after the bounce is looked at, in points.
    static constexpr double REBOUND_LENGTH = 90;
    // How far the way off the wall is searched for skulls: across the figure.
    static constexpr double SKULL_LOOKOUT = 500;
    // A step of turn is halved this often when it would bring a spike onto the ball.
    static constexpr int STEP_HALVINGS = 4;

    // The figure angle for this frame: the present one moved by at most MAX_TURN.
    double decide(ClassicMode& mode, bool giveUp = false);

    // Where a ball would meet the wall with the figure at `rotation`, in the figure's own frame: the side,
    // the contact's distance along it, the frames until then and the ball's centre there. False when it meets
    // no side.
    struct Impact {
        unsigned side = 0;
        double along = 0;
        double frames = 0;
        pf::Point start, centre, rebound;
        // The direction off the wall, of length 1.
        pf::Point away;
    };
    bool findImpact(const Ball& ball, const Figure& figure, double rotation, Impact& out) const;
    // Room between the ball and the nearest spike along its way to the wall and back off it; negative when
    // the ball would touch one. Very large when no spike stands.
    double clearance(const Impact& impact, double radius, const Figure& figure,
                     const SpikeHandler& spikes) const;
    // Room between the ball's way (to the wall and SKULL_LOOKOUT back off it) and the nearest skull.
    double skullClearance(const Impact& impact, double radius, double rotation,
                          const std::vector<Bonus*>& bonuses) const;
    // The same for the ball standing at a point of the figure's frame.
    double roomAt(const pf::Point& p, double radius, const Figure& figure, const SpikeHandler& spikes) const;

  private:
    // Side directions and inward normals, worked out once per figure.
    void prepareSides(const Figure& figure) const;
    const Ball* nextBall(const ClassicMode& mode, double rotation, Impact& impact) const;
    double pathClearance(const pf::Point& a, const pf::Point& b, const Figure& figure,
                         const SpikeHandler& spikes) const;
    double safety(const Impact& impact, double radius, double rotation, const ClassicMode& mode) const;
    double turnFor(const Ball& ball, const Figure& figure, const SpikeHandler& spikes, double now,
                   double target) const;

    mutable const Figure* sidesOf_ = nullptr;
    mutable std::vector<pf::Point> dirs_;
    mutable std::vector<pf::Point> normals_;
};
