/*
 * Places spikes along the figure's sides, grows and withdraws them over a run of timed steps, and
 * tells whether a circle touches one. A change marks the present spikes as hiding, adds the new
 * ones beside them and restarts the animation; its last step frees the hidden ones' places and
 * returns them to the pool. The per-side maps in busy_ link these stages: placing marks positions,
 * removal clears them, and the search for a random place reads them. prepare() has to register the
 * animation before anything can grow, and destroy() undoes that.
 */
#include "spikes/mode/SpikeHandler.h"

#include "spikes/Config.h"
#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/Figure.h"
#include "spikes/mode/GameClock.h"
#include "spikes/mode/GeomUtils.h"
#include "spikes/mode/Spike.h"
#include "spikes/parser/SpikeTemplate.h"
#include "utils/EnterFrameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Spikes one side can hold at once, showing and hiding: enough that the sorted list never grows in play.
constexpr std::size_t SORTED_RESERVE = 64;
constexpr double LEFT_TRIANGLE_START = 1 - Spike::HIT_SIZE;
} // namespace

// Works out each side's direction once, in the figure's unturned frame, so later steps only need
// cos_ and sin_. All per-side lists share the index of the vertex where the side starts.
SpikeHandler::SpikeHandler(Figure& figure) : figure_(figure) {
    const auto& v = figure_.getVerticies();
    const auto& seg = figure_.getSegments();
    const std::size_t n = v.size();
    std::size_t longest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const pf::Point& a = v[i];
        // The remainder joins the last vertex to the first, which closes the outline.
        const pf::Point& b = v[(i + 1) % n];
        const double theta =
            GeomUtils::getAngleBwLines(a.x, a.y, b.x, b.y, 0, 0, CENTER_LINE_X, CENTER_LINE_Y);
        cos_.push_back(std::cos(theta));
        sin_.push_back(std::sin(theta));
        auto frame = std::make_unique<pf::Sprite>();
        frame->setPosition(a.x, a.y);
        frame->setRotation(theta);
        // lines_ only borrows the sprites that frames_ owns, so both must be cleared together.
        lines_.push_back(frame.get());
        frames_.push_back(std::move(frame));
        // One flag per whole unit, both ends included: a side 120.4 long gets 122 flags, for
        // positions 0 to 121.
        const std::size_t positions = static_cast<std::size_t>(std::ceil(seg[i])) + 1;
        busy_.emplace_back(positions, false);
        longest = std::max(longest, positions);
    }
    spareActive_.assign(n, false);
    spareStart_.assign(n, 0);
    spareEnd_.assign(n, 0);
    candidates_.reserve(longest + 1);
    sorted_.reserve(SORTED_RESERVE);
    spikes_.reserve(SORTED_RESERVE);
    // The callback holds `this`, so it must leave the scheduler before the handler goes; destroy()
    // sees to that.
    animation_.set([this] { animationStep(); });
}

SpikeHandler::~SpikeHandler() {
    destroy();
}

// Resets the size and the occupancy maps, then joins the frame scheduler. registered_ is set only
// once that has happened, so destroy() knows whether there is something to remove.
void SpikeHandler::prepare() {
    sizeMod_ = DEFAULT_SIZE;
    lastHit_ = GameClock::now();
    for (auto& side : busy_)
        std::fill(side.begin(), side.end(), false);
    EnterFrameManager* frames = EnterFrameManager::current();
    if (!frames) {
        std::fprintf(stderr, "SpikeHandler: no frame scheduler, spikes will not grow\n");
        return;
    }
    frames->addFunction(SPIKE_FPS, &animation_);
    registered_ = true;
}

// Only changes the state. The spikes stay in spikes_ and keep their positions busy until the
// animation ends, so random newcomers are not set on top of spikes still withdrawing.
void SpikeHandler::hideAll() {
    for (Spike* s : spikes_)
        s->setState(Spike::STATE_HIDE);
}

