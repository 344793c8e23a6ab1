/*
 * Keeps the outline as unturned vertices and turns it through turningLayer_, which carries the
 * fill and the spike lines. init() has to run before the outline is drawn or tested, since it
 * fills the vertices and finds their winding. Collision tests work on turnedVertices(), a copy
 * cached for the layer's current angle, and a hit leaves its contact, length and normal in the
 * lastColl fields. Drawing uses the unturned vertices instead: prepareMask rebuilds outline_ with
 * the spikes in it and refills fill_. Border bands are taken from the pool by figure id and colour
 * and go back when their fade ends.
 */
#include "spikes/mode/Figure.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "spikes/GamePool.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/GeomUtils.h"
#include "spikes/mode/Spike.h"
#include "spikes/mode/SpikeHandler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double HIDE_STEP = std::numbers::pi / 28; // a quarter turn in seven frames
constexpr double MIN_HIDE_FRAMES = 7;
constexpr double COLORED_BORDER_ALPHA = 0.25;

// Per thread, as the pool the ids key into is: a thread playing rounds of its own counts its own figures.
thread_local unsigned s_nextPoolId = 0;

} // namespace

Figure::Figure() : poolId_("figure" + std::to_string(s_nextPoolId++)) {
    addChild(&turningLayer_);
    turningLayer_.addChild(&fill_);
}

Figure::~Figure() = default;

// The order matters: every later step reads the vertices that prepareVerticies supplies, and
// reserveMask leaves its large circle in the fill, which drawPlainOutline then replaces with the
// real outline.
void Figure::init() {
    prepareVerticies();
    reserveMask();
    drawPlainOutline();
    directions_.clear();
    for (unsigned i = 0; i < vertices_.size(); ++i)
        directions_.push_back(i);
    turned_.reserve(vertices_.size());
    // The sum is twice the signed area. For the square (0,0), (1,0), (1,1), (0,1) it is 2, so
    // winding_ is 1: clockwise on a screen whose y points down.
    double area = 0;
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const pf::Point& a = vertices_[i];
        const pf::Point& b = vertices_[(i + 1) % vertices_.size()];
        area += a.x * b.y - a.y * b.x;
    }
    winding_ = area < 0 ? -1 : 1;
}

// For the side (0,0) to (1,0) of a clockwise outline this gives (0,-1), which is up and out. A
// side of no length gives the zero vector, so callers must not count on a unit length there.
pf::Point Figure::outwardNormal(const pf::Point& a, const pf::Point& b) const {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0) return {0, 0};
    // With y pointing down, a clockwise outline has its outside to the left of each side's direction.
    return {winding_ * dy / len, -winding_ * dx / len};
}

void Figure::reserveMask() {
    // The mask holds every vertex plus three points per spike. Drawing one outline of the largest size once
    // leaves the fill and its triangulation with room for it, so redrawing during play never allocates.
    const std::size_t capacity = vertices_.size() + 3 * MAX_MASK_SPIKES;
    outline_.clear();
    outline_.reserve(capacity);
    for (std::size_t i = 0; i < capacity; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(capacity);
        outline_.push_back({CIRCLE_R * std::cos(a), CIRCLE_R * std::sin(a)});
    }
    fill_.clear();
    fill_.fillPolygon(outline_, COLOR);
}

void Figure::computeSegments() {
    segments_.clear();
    const std::size_t n = vertices_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const pf::Point& a = vertices_[i];
        // The index wraps, so the last entry is the closing side from the last vertex back to
        // vertex 0.
        const pf::Point& b = vertices_[(i + 1) % n];
        segments_.push_back(GeomUtils::getDistance(a.x, a.y, b.x, b.y));
    }
}

// Halves go towards the larger value: with step 20, 50 becomes 60 and -50 becomes -40. The step
// must not be zero.
double Figure::roundToStep(double angle, double step) {
    return std::floor(angle / step + 0.5) * step;
}

