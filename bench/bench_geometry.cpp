// Per-frame cost of one ball's geometry: the wall test, the spike test against six grown spikes, the
// point-in-outline test, and a whole frame (move, tests, bounce, recovery), on the square, the octagon and
// every custom outline.
#include "app/Constants.h"
#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/SpikeHandler.h"
#include "spikes/mode/classic/CustomForm.h"
#include "spikes/mode/classic/Polygon.h"
#include "spikes/parser/SpikeTemplate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds one Scene per figure and times geometry queries on it. The Scene constructor flies a ball
// for TRAJECTORY frames through step() and keeps its position and the figure's rotation after each
// frame. Three benchmarks replay those recordings, so a query meets the pose it was recorded in;
// the whole-frame one keeps stepping the live scene instead. The benchmark argument is the figure
// index, which makeFigure and figureName must read alike.
constexpr int POLYGON_FIGURES = 2; // 0: square, 1: octagon; then the custom outlines
constexpr int FIGURE_COUNT = POLYGON_FIGURES + static_cast<int>(CustomForm::FORM_COUNT);
constexpr int TRAJECTORY = 4096;
constexpr unsigned SPIKES = 6;

std::unique_ptr<Figure> makeFigure(int index) {
    if (index == 0) return std::make_unique<Polygon>(4);
    if (index == 1) return std::make_unique<Polygon>(8);
    return std::make_unique<CustomForm>(static_cast<unsigned>(index - POLYGON_FIGURES));
}

std::string figureName(int index) {
    if (index == 0) return "square";
    if (index == 1) return "octagon";
    // Must hold FORM_COUNT entries in the order of the CustomForm numbers: index 5 gives names[3],
    // STAR, and makeFigure(5) builds CustomForm 3.
    static const char* names[] = {"HEART",  "HEART2", "CROSS",  "STAR",     "CASUAL_CROSS",
                                  "ROMBUS", "CROSS3", "CROSS4", "TRIANGLE", "HEX"};
    return names[index - POLYGON_FIGURES];
}

// A scene: a figure turning slowly, six grown spikes on it, a ball and the places the ball flew through.
struct Scene {
    explicit Scene(int index) : figure(makeFigure(index)), spikes(*figure) {
        // Frame rate and seed live outside the scene, so they are set anew here and nothing
        // carries over from an earlier benchmark.
        Constants::setFrameRate(60);
        Utils::seed(1);
        figure->addSpikeLines(spikes.getLines());
        std::vector<SpikeTemplate> six;
        const auto& seg = figure->getSegments();
        for (unsigned k = 0; k < SPIKES; ++k) {
            // Stepping by 5 spreads the spikes and wraps round: 8 segments give sides 0, 5, 2, 7,
            // 4, 1, while 4 segments give 0, 1, 2, 3, 0, 1.
            const unsigned side = (k * 5) % static_cast<unsigned>(seg.size());
            six.emplace_back(1, side, static_cast<unsigned>(seg[side] / 3));
        }
        spikes.changeSpikesFromTemplate(&six);
        // Runs SPIKE_TIME + 1 steps before the ball's first frame, so the whole recorded flight
        // meets grown spikes.
        for (unsigned i = 0; i <= SpikeHandler::SPIKE_TIME; ++i)
            spikes.animationStep();
        ball = GamePool::getInstance().getBall(0);
        ball->prepareBall(nullptr, ball);
        ball->setSizeMod(1, true);
        for (int f = 0; f < TRAJECTORY; ++f) {
            step();
            path.push_back({ball->x(), ball->y()});
            angles.push_back(figure->getRotation());
        }
    }
    // The ball is borrowed from the shared pool. Scene can be neither copied nor moved, so it goes
    // back once.
    ~Scene() { GamePool::getInstance().putBall(ball); }

    // One frame of the round for this ball.
    bool step() {
        figure->rotate(figure->getRotation() + 0.02);
        ball->changePos();
        const unsigned r = static_cast<unsigned>(ball->getRadius());
        // Spikes are tested before the bounce and again after it; a hit in the first test skips
        // the second. A dead ball still bounces and flies on, which lets the constructor record
        // its full path.
        bool dead = spikes.isHitSpike(ball->x(), ball->y(), r, figure->getRotation());
        if (figure->isWallHit(*ball)) ball->hitWall(*figure);
        dead = dead || spikes.isHitSpike(ball->x(), ball->y(), r, figure->getRotation());
        ball->recoverInside(*figure);
        return dead;
    }

    // Declared before spikes, because members are initialised in declaration order and spikes is
    // built from *figure.
    std::unique_ptr<Figure> figure;
    SpikeHandler spikes;
    Ball* ball = nullptr;
    std::vector<pf::Point> path;
    std::vector<double> angles;
};

void BM_WallTest(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const pf::Point& p = scene.path[i];
        // The rotation is part of the measured time here and in the two benchmarks below.
        scene.figure->rotate(scene.angles[i]);
        benchmark::DoNotOptimize(scene.figure->getDirectionAt(p.x, p.y, 43));
        i = (i + 1) % scene.path.size();
    }
    state.SetLabel(figureName(static_cast<int>(state.range(0))));
}

void BM_SpikeTest(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const pf::Point& p = scene.path[i];
        scene.figure->rotate(scene.angles[i]);
        // 43 stands where step() passes the ball's own radius, so the size is the same for every
        // query.
        benchmark::DoNotOptimize(scene.spikes.isHitSpike(p.x, p.y, 43, scene.angles[i]));
        i = (i + 1) % scene.path.size();
    }
    // The spike count is read from the handler, so the label shows what was really tested.
    state.SetLabel(figureName(static_cast<int>(state.range(0))) + ", " +
                   std::to_string(scene.spikes.getSpikes().size()) + " spikes");
}

void BM_PointInPolygon(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const pf::Point& p = scene.path[i];
        scene.figure->rotate(scene.angles[i]);
        benchmark::DoNotOptimize(scene.figure->isPointOut(p.x, p.y));
        i = (i + 1) % scene.path.size();
    }
    state.SetLabel(figureName(static_cast<int>(state.range(0))));
}

void BM_WholeFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    // Carries on from where the recorded flight ended, with no reset between iterations.
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.step());
    state.SetLabel(figureName(static_cast<int>(state.range(0))));
}

} // namespace

// DenseRange includes both ends, hence the - 1.
BENCHMARK(BM_WallTest)->DenseRange(0, FIGURE_COUNT - 1);
BENCHMARK(BM_SpikeTest)->DenseRange(0, FIGURE_COUNT - 1);
BENCHMARK(BM_PointInPolygon)->DenseRange(0, FIGURE_COUNT - 1);
BENCHMARK(BM_WholeFrame)->DenseRange(0, FIGURE_COUNT - 1);

BENCHMARK_MAIN();
