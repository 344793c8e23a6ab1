#pragma once

class Ball;
class Figure;

// How a ball meets the figure's walls in a frame in which the figure may have turned.
//
// A turning figure moves its walls as well as the ball moves. Far from the centre a wall can sweep past a
// whole radius of the ball in one frame, and a concave corner sweeps through the inside like a paddle; tested
// only at the frame's final angle, such a ball is found beyond the wall, and mirroring it there sends it
// further out. So the round plays a large turn in steps (stepsFor): the figure is set to angles between the
// last frame's and this one's, each step moving the wall where the ball is by at most MAX_STEP_SHARE of its
// radius, and at every step the ball meets the outline at that angle (meet).
//
// One contact, one hit. A ball scores and bounces off a side only when it moves towards it (its velocity has
// a positive component along the side's outward normal). A ball already moving away is not mirrored again,
// which would send it back into the wall to score once more the next frame; it is pushed back to touch the
// wall from inside, along the wall's normal, as the wall pushes it. And the ball remembers the sides it is in
// contact with until it has drawn CLEAR_SHARE radii clear of them (release) or has scored off another side:
// a wall turning into a ball that rides along it tips the ball's velocity towards it again and again, and
// while that contact lasts the ball is mirrored off it without scoring.
//
// A centre that has got past the outline all the same (a concave corner pushing the ball on through the
// next side) goes back in across the nearest side. The round's step-back and centre reset stay behind all
// this as the last guard.
class WallContact {
  public:
    enum class Outcome { None, Bounce, Deflect, Push };

    // The most the wall at the ball may move in one step, in radii of the ball.
    static constexpr double MAX_STEP_SHARE = 0.5;
    // A turn larger than this many steps can resolve (a flick of half a turn in one frame) is still cut into
    // this many; the outline test after the frame remains as the last guard.
    static constexpr unsigned MAX_STEPS = 64;
    // The room between the ball's edge and a side, in radii of the ball, that ends the contact with it.
    static constexpr double CLEAR_SHARE = 1;

    // Steps in which to play a turn of `turn` radians for this ball (at least one).
    static unsigned stepsFor(double turn, const Ball& ball);

    // Tests the ball against the outline at the figure's present angle and settles the contact: Bounce is a
    // scoring hit, Deflect a bounce within a contact that has already scored, Push a wall coming up against a
    // ball that moves away. `side` is the side met, or Figure::DIR_NONE.
    static Outcome meet(Ball& ball, Figure& figure, unsigned& side);

    // Forgets the contacts with sides the ball has drawn clear of.
    static void release(Ball& ball, const Figure& figure);
};