void Figure::drawPlainOutline() {
    outline_.clear();
    const std::size_t n = vertices_.size();
    // A shifted figure lists the same polygon from vertex 1, so four vertices go in as 1, 2, 3, 0;
    // prepareMask uses the same order.
    for (std::size_t k = 0; k < n; ++k)
        outline_.push_back(vertices_[shifted_ ? (k + 1) % n : k]);
    fill_.clear();
    fill_.fillPolygon(outline_, COLOR);
}

void Figure::rotate(double angle) {
    turningLayer_.setRotation(angle);
}

// The result refers to the shared cache, so its contents change at the first call after the layer
// has turned. Tests made at one angle share a single turning of the vertices.
const std::vector<pf::Point>& Figure::turnedVertices() const {
    const double phi = turningLayer_.rotation();
    if (turnedValid_ && phi == turnedAngle_ && turned_.size() == vertices_.size()) return turned_;
    turned_.clear();
    const double cs = std::cos(phi), sn = std::sin(phi);
    for (const pf::Point& v : vertices_)
        turned_.push_back({v.x * cs - v.y * sn, v.x * sn + v.y * cs});
    turnedAngle_ = phi;
    turnedValid_ = true;
    return turned_;
}

// This is more than a query: a hit also overwrites the lastColl fields, as getDirection does.
bool Figure::isWallHit(const Ball& ball) {
    return getDirection(ball) != DIR_NONE;
}

unsigned Figure::getDirection(const Ball& ball) {
    return getDirectionAt(ball.x(), ball.y(), ball.getRadius());
}

// Walks the sides in outline order and stops at the second one touched, because two touched sides
// may mean a corner. The first one is returned even when the contact is moved to a corner vertex.
// On a miss the lastColl fields keep the values of the previous hit.
unsigned Figure::getDirectionAt(double x, double y, double r) {
    const std::vector<pf::Point>& t = turnedVertices();
    const unsigned n = static_cast<unsigned>(t.size());
    unsigned first = DIR_NONE, second = DIR_NONE, corner = 0;
    pf::Point contact, other;
    double length = 0;
    for (unsigned i = 0; i < n && second == DIR_NONE; ++i) {
        const pf::Point& a = t[i];
        const pf::Point& b = t[(i + 1) % n];
        if (first == DIR_NONE) {
            // The vertices are already turned, so the test runs with no further rotation.
            const double d = GeomUtils::getLineCircleCollisionPoint(a.x, a.y, b.x, b.y, x, y, r, 0, contact);
            if (d < 0) continue;
            first = i;
            length = d;
            // The end of the side nearer to the contact is the provisional corner; it stands
            // unless the second side turns out to be a neighbour.
            const double da = GeomUtils::getDistance(a.x, a.y, contact.x, contact.y);
            const double db = GeomUtils::getDistance(b.x, b.y, contact.x, contact.y);
            corner = da < db ? i : (i + 1) % n;
        } else if (GeomUtils::getLineCircleCollisionPoint(a.x, a.y, b.x, b.y, x, y, r, 0, other) >= 0) {
            second = i;
            // Neighbouring sides share the start vertex of the later one, except that side 0 and
            // the last side share vertex 0.
            if (second == first + 1)
                corner = second;
            else if (first == 0 && second == n - 1)
                corner = 0;
        }
    }
    if (first == DIR_NONE) return DIR_NONE;
    pf::Point normal = outwardNormal(t[first], t[(first + 1) % n]);
    if (second != DIR_NONE) {
        unsigned s0 = first, s1 = second;
        // The last side and side 0 meet at vertex 0: take them in outline order.
        if (s0 == 0 && s1 == n - 1) std::swap(s0, s1);
        // The unturned vertices serve here, since turning all three together leaves the angle
        // between them as it was.
        const pf::Point& a = vertices_[s0];
        const pf::Point& b = vertices_[(s0 + 1) % n];
        const pf::Point& c = vertices_[(s1 + 1) % n];
        // C strictly outside the line of side s0: the outline turns inwards here, a concave corner, and the
        // ball is pushed off the corner vertex instead of either side.
        if (GeomUtils::getAngleBwLines(a.x, a.y, b.x, b.y, a.x, a.y, c.x, c.y) > 0) {
            contact = t[corner];
            const double d = GeomUtils::getDistance(x, y, contact.x, contact.y);
            // With the ball at (0,0), r = 43 and the corner at (30,40), d is 50: the length is
            // held to 43 and the normal is (0.6,0.8), pointing from the ball to the corner. With d
            // = 0 there is no direction to take, so the first side's normal stays.
            length = std::min(r, d);
            if (d > 0) normal = {(contact.x - x) / d, (contact.y - y) / d};
        }
    }
    lastCollPoint_ = contact;
    lastCollLength_ = length;
    lastCollNormal_ = normal;
    return first;
}

