// What the focus ring costs a frame while it shows: each frame it walks the stage for the buttons a tap
// would reach and follows its own. Measured on a stage of N buttons (a drawer's rows are about 10, the
// level drawer's item page about 30) among 400 plain pictures, nested as the game's screens are.
#include "platform/display/Event.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusRing.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct FocusScene {
    pf::Stage stage{768, 1024};
    pf::TouchProcessor touches{stage};
    std::vector<std::unique_ptr<pf::Sprite>> layers;
    std::vector<std::unique_ptr<pf::Quad>> pictures;
    std::vector<std::unique_ptr<pf::Button>> buttons;
    pf::FocusRing ring{stage, touches, [] { return pf::Rectangle{0, 0, 768, 1024}; }, [] { return true; }};

    explicit FocusScene(int buttonCount) {
        for (int i = 0; i < 4; ++i) {
            layers.push_back(std::make_unique<pf::Sprite>());
            (i == 0 ? static_cast<pf::Sprite&>(stage) : *layers[i - 1]).addChild(layers.back().get());
        }
        for (int i = 0; i < 400; ++i) {
            pictures.push_back(std::make_unique<pf::Quad>(20, 20));
            pictures.back()->setPosition(i % 20 * 38, i / 20 * 50);
            pictures.back()->setTouchable(false);
            layers[i % 4]->addChild(pictures.back().get());
        }
        for (int i = 0; i < buttonCount; ++i) {
            pictures.push_back(std::make_unique<pf::Quad>(170, 40));
            buttons.push_back(std::make_unique<pf::Button>());
            buttons.back()->setUpSkin(pictures.back().get());
            buttons.back()->setPosition(i % 4 * 190, i / 4 * 1000.0 / ((buttonCount + 3) / 4));
            layers[3]->addChild(buttons.back().get());
        }
        ring.move(pf::FocusNavigation::Direction::Down);
    }
};

void BM_FocusRingFollowsAFrame(benchmark::State& state) {
    FocusScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.stage.dispatchEventWith(pf::Event::ENTER_FRAME);
}
BENCHMARK(BM_FocusRingFollowsAFrame)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_FocusRingMovesByAKey(benchmark::State& state) {
    FocusScene scene(static_cast<int>(state.range(0)));
    bool down = true;
    for (auto _ : state) {
        // Down then Up, so the ring keeps moving between two rows.
        scene.ring.move(down ? pf::FocusNavigation::Direction::Down : pf::FocusNavigation::Direction::Up);
        down = !down;
    }
}
BENCHMARK(BM_FocusRingMovesByAKey)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
