#include "spikes/mode/classic/WallContact.h"

#include "spikes/mode/Ball.h"
#include "spikes/mode/Figure.h"

#include <algorithm>
#include <bit>
#include <cmath>

unsigned WallContact::stepsFor(double turn, const Ball& ball) {
    const double r = ball.getRadius();
    if (r <= 0) return 1;
    // The wall touching the ball lies at most one radius further out than the ball's centre.
    const double reach = std::fabs(turn) * (std::hypot(ball.x(), ball.y()) + r);
    const double steps = std::ceil(reach / (MAX_STEP_SHARE * r));
    return static_cast<unsigned>(std::clamp(steps, 1.0, static_cast<double>(MAX_STEPS)));
}

WallContact::Outcome WallContact::meet(Ball& ball, Figure& figure, unsigned& side) {
    side = figure.getDirection(ball);
    if (side == Figure::DIR_NONE) return Outcome::None;
    if (figure.isPointOut(ball.x(), ball.y())) {
        // A concave corner sweeping through the inside can push the ball on through the next side, where the
        // corner's push points further out. The centre goes back in across the nearest side, the ball just
        // touching it; the flight goes on and the next frame settles it against that side.
        pf::Point nearest;
        side = figure.getNearestSide(ball.x(), ball.y(), nearest);
        ball.keepOff(nearest, figure.getSideNormal(side));
        ball.setInContact(side, true);
        return Outcome::Push;
    }
    const pf::Point contact = figure.getLastCollPoint();
    const pf::Point outward = figure.getLastCollNormal();
    const pf::Point& v = ball.getSpeed();
    const bool towards = v.x * outward.x + v.y * outward.y > 0;
    const bool scores = towards && !ball.isInContact(side);
    // A hit elsewhere ends the contacts before it: a ball back from another wall meets this one afresh.
    if (scores) ball.clearContacts();
    ball.setInContact(side, true);
    // The centre on or past the wall's line: the bounce's push along the line from the contact through the
    // centre would point outwards. It is put back inside first.
    const bool crossed = (ball.x() - contact.x) * outward.x + (ball.y() - contact.y) * outward.y >= 0;
    if (crossed || !towards) ball.keepOff(contact, outward);
    if (!towards) return Outcome::Push;
    if (crossed)
        ball.mirror(outward);
    else
        ball.hitWall(figure);
    return scores ? Outcome::Bounce : Outcome::Deflect;
}

void WallContact::release(Ball& ball, const Figure& figure) {
    const double clear = ball.getRadius() * (1 + CLEAR_SHARE);
    for (std::uint64_t sides = ball.getContacts(); sides != 0; sides &= sides - 1) {
        const auto side = static_cast<unsigned>(std::countr_zero(sides));
        if (figure.getDistanceToSide(side, ball.x(), ball.y()) > clear) ball.setInContact(side, false);
    }
}