void SpikeHandler::startAnimation() {
    counter_ = 0;
    enabled_ = true;
    lastHit_ = GameClock::now();
}

// Replaces the spikes with up to `count` random ones. A spike whose drawn side has no room goes
// back to the pool without a second try, so fewer may appear.
void SpikeHandler::changeSpikes(unsigned count, double ballX, double ballY, unsigned ballSize,
                                const pf::DisplayObject* parent) {
    // Changes that come too soon after the last one are ignored, except a count of 0, which clears
    // the figure whatever the time.
    if (count != 0 && GameClock::now() - lastHit_ < Config::MIN_HIT_SPIKE_TIME) return;
    enabled_ = false;
    hideAll();
    // Must precede the placing below, which reads the ranges to keep new spikes away from the
    // ball.
    computeSpareRanges(ballX, ballY, ballSize, parent);
    const unsigned sides = static_cast<unsigned>(busy_.size());
    GamePool& pool = GamePool::getInstance();
    for (unsigned k = 0; k < count && sides > 0; ++k) {
        Spike* spike = pool.getSpike();
        const unsigned side = Utils::getRandom(0, sides - 1);
        if (placeSpike(*spike, side)) {
            spike->setState(Spike::STATE_SHOW);
            spikes_.push_back(spike);
        } else {
            spike->reset();
            pool.putSpike(spike);
        }
    }
    startAnimation();
}

// Maps the turning layer's coordinates, in which vertices and sides are given, to `parent`, or to
// the figure's own parent when that is null.
pf::Matrix SpikeHandler::figureToParent(const pf::DisplayObject* parent) const {
    const pf::DisplayObject& layer = const_cast<Figure&>(figure_).getTurningLayer();
    return layer.transformationMatrixTo(parent ? parent : figure_.parent());
}

// Carries the ball back into the unturned figure, then splits its offset from each side's start
// into u along the side and w across it. A side closer than the ball's size gets a range to keep
// free: u = 100 and size 20 reserve 80 to 120. For the other sides the range is filled in but
// ignored.
void SpikeHandler::computeSpareRanges(double ballX, double ballY, unsigned ballSize,
                                      const pf::DisplayObject* parent) {
    const pf::Point p = figureToParent(parent).inverted().apply(ballX, ballY);
    const auto& v = figure_.getVerticies();
    const double s = ballSize;
    for (std::size_t i = 0; i < busy_.size(); ++i) {
        const double dx = p.x - v[i].x, dy = p.y - v[i].y;
        const double u = dx * cos_[i] + dy * sin_[i];
        const double w = -dx * sin_[i] + dy * cos_[i];
        spareActive_[i] = std::fabs(w) < s;
        spareStart_[i] = u - s;
        spareEnd_[i] = u + s;
    }
}

// Positions off the side, negative ones included, read as not busy, so callers must limit the
// range themselves.
bool SpikeHandler::isBusy(unsigned side, long position) const {
    if (side >= busy_.size() || position < 0) return false;
    const auto& map = busy_[side];
    return static_cast<std::size_t>(position) < map.size() && map[static_cast<std::size_t>(position)];
}