bool Figure::isPointOut(double x, double y) const {
    return !GeomUtils::isInPolygon(x, y, turnedVertices(), 0);
}

namespace {

// The point of the segment ab nearest to p.
pf::Point nearestOnSegment(const pf::Point& a, const pf::Point& b, double x, double y) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // The clamp keeps the point between the ends: for a = (0,0), b = (10,0) and p = (14,3), u is
    // 1.4 before the clamp and 1 after it, which gives b. A side of no length gives a.
    const double u = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    return {a.x + u * dx, a.y + u * dy};
}

} // namespace

double Figure::getDistanceToSide(unsigned side, double x, double y) const {
    const std::vector<pf::Point>& t = turnedVertices();
    // An unknown side gives 0, the same value as a point lying on the side, so the caller must
    // pass a valid number.
    if (side >= t.size()) return 0;
    const pf::Point q = nearestOnSegment(t[side], t[(side + 1) % t.size()], x, y);
    return std::hypot(x - q.x, y - q.y);
}

unsigned Figure::getNearestSide(double x, double y, pf::Point& nearest) const {
    const std::vector<pf::Point>& t = turnedVertices();
    unsigned best = DIR_NONE;
    double best2 = 0;
    for (unsigned i = 0; i < t.size(); ++i) {
        const pf::Point q = nearestOnSegment(t[i], t[(i + 1) % t.size()], x, y);
        const double d2 = (x - q.x) * (x - q.x) + (y - q.y) * (y - q.y);
        // Squared distances are enough for comparing. The strict test lets the lower side number
        // win a tie, as happens when the nearest point is a shared vertex. With no vertices the
        // result is DIR_NONE and `nearest` is left untouched.
        if (best == DIR_NONE || d2 < best2) {
            best = i;
            best2 = d2;
            nearest = q;
        }
    }
    return best;
}

pf::Point Figure::getSideNormal(unsigned side) const {
    const std::vector<pf::Point>& t = turnedVertices();
    if (side >= t.size()) return {0, 0};
    return outwardNormal(t[side], t[(side + 1) % t.size()]);
}

// Each side adds its start vertex and then, for each of its spikes, base, tip and base again. The
// spikes must come in order along the side, or the outline would cross itself.
void Figure::prepareMask(double percent, SpikeHandler& spikeHandler) {
    outline_.clear();
    const std::size_t n = vertices_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned i = static_cast<unsigned>(shifted_ ? (k + 1) % n : k);
        outline_.push_back(vertices_[i]);
        for (Spike* spike : spikeHandler.getSortedSpikes(i)) {
            // At percent 0.25 a spike 40 high has its tip at 10 while it grows and at 30 while it
            // hides.
            const double grow = spike->height * percent;
            const double shrink = spike->height * (1 - percent);
            const double tip = spike->isHiding() ? shrink : grow;
            pf::Point p;
            outline_.push_back(spikeHandler.getSpikePoint(turningLayer_, *spike, i, spike->x, 0, p));
            outline_.push_back(
                spikeHandler.getSpikePoint(turningLayer_, *spike, i, spike->x + spike->width / 2.0, tip, p));
            outline_.push_back(
                spikeHandler.getSpikePoint(turningLayer_, *spike, i, spike->x + spike->width, 0, p));
            spike->curHeight = grow;
        }
    }
    fill_.clear();
    fill_.fillPolygon(outline_, COLOR);
}

