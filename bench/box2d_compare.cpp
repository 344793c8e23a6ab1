// The same scene twice: balls bouncing inside a turning outline, once with the game's own geometry and once
// with Box2D (the outline a kinematic chain loop, the balls circles with restitution 1, no gravity, no
// friction). Both advance one frame at 60 per second; the figure turns by the same angle each frame.
#include "app/Constants.h"
#include "spikes/GamePool.h"
#include "spikes/Utils.h"
#include "spikes/mode/Ball.h"
#include "spikes/mode/GeomUtils.h"
#include "spikes/mode/classic/CustomForm.h"
#include "spikes/mode/classic/Polygon.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double TURN_PER_FRAME = 0.02;
constexpr float POINTS_PER_METRE = 100;
constexpr int VELOCITY_ITERATIONS = 8;
constexpr int POSITION_ITERATIONS = 3;

std::unique_ptr<Figure> makeFigure(int index) {
    if (index == 0) return std::make_unique<Polygon>(4);
    if (index == 1) return std::make_unique<Polygon>(8);
    return std::make_unique<CustomForm>(CustomForm::CROSS3);
}

const char* figureName(int index) {
    return index == 0 ? "square" : index == 1 ? "octagon" : "CROSS3";
}

void BM_OurFrame(benchmark::State& state) {
    Constants::setFrameRate(60);
    Utils::seed(5);
    auto figure = makeFigure(static_cast<int>(state.range(0)));
    const int count = static_cast<int>(state.range(1));
    std::vector<Ball*> balls;
    for (int i = 0; i < count; ++i) {
        Ball* b = GamePool::getInstance().getBall(0);
        b->prepareBall(nullptr, b);
        b->setSizeMod(1, true);
        balls.push_back(b);
    }
    for (auto _ : state) {
        figure->rotate(figure->getRotation() + TURN_PER_FRAME);
        for (Ball* b : balls) {
            b->changePos();
            if (figure->isWallHit(*b)) b->hitWall(*figure);
            b->recoverInside(*figure);
        }
        benchmark::ClobberMemory();
    }
    for (Ball* b : balls)
        GamePool::getInstance().putBall(b);
    state.SetLabel(figureName(static_cast<int>(state.range(0))));
}

void BM_Box2dFrame(benchmark::State& state) {
    Constants::setFrameRate(60);
    Utils::seed(5);
    auto figure = makeFigure(static_cast<int>(state.range(0)));
    const int count = static_cast<int>(state.range(1));

    b2World world(b2Vec2(0, 0));
    b2BodyDef outlineDef;
    outlineDef.type = b2_kinematicBody;
    b2Body* outline = world.CreateBody(&outlineDef);
    // Box2D collides a loop on its right-hand side walking along it; our outlines run clockwise on a y-down
    // screen, so walking them backwards puts the inside on that side.
    std::vector<b2Vec2> loop;
    const auto& v = figure->getVerticies();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        loop.emplace_back(static_cast<float>(it->x) / POINTS_PER_METRE,
                          static_cast<float>(it->y) / POINTS_PER_METRE);
    b2ChainShape chain;
    chain.CreateLoop(loop.data(), static_cast<int32>(loop.size()));
    b2FixtureDef chainFixture;
    chainFixture.shape = &chain;
    chainFixture.friction = 0;
    chainFixture.restitution = 1;
    outline->CreateFixture(&chainFixture);
    outline->SetAngularVelocity(static_cast<float>(TURN_PER_FRAME * 60));

    std::vector<b2Body*> bodies;
    for (int i = 0; i < count; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.bullet = true;
        def.position.Set(0, 0);
        const double a = 2 * 3.141592653589793 * Utils::random();
        def.linearVelocity.Set(static_cast<float>(3.9 * std::cos(a)), static_cast<float>(3.9 * std::sin(a)));
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.43f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1;
        fixture.friction = 0;
        fixture.restitution = 1;
        // Balls pass through one another, as in the game.
        fixture.filter.groupIndex = -1;
        body->CreateFixture(&fixture);
        bodies.push_back(body);
    }
    for (auto _ : state) {
        world.Step(1.0f / 60, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
        benchmark::ClobberMemory();
    }
    // The comparison only counts if Box2D kept the balls inside too.
    int outside = 0;
    for (b2Body* body : bodies) {
        const b2Vec2 p = outline->GetLocalPoint(body->GetPosition());
        if (GeomUtils::isInPolygon(p.x * POINTS_PER_METRE, p.y * POINTS_PER_METRE, v, 0) == false) ++outside;
    }
    if (outside > 0) state.SkipWithError("Box2D let a ball out of the outline");
    state.SetLabel(figureName(static_cast<int>(state.range(0))));
}

} // namespace

BENCHMARK(BM_OurFrame)->ArgsProduct({{0, 1, 2}, {1, 7}});
BENCHMARK(BM_Box2dFrame)->ArgsProduct({{0, 1, 2}, {1, 7}});

BENCHMARK_MAIN();