// Lists the whole-number starts where a spike of the current size fits on the side. The result is
// a shared buffer that the next call overwrites. With a spike width of 43 and an empty side 200
// long, positions 44 to 156 are free and the starts are 45 to 113; a spike at 113 ends at 156,
// still inside the run. A side no longer than two widths yields nothing.
const std::vector<unsigned>& SpikeHandler::findCandidates(unsigned side, bool hasSpare, double spareStart,
                                                          double spareEnd) {
    candidates_.clear();
    if (side >= busy_.size()) return candidates_;
    const double length = figure_.getSegments()[side];
    const double ws = Spike::BASE_WIDTH * sizeMod_;
    auto outsideSpare = [&](double p) { return !hasSpare || p < spareStart || p > spareEnd; };
    if (2 * ws < length && length < 3 * ws) {
        // Room for exactly one spike: only the middle will do.
        const long c = static_cast<long>(std::floor((length - ws) / 2 + 0.5));
        if (!isBusy(side, c) && outsideSpare(c)) candidates_.push_back(static_cast<unsigned>(c));
        return candidates_;
    }
    long first = -1, last = -1;
    // Closes the current run of free positions. A run shorter than a spike adds nothing, and the
    // last start leaves a full width before the run's end.
    auto endRun = [&] {
        if (first >= 0 && last - first + 1 >= ws) {
            const long lastStart = static_cast<long>(std::floor(last - ws));
            for (long c = first + 1; c <= lastStart; ++c)
                candidates_.push_back(static_cast<unsigned>(c));
        }
        // Without this a second call would add the same run again.
        first = -1;
    };
    for (long p = 0; p < length; ++p) {
        // The first two tests keep one spike width clear at each end of the side, away from the
        // corners.
        const bool free = ws < p && p < length - ws && !isBusy(side, p) && outsideSpare(p);
        if (free) {
            if (first < 0) first = p;
            last = p;
        } else {
            endRun();
        }
    }
    endRun();
    return candidates_;
}

bool SpikeHandler::placeSpike(Spike& spike, unsigned side) {
    const auto& c = findCandidates(side, spareActive_[side], spareStart_[side], spareEnd_[side]);
    // Also keeps size() − 1 below from wrapping round on an empty list.
    if (c.empty()) return false;
    const unsigned x = c[Utils::getRandom(0, static_cast<unsigned>(c.size() - 1))];
    spike.setup(x, side, sizeMod_);
    // Marked at once, so the next spike of the same change already sees this place as taken.
    markBusy(spike, true);
    return true;
}

// Marks both end positions: x = 45 with width 43 covers 45 to 88, cut off at the side's end. It
// relies on the spike's x, width and direction, so clearing has to come before reset(), whose
// DIR_NONE makes this return early.
void SpikeHandler::markBusy(const Spike& spike, bool busy) {
    if (spike.direction >= busy_.size()) return;
    auto& map = busy_[spike.direction];
    const long from = static_cast<long>(spike.x);
    const long to = from + static_cast<long>(spike.width);
    for (long p = std::max(0L, from); p <= to && static_cast<std::size_t>(p) < map.size(); ++p)
        map[static_cast<std::size_t>(p)] = busy;
}

// Returns a description of the first spike that is off the figure and puts its index in `faultAt`
// if given; an empty string means no fault, and `faultAt` is then left alone. The side is tested
// first because its length is looked up next. A start exactly at the side's end is accepted.
std::string SpikeHandler::validateTemplates(const std::vector<SpikeTemplate>& templates, const Figure& figure,
                                            std::size_t* faultAt) {
    const auto& seg = figure.getSegments();
    for (std::size_t k = 0; k < templates.size(); ++k) {
        const SpikeTemplate& t = templates[k];
        std::string fault;
        if (t.getSide() >= seg.size()) {
            fault = "spike " + std::to_string(k) + " names side " + std::to_string(t.getSide()) +
                    ", but the figure has only " + std::to_string(seg.size()) + " sides";
        } else if (t.getX() > seg[t.getSide()]) {
            char length[32];
            std::snprintf(length, sizeof length, "%.1f", seg[t.getSide()]);
            fault = "spike " + std::to_string(k) + " starts at x " + std::to_string(t.getX()) +
                    ", past the end of side " + std::to_string(t.getSide()) + " (" + length + " long)";
        }
        if (fault.empty()) continue;
        if (faultAt) *faultAt = k;
        return fault;
    }
    return {};
}

