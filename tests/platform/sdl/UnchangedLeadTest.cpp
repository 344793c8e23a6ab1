#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "support/SoftwareCanvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int SIZE = 120;

std::vector<std::uint8_t> gradient() {
    std::vector<std::uint8_t> px(static_cast<size_t>(SIZE) * SIZE * 4);
    for (int i = 0; i < SIZE * SIZE; ++i) {
        px[static_cast<size_t>(i) * 4] = static_cast<std::uint8_t>(i % SIZE * 2);
        px[static_cast<size_t>(i) * 4 + 1] = static_cast<std::uint8_t>(i / SIZE * 2);
        px[static_cast<size_t>(i) * 4 + 2] = 90;
        px[static_cast<size_t>(i) * 4 + 3] = 255;
    }
    return px;
}

// A picture, a faint disc over it and a small square, placed for one frame.
struct Scene {
    pf::TextureSource picture{SIZE, SIZE, 1, gradient()};
    pf::Stage stage{SIZE, SIZE};
    pf::Image background{pf::Texture(&picture)};
    pf::Shape disc;
    pf::Quad square{20, 20, 0x102030};
    Scene() {
        stage.addChild(&background);
        stage.addChild(&disc);
        stage.addChild(&square);
    }
    ~Scene() { stage.removeChildren(); }
    void place(int frame) {
        square.setPosition(frame * 3.0, 50);
        disc.clear();
        if (frame < 18)
            disc.fillCircle(60.3, 58.6, 40, 0xFFFFFF, 0.1);
        else
            disc.fillCircle(60.3, 58.6, 40, 0xFF8000, 0.3);
    }
};

// Frame after frame the picture and the disc stay put while the square moves and, later, the disc changes
// colour. Every frame must show exactly what a renderer with no past draws for the same scene.
TEST(UnchangedLead, FramesStartingFromKeptPixelsLookLikeFramesDrawnAfresh) {
    SoftwareCanvas steady(SIZE, SIZE);
    ASSERT_TRUE(steady.ready());
    Scene scene;
    int keptFrames = 0;
    for (int frame = 0; frame < 30; ++frame) {
        std::vector<std::uint32_t> expected;
        {
            SoftwareCanvas fresh(SIZE, SIZE);
            Scene same;
            same.place(frame);
            ASSERT_TRUE(fresh.draw(same.stage, 0x000000));
            expected = fresh.readPixels();
        }
        // The first canvas draws again: textures belong to the canvas drawing last.
        pf::TextureSource::setBackend(&steady.renderer());
        scene.place(frame);
        ASSERT_TRUE(steady.draw(scene.stage, 0x000000));
        keptFrames += steady.renderer().keptLeadBatches() > 0;
        const std::vector<std::uint32_t> seen = steady.readPixels();
        int differing = 0;
        for (size_t i = 0; i < seen.size(); ++i)
            differing += seen[i] != expected[i];
        EXPECT_EQ(differing, 0) << "frame " << frame;
    }
    // The lead is kept once it has been the same for a while, and again after it changed.
    EXPECT_GT(keptFrames, 10);
}

} // namespace
