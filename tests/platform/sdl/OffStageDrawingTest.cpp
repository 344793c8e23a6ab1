// A display object reaching past the stage's edges (to negative x, wider and higher than the stage) is
// drawn wherever it lands on the target, as a wide screen shows the parts beside the stage: nothing is
// cut at the stage's rectangle or dropped for starting left of it, on the first frame or on the frames
// after, when the renderer keeps the unchanged part of the picture.
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include "support/SoftwareCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A wide target (3:1) with a portrait stage (3:4) fitted by its height in the middle, as on a desktop.
constexpr int W = 450, H = 150;
constexpr double STAGE_W = 768, STAGE_H = 1024;

struct Reach {
    const char* name;
    double margin; // how far past every edge of the stage the shade reaches, in stage points
};

const Reach REACHES[] = {{"screenCover", 1536}, {"farBeyond", 100000}};

class OffStageDrawing : public ::testing::TestWithParam<Reach> {};

int red(std::uint32_t px) {
    return static_cast<int>((px >> 16) & 0xFF);
}

TEST_P(OffStageDrawing, aShadeStartingLeftOfTheStageDarkensTheWholeTarget) {
    SoftwareCanvas canvas(W, H);
    ASSERT_TRUE(canvas.ready());
    pf::Stage stage(W, H);
    pf::Sprite fitted;
    const double k = H / STAGE_H;
    fitted.setScale(k);
    fitted.setX((W - STAGE_W * k) / 2);
    stage.addChild(&fitted);
    const double m = GetParam().margin;
    pf::Quad shade(STAGE_W + 2 * m, STAGE_H + 2 * m, 0x000000);
    shade.setPosition(-m, -m);
    shade.setAlpha(0.5);
    fitted.addChild(&shade);
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_TRUE(canvas.draw(stage, 0xFFFFFF));
        const auto px = canvas.readPixels();
        // Beside the stage on both sides, and inside it: white under half a black shade.
        for (int x : {0, 10, W / 2, W - 11, W - 1})
            for (int y : {0, H / 2, H - 1}) {
                const int r = red(px[static_cast<std::size_t>(y) * W + x]);
                EXPECT_NEAR(r, 128, 2) << "at (" << x << ", " << y << ")";
            }
    }
    fitted.removeChildren();
    stage.removeChildren();
}

INSTANTIATE_TEST_SUITE_P(Reaches, OffStageDrawing, ::testing::ValuesIn(REACHES),
                         [](const ::testing::TestParamInfo<Reach>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
