/*
 * Checks the outlines of polygons, stars and custom forms by recomputing their vertices, side
 * lengths, winding and notches from plain trigonometry, then tests what is built on those
 * outlines: contact with a ball, resting angles and the timed turns and pulses. The vertices stay
 * in the figure's own unturned frame, while contact queries take and return points in the turned
 * one, so tests that mix the two turn points by hand. Side i runs from vertex i to the next, and a
 * contact is reported by that side's number. Animations advance only when a test steps the shared
 * main tween clock, and border bands pass through the shared game pool, so state left in either
 * can reach later tests.
 */
#include "FigureTestSupport.h"

#include "platform/display/Tweens.h"
#include "spikes/GamePool.h"
#include "spikes/mode/FigureBack.h"
#include "spikes/mode/GeomUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>

namespace {

constexpr double PI = std::numbers::pi;
// Allows for rounding in sums and rotations on coordinates of a few hundred units.
constexpr double EPS = 1e-9;

// Twice the signed area with y down: positive for an outline that runs clockwise on screen.
double doubledArea(const std::vector<pf::Point>& v) {
    double a = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const pf::Point& p = v[i];
        // The wrap at the end closes the outline, so the last vertex is also paired with the
        // first.
        const pf::Point& q = v[(i + 1) % v.size()];
        // For the 502-wide square each of the four terms is 251·251 + 251·251 = 126002, and the
        // sum 504008 is twice 502².
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

// Gives the indices of the vertices where the outline turns inwards. It relies on the clockwise
// order; an outline listed the other way round would report its convex corners instead.
std::set<unsigned> concaveVertices(const std::vector<pf::Point>& v) {
    std::set<unsigned> out;
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero at i = 0.
        const pf::Point& a = v[(i + n - 1) % n];
        const pf::Point& b = v[i];
        const pf::Point& c = v[(i + 1) % n];
        // Clockwise on screen turns "right" (positive cross with y down) at every convex corner.
        const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // A vertex lying straight between its neighbours has a cross product of 0 and is not
        // counted as concave.
        if (cross < 0) out.insert(static_cast<unsigned>(i));
    }
    return out;
}

TEST(Polygon, SquareVerticesAndBottomSide) {
    Polygon square(4);
    const auto& v = square.getVerticies();
    ASSERT_EQ(v.size(), 4u);
    // Vertex 0 is the lower right corner and the order runs clockwise on screen, so side 0, from
    // vertex 0 to vertex 1, is the bottom one.
    const pf::Point expected[] = {{251, 251}, {-251, 251}, {-251, -251}, {251, -251}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(v[i].y, expected[i].y, 1e-9) << i;
    }
    for (double s : square.getSegments())
        EXPECT_NEAR(s, 502, 1e-9);
    EXPECT_EQ(square.getDirections(), (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_DOUBLE_EQ(square.getScoreScale(), 1);
}

TEST(Polygon, EveryPolygonHasAHorizontalBottomSide) {
    for (unsigned n = 3; n <= 9; ++n) {
        Polygon p(n);
        const auto& v = p.getVerticies();
        ASSERT_EQ(v.size(), n);
        // The lowest two vertices are level and mirror each other about the vertical axis.
        std::vector<pf::Point> byY = v;
        // Only the copy is sorted, with the largest y first because y points down; the checks
        // further on still need the real vertex order.
        std::sort(byY.begin(), byY.end(), [](const pf::Point& a, const pf::Point& b) { return a.y > b.y; });
        EXPECT_NEAR(byY[0].y, byY[1].y, 1e-9) << n;
        // The third vertex must be clearly higher, otherwise the shape could be standing on a
        // point or on more than one side.
        EXPECT_GT(byY[1].y - byY[2].y, 1) << n;
        EXPECT_NEAR(byY[0].x, -byY[1].x, 1e-9) << n;
        for (const pf::Point& q : v)
            EXPECT_NEAR(std::hypot(q.x, q.y), Figure::CIRCLE_R, 1e-9);
        // Each side is a chord of the circle spanning an angle of 2π/n, hence 2·R·sin(π/n). For n
        // = 4 that gives the square's 502.
        for (double s : p.getSegments())
            EXPECT_NEAR(s, 2 * Figure::CIRCLE_R * std::sin(PI / n), 1e-9);
    }
    EXPECT_DOUBLE_EQ(Polygon(3).getScoreScale(), 0.9);
    // A polygon of fewer than three sides would make no outline.
    EXPECT_EQ(Polygon(2).getVerticies().size(), 3u);
}

TEST(Star, InnerRadiusAndRing) {
    for (unsigned p : {4u, 5u, 6u}) {
        Star star(p);
        const auto& v = star.getVerticies();
        ASSERT_EQ(v.size(), 4 * p);
        // The outline is that of two p-sided polygons laid over each other half a step apart.
        // Their sides lie R·cos(π/p) from the centre and cross π/(2p) away from the nearest point
        // of each side, which gives this quotient.
        const double inner = Figure::CIRCLE_R * std::cos(PI / p) / std::cos(PI / (2 * p));
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double r = std::hypot(v[i].x, v[i].y);
            // Even vertices are tips on the outer circle and odd ones are notches, 2p of each.
            EXPECT_NEAR(r, i % 2 == 0 ? Figure::CIRCLE_R : inner, 1e-6) << p << ":" << i;
        }
        // A fixed number guards the formula itself: 251 / cos(π/8) = 271.68.
        if (p == 4) EXPECT_NEAR(std::hypot(v[1].x, v[1].y), 271.68, 0.01);
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(star.getSegments()[i],
                        std::hypot(v[(i + 1) % v.size()].x - v[i].x, v[(i + 1) % v.size()].y - v[i].y), 1e-9);
    }
}

TEST(Star, OutlineOfTheFillStartsAtVertexOne) {
    Star star(4);
    const auto& outline = star.getMaskOutline();
    ASSERT_EQ(outline.size(), 16u);
    EXPECT_DOUBLE_EQ(outline[0].x, star.getVerticies()[1].x);
    // The outline is the vertex ring shifted by one, so its last entry, 15, is vertex 0. Code that
    // matches outline points to side numbers has to allow for this shift on stars, but not on
    // polygons.
    EXPECT_DOUBLE_EQ(outline[15].y, star.getVerticies()[0].y);
    Polygon square(4);
    EXPECT_DOUBLE_EQ(square.getMaskOutline()[0].x, square.getVerticies()[0].x);
}

TEST(Figures, ClockwiseWithinReachAndConcaveWhereListed) {
    // Keyed by custom form id. An id missing here makes at() throw, so a new custom form needs its
    // own entry, with an empty set if it has no notch.
    const std::map<unsigned, std::set<unsigned>> concave = {{0, {7}},
                                                            {1, {0}},
                                                            {2, {1, 4, 7, 10}},
                                                            {3, {1, 3, 5, 7, 9}},
                                                            {4, {2, 5, 8, 11}},
                                                            {5, {1, 3, 5, 7}},
                                                            {6, {1, 5, 9, 13}},
                                                            {7, {2, 5, 8, 11}},
                                                            {8, {}},
                                                            {9, {}}};
    for (const FigureKind& k : builtInFigures()) {
        auto f = makeFigure(k);
        const auto& v = f->getVerticies();
        EXPECT_GT(doubledArea(v), 0) << k.name;
        // The vertices of regular polygons lie about 355 from the centre (251·√2); custom forms
        // may reach slightly further, but not past 358.
        for (const pf::Point& p : v)
            EXPECT_LE(std::hypot(p.x, p.y), 358) << k.name;
        // For polygons and stars the form number is a count of sides or points, not an id, so only
        // type 2 may be looked up in the table.
        if (k.type == 2) EXPECT_EQ(concaveVertices(v), concave.at(k.form)) << k.name;
        if (k.type == 0) EXPECT_TRUE(concaveVertices(v).empty()) << k.name;
        // Figures turn about the origin, so a centre that is inside at one angle has to stay
        // inside at the others.
        for (double a : {0.0, 0.4, -1.3, 2.9, PI}) {
            f->rotate(a);
            EXPECT_FALSE(f->isPointOut(0, 0)) << k.name << " at " << a;
        }
    }
}

TEST(CustomForm, CrossIsScaledThenTurned) {
    CustomForm cross(CustomForm::CROSS);
    // (251, 126)·1.25 turned by π/4.
    const double x = 251 * 1.25, y = 126 * 1.25;
    // With x = 313.75 and y = 157.5 the turned vertex comes out near (110.5, 333.2).
    EXPECT_NEAR(cross.getVerticies()[0].x, x * std::cos(PI / 4) - y * std::sin(PI / 4), EPS);
    EXPECT_NEAR(cross.getVerticies()[0].y, x * std::sin(PI / 4) + y * std::cos(PI / 4), EPS);
    CustomForm star(CustomForm::STAR);
    EXPECT_NEAR(star.getVerticies()[0].x, 0, EPS);
    // The shift of 36 comes after the scaling: −314.55 − 36 = −350.55. Shifting first would give
    // −411.75.
    EXPECT_NEAR(star.getVerticies()[0].y, -116.5 * 2.7 - 36, EPS);
    // An id beyond the built-in set is not read past the tables.
    EXPECT_EQ(CustomForm(10).getVerticies().size(), CustomForm(CustomForm::HEART).getVerticies().size());
}

TEST(Figure, PointOutFollowsTheTurn) {
    Polygon square(4);
    // The point (240, 240) is 339 from the centre. Unturned, the square reaches 355 in that
    // direction; after π/4 a side faces it at only 251. For (340, 0) it is the other way round.
    EXPECT_FALSE(square.isPointOut(240, 240));
    EXPECT_TRUE(square.isPointOut(340, 0));
    square.rotate(PI / 4);
    EXPECT_TRUE(square.isPointOut(240, 240));
    EXPECT_FALSE(square.isPointOut(340, 0));
    square.rotate(7);
    // rotate() sets the angle rather than adding to the earlier π/4, and the stored value is
    // brought back by a full turn: 7 becomes about 0.717.
    EXPECT_NEAR(square.getRotation(), 7 - 2 * PI, 1e-12);
}

TEST(Figure, FlatContactGivesSideAndFoot) {
    Polygon square(4);
    // From the centre every side is 251 away, far beyond the radius of 43.
    EXPECT_EQ(square.getDirectionAt(0, 0, 43), Figure::DIR_NONE);
    EXPECT_EQ(square.getDirectionAt(10, 251 - 40, 43), 0u);
    EXPECT_NEAR(square.getLastCollPoint().x, 10, EPS);
    EXPECT_NEAR(square.getLastCollPoint().y, 251, EPS);
    // The length is the distance from the ball's centre to the side, 251 − 211 = 40, not the depth
    // of 3 by which the ball overlaps it.
    EXPECT_NEAR(square.getLastCollLength(), 40, EPS);
    // Exactly r from the side is no contact.
    EXPECT_EQ(square.getDirectionAt(10, 251 - 43, 43), Figure::DIR_NONE);
    // Turned a quarter turn, the bottom side stands on the left.
    square.rotate(PI / 2);
    EXPECT_EQ(square.getDirectionAt(-251 + 40, 10, 43), 0u);
    EXPECT_NEAR(square.getLastCollPoint().x, -251, 1e-9);
    EXPECT_NEAR(square.getLastCollPoint().y, 10, 1e-9);
}

TEST(Figure, ConvexCornerKeepsTheLowerNumberedSide) {
    Polygon square(4);
    // Sides 0 and 3 meet at vertex 0 (251, 251); sides 0 and 1 at vertex 1 (−251, 251).
    EXPECT_EQ(square.getDirectionAt(221, 221, 43), 0u);
    // Both sides are 30 away here, so the tie goes to side 0 and the foot lies straight below the
    // ball.
    EXPECT_NEAR(square.getLastCollPoint().x, 221, EPS);
    EXPECT_NEAR(square.getLastCollPoint().y, 251, EPS);
    EXPECT_NEAR(square.getLastCollLength(), 30, EPS);
    EXPECT_EQ(square.getDirectionAt(-215, 225, 43), 0u);
    EXPECT_NEAR(square.getLastCollPoint().x, -215, EPS);
    EXPECT_NEAR(square.getLastCollPoint().y, 251, EPS);
    // The lowest-numbered side wins even when another touched side is nearer.
    EXPECT_EQ(square.getDirectionAt(-240, 215, 43), 0u);
    // Side 1 is only 11 away and side 0 is 36 away, yet the length reported belongs to side 0, the
    // side returned.
    EXPECT_NEAR(square.getLastCollLength(), 36, EPS);
}

// Puts a ball of radius r inside the figure, `depth` from the concave vertex along the inner bisector.
pf::Point nearConcaveCorner(const Figure& f, unsigned vertex, double depth) {
    const auto& v = f.getVerticies();
    const std::size_t n = v.size();
    const pf::Point& c = v[vertex];
    const pf::Point& a = v[(vertex + n - 1) % n];
    const pf::Point& b = v[(vertex + 1) % n];
    const double ax = a.x - c.x, ay = a.y - c.y, bx = b.x - c.x, by = b.y - c.y;
    // Both arms are brought to unit length first, so a long side does not pull the bisector
    // towards itself.
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // The two sides open outwards at a reflex corner; the inside lies opposite their bisector.
    double dx = -(ax / la + bx / lb), dy = -(ay / la + by / lb);
    // The second normalisation makes `depth` a true distance. The vertex has to be concave: at a
    // straight one the sum is zero, and at a convex one the direction leads out of the figure.
    const double l = std::hypot(dx, dy);
    return {c.x + depth * dx / l, c.y + depth * dy / l};
}

TEST(Figure, ConcaveCornerContactIsTheVertex) {
    struct Case {
        // The expected side is the lower-numbered of the two meeting at the vertex: normally
        // vertex − 1, but 0 at vertex 0, where the last side meets side 0.
        unsigned form, vertex, side;
    } cases[] = {{CustomForm::CASUAL_CROSS, 2, 1}, {CustomForm::CASUAL_CROSS, 11, 10},
                 {CustomForm::HEART2, 0, 0},       {CustomForm::HEART, 7, 6},
                 {CustomForm::CROSS, 1, 0},        {CustomForm::ROMBUS, 5, 4}};
    for (const Case& c : cases) {
        for (double phi : {0.0, 0.7, -2.2}) {
            CustomForm f(c.form);
            // The ball is placed in the unturned frame and then turned by the same angle as the
            // figure. At 20 from the vertex it is well within the radius of 43, while its foot on
            // either side would fall beyond that side's end.
            const pf::Point inFigure = nearConcaveCorner(f, c.vertex, 20);
            f.rotate(phi);
            pf::Point ball, corner;
            GeomUtils::rotateCoordinate(inFigure.x, inFigure.y, 0, 0, phi, ball);
            GeomUtils::rotateCoordinate(f.getVerticies()[c.vertex].x, f.getVerticies()[c.vertex].y, 0, 0, phi,
                                        corner);
            // Makes sure the helper went to the inner side of the corner; a ball outside would
            // make the contact checks meaningless.
            ASSERT_FALSE(f.isPointOut(ball.x, ball.y));
            EXPECT_EQ(f.getDirectionAt(ball.x, ball.y, 43), c.side) << c.form << "/" << c.vertex;
            EXPECT_NEAR(f.getLastCollPoint().x, corner.x, 1e-9) << c.form << "/" << c.vertex << " at " << phi;
            EXPECT_NEAR(f.getLastCollPoint().y, corner.y, 1e-9) << c.form << "/" << c.vertex << " at " << phi;
            EXPECT_NEAR(f.getLastCollLength(), 20, 1e-9);
        }
    }
}

// Regular polygons settle on the nearest multiple of their symmetry step, with halves going up:
// −π/4 rests at 0 but π/4 at π/2. The tested star and some custom forms return to 0 from wherever
// they stand, even from 3.0.
TEST(Figure, RestingAngles) {
    struct Case {
        std::function<std::unique_ptr<Figure>()> make;
        double phi, rest;
    } cases[] = {
        {[] { return std::make_unique<Polygon>(4); }, 1.0, PI / 2},
        {[] { return std::make_unique<Polygon>(4); }, -PI / 4, 0},
        {[] { return std::make_unique<Polygon>(4); }, PI / 4, PI / 2},
        {[] { return std::make_unique<Polygon>(5); }, 0.7, 2 * PI / 5},
        {[] { return std::make_unique<Polygon>(6); }, -2.9, -PI},
        {[] { return std::make_unique<Star>(4); }, 2.0, 0},
        {[] { return std::make_unique<CustomForm>(4); }, -1.0, -PI / 2},
        {[] { return std::make_unique<CustomForm>(9); }, 0.6, PI / 3},
        {[] { return std::make_unique<CustomForm>(1); }, 3.0, 0},
        {[] { return std::make_unique<CustomForm>(8); }, 1.5, 0},
    };
    for (const Case& c : cases) {
        auto f = c.make();
        f->rotate(c.phi);
        EXPECT_NEAR(f->getGameOverRotation(), c.rest, 1e-12) << c.phi;
    }
}

TEST(Figure, HideLastsAtLeastSevenFrames) {
    Polygon square(4);
    square.rotate(0.1);
    EXPECT_EQ(square.getHideFrames(), 7u);
    Star star(5);
    star.rotate(3);
    EXPECT_EQ(star.getHideFrames(), 27u);
    star.hide();
    // 27 frames at 30 per second, with time advancing by 1/60.
    for (int i = 0; i < 53; ++i)
        pf::Tweens::main().advanceTime(1.0 / 60);
    // 27 frames at 30 per second last 0.9 s, which is 54 steps of 1/60; after 53 the turn is just
    // short of its end.
    EXPECT_GT(std::fabs(star.getRotation()), 1e-6) << "still turning one frame before the end";
    // A double step carries the clock to 55/60 s, clearly past 0.9 s, so rounding in the summed
    // steps cannot leave the turn unfinished.
    pf::Tweens::main().advanceTime(2.0 / 60);
    EXPECT_NEAR(star.getRotation(), 0, 1e-9);
}

TEST(Figure, BonusRingAndScoreScale) {
    // The upper limit depends on the outline, while the lower one is 0.55 for all built-in
    // figures. Each upper limit has to stay above that, or the ring between them would be empty.
    EXPECT_DOUBLE_EQ(Polygon(8).getMaxGemR(), 0.9);
    EXPECT_DOUBLE_EQ(Polygon(6).getMaxGemR(), 0.8);
    EXPECT_DOUBLE_EQ(CustomForm(8).getMaxGemR(), 0.65);
    EXPECT_DOUBLE_EQ(CustomForm(9).getMaxGemR(), 0.8);
    EXPECT_DOUBLE_EQ(Star(4).getMaxGemR(), 0.8);
    for (const FigureKind& k : builtInFigures())
        EXPECT_DOUBLE_EQ(makeFigure(k)->getMinGemR(), 0.55) << k.name;
}

TEST(Figure, BorderPulseReturnsToThePoolAndIsReused) {
    Polygon square(4);
    square.rotate(0.3);
    square.drawBorder();
    ASSERT_EQ(square.activeBorderCount(), 1);
    ASSERT_EQ(square.numChildren(), 2);
    auto* band = static_cast<pf::Shape*>(square.getChildAt(1));
    EXPECT_EQ(band->fillCount(), 4);
    EXPECT_NEAR(band->rotation(), 0.3, 1e-12);
    // Half a second in, the pulse must still be running: the band has grown and faded but has not
    // gone back yet.
    for (int i = 0; i < 30; ++i)
        pf::Tweens::main().advanceTime(1.0 / 60);
    EXPECT_GT(band->scaleX(), 1);
    EXPECT_LT(band->alpha(), 1);
    // Together with the first 30 steps this makes 61/60 s, just past one second, by which time the
    // band must have left the figure.
    for (int i = 0; i < 31; ++i)
        pf::Tweens::main().advanceTime(1.0 / 60);
    EXPECT_EQ(square.activeBorderCount(), 0);
    EXPECT_EQ(square.numChildren(), 1);
    // Taking the band out by pool id and colour proves that it was filed under that key. It has to
    // go back under the same key, or the next drawBorder() would not find it.
    auto back = GamePool::getInstance().getBorder(square.getPoolId(), Figure::COLOR);
    ASSERT_EQ(back.get(), band);
    GamePool::getInstance().putBorder(std::move(back), square.getPoolId(), Figure::COLOR);
    square.drawBorder();
    EXPECT_EQ(square.getChildAt(1), band) << "the filed band is used again";
    // The pulse left the band faded and enlarged, so reuse has to reset both values before it is
    // shown again.
    EXPECT_DOUBLE_EQ(band->alpha(), 1);
    EXPECT_DOUBLE_EQ(band->scaleX(), 1);
    square.destroy();
    // The count covers the whole shared pool, so a test that leaves borders of another figure
    // behind would make this fail.
    EXPECT_EQ(GamePool::getInstance().borderKeyCount(), 0u);
}

TEST(FigureBack, IsAFaintDiscOfRadius361) {
    FigureBack back;
    EXPECT_EQ(back.fillCount(), 1);
    // Twice the radius of 361. The tolerance of 1 leaves room for a circle drawn as a polygon with
    // many sides.
    EXPECT_NEAR(back.getBounds(&back).width, 722, 1);
}

} // namespace