// Swaps in the scripted spikes; a null list just hides the present ones. There is no minimum time
// here, but startAnimation() restarts the one that random changes must wait for.
void SpikeHandler::changeSpikesFromTemplate(const std::vector<SpikeTemplate>* templates) {
    enabled_ = false;
    hideAll();
    if (templates) {
        GamePool& pool = GamePool::getInstance();
        const auto& seg = figure_.getSegments();
        for (const SpikeTemplate& t : *templates) {
            // The level reader refuses a configuration with such a spike; one made by hand is left out here
            // rather than read past the outline.
            if (t.getSide() >= seg.size() || t.getX() > seg[t.getSide()]) {
                std::fprintf(stderr, "SpikeHandler: scripted spike on side %u at x %u is off the figure\n",
                             t.getSide(), t.getX());
                continue;
            }
            // Both sizes are factors around 1, so their departures from 1 add up: 1.2 with a
            // sizeMod_ of 0.9 gives 1.1 before the limits apply.
            const double factor = std::clamp(t.getSize() + sizeMod_ - 1, MIN_SIZE, MAX_SIZE);
            Spike* spike = pool.getSpike();
            spike->setup(t.getX(), t.getSide(), factor);
            markBusy(*spike, true);
            spike->setState(Spike::STATE_SHOW);
            spikes_.push_back(spike);
        }
    }
    startAnimation();
}

void SpikeHandler::setSizeModFromRandomTemplate(double mod) {
    sizeMod_ = std::clamp(mod, MIN_SIZE, MAX_SIZE);
}
// Spikes already placed keep their size, since sizeMod_ is read only when one is set up or a place
// is sought.
void SpikeHandler::increaseSize() {
    sizeMod_ = std::clamp(sizeMod_ + SIZE_STEP, MIN_SIZE, MAX_SIZE);
}
void SpikeHandler::decreaseSize() {
    sizeMod_ = std::clamp(sizeMod_ - SIZE_STEP, MIN_SIZE, MAX_SIZE);
}

void SpikeHandler::animationStep() {
    if (!enabled_) return;
    // Progress goes from 0 to 1 as counter_ goes from 0 to SPIKE_TIME; the cast keeps the division
    // from dropping the fraction.
    figure_.prepareMask(static_cast<double>(counter_) / SPIKE_TIME, *this);
    if (counter_ >= SPIKE_TIME) {
        enabled_ = false;
        // Comes after the mask for full progress has been prepared, so hiding spikes are still in
        // the list for that last step.
        removeHidden();
    }
    ++counter_;
}

// Packs the remaining spikes to the front in their old order. `keep` never gets ahead of the
// element being read, so writing during the loop loses nothing.
void SpikeHandler::removeHidden() {
    GamePool& pool = GamePool::getInstance();
    auto keep = spikes_.begin();
    for (Spike* s : spikes_) {
        if (s->isHiding()) {
            // Has to come before reset(), which wipes the direction that names the side to free.
            markBusy(*s, false);
            s->reset();
            pool.putSpike(s);
        } else {
            *keep++ = s;
        }
    }
    spikes_.erase(keep, spikes_.end());
}

