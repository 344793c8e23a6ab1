// Pictures of the figure against its geometry: a turned figure with spikes on every side, drawn by the
// software renderer while one set of spikes leaves and the next grows, next to the outline worked out here
// from the vertices and the spike rules alone. Well inside the fill every pixel has the fill's colour, well
// inside a notch or outside the background's, and right on an edge a pixel takes a value in between.
#include "FigureTestSupport.h"
#include "spikes/mode/FigureBack.h"
#include "spikes/mode/Spike.h"
#include "spikes/mode/SpikeHandler.h"
#include "spikes/parser/SpikeTemplate.h"
#include "support/OutlineReference.h"
#include "support/SoftwareCanvas.h"
#include "utils/EnterFrameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int SIZE = 940;
constexpr double SCALE = 1.25;
// Off the pixel grid, so no edge runs along pixel borders by chance.
constexpr double CENTRE_X = SIZE / 2 + 0.37, CENTRE_Y = SIZE / 2 - 0.29;
constexpr pf::Rgb BACKGROUND = 0x203050;
// "Well inside" and "right on the edge", in pixels: a straight edge passing within a quarter pixel of a
// pixel's centre covers between 15 % and 85 % of it.
constexpr double CLEAR_OF_EDGE = 1;
constexpr double ON_EDGE = 0.25;
constexpr double CLEAR_OF_CORNER = 1.5;
constexpr double THINNEST_TRIANGLE = 0.01; // pixels of height

struct PlannedSpike {
    unsigned side;
    unsigned x;
    double size;
};

// Spike widths and heights as the spike rules give them for a size factor.
int widthFor(double size) {
    return static_cast<int>(std::lround(Spike::BASE_WIDTH * size));
}
int heightFor(double size) {
    return static_cast<int>(std::lround(Spike::BASE_HEIGHT * size));
}

// Two spikes per side that fit it side by side: one early on the side, one past its middle.
std::vector<PlannedSpike> plan(const Figure& figure, double at) {
    std::vector<PlannedSpike> spikes;
    for (unsigned side = 0; side < figure.getSegments().size(); ++side) {
        const double length = figure.getSegments()[side];
        const double size = std::clamp(length / 110, 0.5, 1.0);
        spikes.push_back({side, static_cast<unsigned>(std::floor(length * at)), size});
    }
    return spikes;
}

std::vector<SpikeTemplate> templates(const std::vector<PlannedSpike>& spikes) {
    std::vector<SpikeTemplate> out;
    for (const PlannedSpike& s : spikes)
        out.emplace_back(s.size, s.side, s.x);
    return out;
}

struct Tip {
    const PlannedSpike* spike;
    double height;
};

// The notched outline in canvas pixels, from the figure's vertices: on side i, from vertex v_i, a spike at
// x is the triangle (x, 0), (x + width/2, tip), (x + width, 0) with u along the side and w into the figure.
std::vector<pf::Point> expectedOutline(const Figure& figure, std::vector<Tip> tips, double angle) {
    const auto& v = figure.getVerticies();
    const double cs = std::cos(angle), sn = std::sin(angle);
    auto toCanvas = [&](const pf::Point& p) {
        return pf::Point{CENTRE_X + SCALE * (p.x * cs - p.y * sn), CENTRE_Y + SCALE * (p.x * sn + p.y * cs)};
    };
    std::sort(tips.begin(), tips.end(), [](const Tip& l, const Tip& r) { return l.spike->x < r.spike->x; });
    std::vector<pf::Point> out;
    for (size_t i = 0; i < v.size(); ++i) {
        const pf::Point& a = v[i];
        const pf::Point& b = v[(i + 1) % v.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
        auto sidePoint = [&](double u, double w) {
            return toCanvas({a.x + u * ux - w * uy, a.y + u * uy + w * ux});
        };
        out.push_back(toCanvas(a));
        for (const Tip& t : tips) {
            if (t.spike->side != i) continue;
            const int width = widthFor(t.spike->size);
            out.push_back(sidePoint(t.spike->x, 0));
            out.push_back(sidePoint(t.spike->x + width / 2.0, t.height));
            out.push_back(sidePoint(t.spike->x + width, 0));
        }
    }
    return out;
}

struct Verdict {
    int wrongInside = 0, wrongOutside = 0;  // well inside the fill / well outside it, not in its plain colour
    int edgePixels = 0, hardEdgePixels = 0; // right on an edge, and of those the ones in a plain colour
};

Verdict judge(const std::vector<std::uint32_t>& pixels, const OutlineReference& ref, std::uint32_t fill,
              std::uint32_t background) {
    Verdict v;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const std::uint32_t px = pixels[static_cast<size_t>(y) * SIZE + x];
            const double d = ref.edgeDistance(x, y);
            if (d > CLEAR_OF_EDGE) {
                if (ref.inside(x, y))
                    v.wrongInside += px != fill;
                else
                    v.wrongOutside += px != background;
            } else if (d <= ON_EDGE && ref.cornerDistance(x, y) > CLEAR_OF_CORNER) {
                ++v.edgePixels;
                v.hardEdgePixels += px == fill || px == background;
            }
        }
    return v;
}