std::unique_ptr<pf::Shape> Figure::buildBorder(pf::Rgb color) const {
    auto band = std::make_unique<pf::Shape>();
    const std::size_t n = vertices_.size();
    std::vector<pf::Point> outer(n);
    for (std::size_t i = 0; i < n; ++i) {
        const pf::Point& v = vertices_[i];
        // With the centre at (0,0), a vertex at (30,40) has d = 50 and its outer point at (48,64),
        // 80 from the centre. No vertex may lie on the centre itself, since d is a divisor.
        const double d = GeomUtils::getDistance(borderCenter_.x, borderCenter_.y, v.x, v.y);
        // 30 beyond the vertex on the line from the centre through it.
        outer[i] = {v.x - BORDER_SIZE * (borderCenter_.x - v.x) / d,
                    v.y - BORDER_SIZE * (borderCenter_.y - v.y) / d};
    }
    const double alpha = color == COLOR ? 1 : COLORED_BORDER_ALPHA;
    std::vector<pf::Point> quad(4);
    // One quad per side; neighbouring quads share a vertex and its outer point, so the band closes
    // without gaps.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        quad[0] = vertices_[i];
        quad[1] = outer[i];
        quad[2] = outer[j];
        quad[3] = vertices_[j];
        band->fillPolygon(quad, color, alpha);
    }
    return band;
}

void Figure::drawBorder(pf::Rgb color) {
    std::unique_ptr<pf::Shape> band = GamePool::getInstance().getBorder(poolId_, color);
    if (!band) band = buildBorder(color);
    pf::Shape* raw = band.get();
    // A band from the pool still has the alpha and scale its last fade ended with, so both are set
    // back before it is shown.
    raw->setAlpha(1);
    raw->setScale(1);
    // The band is a child of the figure and not of turningLayer_, so it takes the angle once and
    // does not follow later turns.
    raw->setRotation(getRotation());
    addChild(raw);
    // Ownership moves into activeBorders_, but the shape itself stays where it is, so `raw`
    // remains good for the tween.
    activeBorders_.push_back(std::move(band));
    pf::Tweens::main()
        .tween(raw, BORDER_TIME, pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::Alpha, 0)
        .animate(pf::Tween::Prop::Scale, BORDER_SCALE)
        .onComplete([this, raw, color] { finishBorder(raw, color); });
}

void Figure::finishBorder(pf::Shape* band, pf::Rgb color) {
    auto it = std::find_if(activeBorders_.begin(), activeBorders_.end(),
                           [band](const std::unique_ptr<pf::Shape>& b) { return b.get() == band; });
    // A band no longer in the list has nothing to hand back; until it is found, it is only
    // compared by address.
    if (it == activeBorders_.end()) return;
    // Ownership is taken out before the erase, which would otherwise delete the band.
    std::unique_ptr<pf::Shape> owned = std::move(*it);
    activeBorders_.erase(it);
    GamePool::getInstance().putBorder(std::move(owned), poolId_, color);
}

// A difference of pi/3 is 9.33 steps and gives 10 frames; differences below pi/4 get the minimum
// of 7.
unsigned Figure::getHideFrames() const {
    const double delta = std::fabs(getRotation() - getGameOverRotation());
    return static_cast<unsigned>(std::ceil(std::max(delta / HIDE_STEP, MIN_HIDE_FRAMES)));
}

void Figure::hide() {
    const double target = getGameOverRotation();
    const unsigned frames = getHideFrames();
    // A turn still running is removed first, so that two tweens do not drive the same rotation.
    pf::Tweens::main().removeTweens(&turningLayer_);
    pf::Tweens::main()
        .tween(&turningLayer_, Constants::getFrameTime(frames), pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::Rotation, target);
}

void Figure::stopTurn() {
    pf::Tweens::main().removeTweens(&turningLayer_);
}

void Figure::addSpikeLines(const std::vector<pf::Sprite*>& lines) {
    // The lines join the layer after the fill, so they turn with the outline and are drawn over
    // it.
    for (pf::Sprite* line : lines)
        turningLayer_.addChild(line);
}

void Figure::destroy() {
    pf::Tweens::main().removeTweens(&turningLayer_);
    fill_.clear();
    // Bands still fading are destroyed here instead of going back to the pool.
    activeBorders_.clear();
    GamePool::getInstance().disposeBorders();
}