// Tests the circle, given in `parent` coordinates, against the three edges of each spike's reduced
// triangle. `rotation` has to be the angle the figure is turned by in `parent`: the matrix places
// the base, while the angle directs the edges.
bool SpikeHandler::isHitSpike(double x, double y, unsigned radius, double rotation,
                              const pf::DisplayObject* parent) const {
    if (spikes_.empty()) return false;
    const pf::Matrix m = figureToParent(parent);
    const auto& v = figure_.getVerticies();
    const double cr = std::cos(rotation), sr = std::sin(rotation);
    const double r = radius;
    for (const Spike* s : spikes_) {
        if (s->direction >= v.size() || s->isHiding()) continue;
        // A growing spike counts only above 0.4 of its full height: one of height 36 must pass
        // 14.4.
        if (!(s->curHeight > Spike::MIN_HIT_SIZE * s->height)) continue;
        const unsigned i = s->direction;
        const pf::Point p = m.apply(v[i].x + s->x * cos_[i], v[i].y + s->x * sin_[i]);
        // Every corner of the hit triangle lies within width + height of its base start: a circle farther
        // off than that plus its radius cannot meet an edge.
        const double reach = r + s->width + s->height;
        // Comparing squares spares a root for each spike.
        const double ox = x - p.x, oy = y - p.y;
        if (ox * ox + oy * oy > reach * reach) continue;
        // The side's direction turned on by the figure's angle: cos(θ + φ), sin(θ + φ).
        const double ca = cos_[i] * cr - sin_[i] * sr;
        const double sa = sin_[i] * cr + cos_[i] * sr;
        auto corner = [&](double u, double w) {
            return pf::Point{p.x + u * ca - w * sa, p.y + u * sa + w * ca};
        };
        // For a width of 43 and a grown height of 36 the corners are 8.6 and 34.4 along the base,
        // with the tip at 21.5 along and 28.8 in.
        const pf::Point left = corner(LEFT_TRIANGLE_START * s->width, 0);
        const pf::Point tip = corner(s->width / 2.0, Spike::HIT_SIZE * s->curHeight);
        const pf::Point right = corner(Spike::HIT_SIZE * s->width, 0);
        if (GeomUtils::isLineIntersectCircle2(left, tip, x, y, r) ||
            GeomUtils::isLineIntersectCircle2(tip, right, x, y, r) ||
            GeomUtils::isLineIntersectCircle2(right, left, x, y, r))
            return true;
    }
    return false;
}

// Gives one side's spikes by rising x, hiding ones included. The list is a shared buffer, valid
// until the next call.
const std::vector<Spike*>& SpikeHandler::getSortedSpikes(unsigned side) {
    sorted_.clear();
    for (Spike* s : spikes_) {
        if (s->direction != side) continue;
        // Insertion after every spike of equal x keeps the list order among equals.
        auto at = std::upper_bound(sorted_.begin(), sorted_.end(), s->x,
                                   [](double x, const Spike* o) { return x < o->x; });
        sorted_.insert(at, s);
    }
    return sorted_;
}

// Turns a point given as x along the side and y away from it into `form` coordinates. An unknown
// side yields a default point.
pf::Point& SpikeHandler::getSpikePoint(const pf::DisplayObject& form, const Spike&, unsigned side, double x,
                                       double y, pf::Point& out) const {
    const auto& v = figure_.getVerticies();
    if (side >= v.size()) return out = {};
    // The second test keeps frames_ from being read past its end once destroy() has emptied it.
    if (&form == &const_cast<Figure&>(figure_).getTurningLayer() || side >= frames_.size()) {
        // The side frames sit in the turning layer, so their map is known without walking the tree.
        out.x = v[side].x + x * cos_[side] - y * sin_[side];
        out.y = v[side].y + x * sin_[side] + y * cos_[side];
        return out;
    }
    return out = frames_[side]->localTo(&form, {x, y});
}

// Withdraws every spike like a change with no newcomers, but leaves lastHit_ alone, so it does not
// delay the next random change.
void SpikeHandler::stop() {
    hideAll();
    counter_ = 0;
    enabled_ = true;
}

// The destructor calls this too; after an earlier call registered_ is false and the lists are
// empty, so nothing is done twice.
void SpikeHandler::destroy() {
    if (registered_) {
        if (EnterFrameManager* frames = EnterFrameManager::current())
            frames->removeFunction(SPIKE_FPS, &animation_);
        // Runs even when there is no current scheduler, because the callback must not outlive the
        // handler.
        EnterFrameManager::forgetEverywhere(&animation_);
        registered_ = false;
    }
    enabled_ = false;
    // The sprites leave their parent before clear() deletes them, so the display tree keeps no
    // pointer to them.
    for (auto& f : frames_)
        f->removeFromParent();
    frames_.clear();
    lines_.clear();
    GamePool& pool = GamePool::getInstance();
    for (Spike* s : spikes_)
        pool.putSpike(s);
    spikes_.clear();
}