// How often each pixel centre is covered by the fill's own triangles, the way a GPU samples them: the fill is
// the only solid-colour outline batch of the scene, its rim the triangles fading to nothing.
std::vector<int> triangleCoverage(pf::Stage& stage) {
    pf::RenderList list;
    pf::RenderContext ctx(list);
    stage.render(ctx, pf::RenderState{});
    std::vector<int> count(static_cast<size_t>(SIZE) * SIZE, 0);
    const auto& vertices = list.vertices();
    const auto& indices = list.indices();
    for (const pf::Batch& b : list.batches()) {
        if (b.outline < 0) continue;
        for (int i = b.firstIndex; i + 2 < b.firstIndex + b.indexCount; i += 3) {
            const pf::Vertex &p = vertices[indices[i]], &q = vertices[indices[i + 1]],
                             &r = vertices[indices[i + 2]];
            if (p.a != 255 || q.a != 255 || r.a != 255) continue;
            const double area = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
            // The flat triangles that join a corner lying on a line to its neighbours have no area; in the
            // list's single precision they are slivers a millionth of a pixel thin, which a GPU hits only by
            // chance.
            const double longest =
                std::max({std::hypot(q.x - p.x, q.y - p.y), std::hypot(r.x - q.x, r.y - q.y),
                          std::hypot(p.x - r.x, p.y - r.y)});
            if (std::fabs(area) < THINNEST_TRIANGLE * longest) continue;
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p.x, q.x, r.x}))));
            const int x1 = std::min(SIZE - 1, static_cast<int>(std::ceil(std::max({p.x, q.x, r.x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p.y, q.y, r.y}))));
            const int y1 = std::min(SIZE - 1, static_cast<int>(std::ceil(std::max({p.y, q.y, r.y}))));
            auto edge = [](const pf::Vertex& a, const pf::Vertex& b, double x, double y) {
                return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            };
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const double cx = x + 0.5, cy = y + 0.5;
                    const double e0 = edge(p, q, cx, cy) / area, e1 = edge(q, r, cx, cy) / area,
                                 e2 = edge(r, p, cx, cy) / area;
                    if (e0 > 0 && e1 > 0 && e2 > 0) ++count[static_cast<size_t>(y) * SIZE + x];
                }
        }
    }
    return count;
}

// Pixels well inside that the fill's triangles miss, plus pixels well outside that they cover. (Where a flat
// triangle joins two others, single precision may let those overlap by a sliver; the fill is opaque, so a
// pixel covered twice looks the same.)
int wrongTriangleCover(const std::vector<int>& count, const OutlineReference& ref) {
    int wrong = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            if (ref.edgeDistance(x, y) > CLEAR_OF_EDGE)
                wrong += (count[static_cast<size_t>(y) * SIZE + x] > 0) != ref.inside(x, y);
    return wrong;
}

std::string shotPath(const std::string& name) {
    return testing::TempDir() + "figure-" + name + ".png";
}

class FigurePicture : public testing::TestWithParam<FigureKind> {
  protected:
    EnterFrameManager frames{nullptr};
};

TEST_P(FigurePicture, NotchesAreExactTrianglesWithSmoothEdgesAtEveryAngle) {
    SoftwareCanvas canvas(SIZE, SIZE);
    ASSERT_TRUE(canvas.ready());
    for (const double angle : {0.0, 0.3, 1.1, 2.9}) {
        std::unique_ptr<Figure> figure = makeFigure(GetParam());
        pf::Stage stage(SIZE, SIZE);
        figure->setPosition(CENTRE_X, CENTRE_Y);
        figure->setScale(SCALE);
        figure->rotate(angle);
        stage.addChild(figure.get());
        SpikeHandler handler(*figure);
        const std::vector<PlannedSpike> leaving = plan(*figure, 0.12), coming = plan(*figure, 0.55);
        const std::vector<SpikeTemplate> first = templates(leaving), second = templates(coming);
        handler.changeSpikesFromTemplate(&first);
        for (unsigned step = 0; step <= SpikeHandler::SPIKE_TIME; ++step)
            handler.animationStep();
        handler.changeSpikesFromTemplate(&second);
        for (unsigned step = 0; step <= SpikeHandler::SPIKE_TIME; ++step) {
            handler.animationStep();
            // The first step has the new tips still on the sides, the last one the old tips.
            if (step % 3 != 0) continue;
            const double percent = static_cast<double>(step) / SpikeHandler::SPIKE_TIME;
            std::vector<Tip> tips;
            for (const PlannedSpike& s : leaving)
                tips.push_back({&s, heightFor(s.size) * (1 - percent)});
            for (const PlannedSpike& s : coming)
                tips.push_back({&s, heightFor(s.size) * percent});
            const OutlineReference ref(SIZE, SIZE, expectedOutline(*figure, tips, angle));
            const std::string name =
                GetParam().name + "-" + std::to_string(angle) + "-" + std::to_string(step);
            ASSERT_TRUE(canvas.draw(stage, BACKGROUND));
            const Verdict v = judge(canvas.readPixels(), ref, Figure::COLOR, BACKGROUND);
            if (v.wrongInside || v.wrongOutside || v.hardEdgePixels)
                canvas.draw(stage, BACKGROUND, shotPath(name));
            EXPECT_EQ(v.wrongInside, 0)
                << name << ": background or blend well inside the fill, see " << shotPath(name);
            EXPECT_EQ(v.wrongOutside, 0)
                << name << ": fill well inside a notch or outside, see " << shotPath(name);
            EXPECT_GT(v.edgePixels, 500) << name;
            EXPECT_EQ(v.hardEdgePixels, 0)
                << name << ": edge pixels in a plain colour, see " << shotPath(name);
            // A renderer drawing the triangles (the GPU's) shows the same.
            EXPECT_EQ(wrongTriangleCover(triangleCoverage(stage), ref), 0)
                << name << ": the triangles differ";
        }
        handler.destroy();
        stage.removeChild(figure.get());
    }
}

std::vector<FigureKind> namedOutlines() {
    std::vector<FigureKind> kinds = {{"Square", 0, 4}, {"Octagon", 0, 8}, {"Star", 1, 4}};
    for (const FigureKind& k : builtInFigures())
        if (k.type == 2) kinds.push_back(k);
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(Outlines, FigurePicture, testing::ValuesIn(namedOutlines()),
                         [](const testing::TestParamInfo<FigureKind>& info) { return info.param.name; });

// The pale disc behind the figure, against a true circle: faint but even inside, soft at its rim.
TEST(FigureBackPicture, DiscIsEvenInsideAndSmoothAtItsRim) {
    SoftwareCanvas canvas(SIZE, SIZE);
    ASSERT_TRUE(canvas.ready());
    pf::Stage stage(SIZE, SIZE);
    FigureBack disc;
    disc.setPosition(CENTRE_X, CENTRE_Y);
    disc.setScale(SCALE);
    stage.addChild(&disc);
    ASSERT_TRUE(canvas.draw(stage, 0x000000));
    const std::vector<std::uint32_t> pixels = canvas.readPixels();
    stage.removeChild(&disc);

    std::vector<pf::Point> circle;
    const double r = FigureBack::RADIUS * SCALE;
    for (int i = 0; i < 4000; ++i) {
        const double a = 2 * std::numbers::pi * i / 4000;
        circle.push_back({CENTRE_X + r * std::cos(a), CENTRE_Y + r * std::sin(a)});
    }
    const OutlineReference ref(SIZE, SIZE, circle);
    // White at a tenth over black.
    const std::uint32_t inside = pixels[static_cast<size_t>(SIZE / 2) * SIZE + SIZE / 2];
    ASSERT_NEAR(static_cast<int>(inside & 0xFF), 26, 1);
    int wrong = 0, rim = 0, hardRim = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const std::uint32_t px = pixels[static_cast<size_t>(y) * SIZE + x];
            const double d = ref.edgeDistance(x, y);
            // The disc is drawn as a polygon of many sides, a twentieth of a pixel inside the circle at most.
            if (d > CLEAR_OF_EDGE)
                wrong += px != (ref.inside(x, y) ? inside : 0u);
            else if (d <= 0.2) {
                ++rim;
                hardRim += px == inside || px == 0u;
            }
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(rim, 800);
    EXPECT_EQ(hardRim, 0);
}

} // namespace
