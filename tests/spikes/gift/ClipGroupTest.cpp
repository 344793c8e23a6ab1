#include "spikes/gift/ClipGroup.h"

#include "platform/display/Image.h"
#include "platform/display/RenderList.h"
#include "spikes/gift/GiftScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

double areaOf(const pf::RenderList& list) {
    double area = 0;
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const pf::Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

struct Drawn {
    pf::RenderList list;
    void draw(pf::DisplayObject& object, const pf::Matrix& matrix = pf::Matrix::identity()) {
        list.clear();
        pf::RenderContext ctx(list);
        pf::RenderState state;
        state.matrix = matrix * object.transformationMatrix();
        object.render(ctx, state);
    }
};

// A picture across the bottom of the wheel's band: what is left is the band less the pointer notch.
TEST(ClipGroup, cutsAPictureToTheBandLessThePointerNotch) {
    pf::TextureSource pixels(4, 4, 1, {});
    pf::Image picture{pf::Texture(&pixels)};
    picture.setFrameSize(200, 70);
    picture.setPosition(-100, 250);
    ClipGroup group;
    group.addChild(&picture);
    group.setClipPieces(GiftScreen::getClipPieces());
    Drawn drawn;
    drawn.draw(group);
    // 200 wide down to the band's edge at 309, less the notch: 42 wide, 30 high.
    EXPECT_NEAR(areaOf(drawn.list), 200 * 59 - 42 * 30 / 2.0, 0.5);
    for (const pf::Vertex& v : drawn.list.vertices()) {
        EXPECT_LE(v.y, 309 + 1e-3);
        // The texture stays where it was on the picture: u and v follow x and y.
        EXPECT_NEAR(v.u, (v.x + 100) / 200, 1e-5);
        EXPECT_NEAR(v.v, (v.y - 250) / 70, 1e-5);
        // Nothing inside the notch.
        if (v.y > 279 + 1e-3) EXPECT_GE(std::abs(v.x), 21 * (v.y - 279) / 30 - 1e-3);
    }
    ASSERT_EQ(drawn.list.batches().size(), 1u);
    EXPECT_EQ(drawn.list.batches()[0].texture, &pixels);
}

TEST(ClipGroup, theCutFollowsTheGroupsOwnPlaceScaleAndMirroring) {
    pf::TextureSource pixels(4, 4, 1, {});
    pf::Image picture{pf::Texture(&pixels)};
    picture.setFrameSize(1000, 1000);
    picture.setPosition(-500, -500);
    ClipGroup group;
    group.addChild(&picture);
    group.setClipPieces(GiftScreen::getClipPieces());
    group.setPosition(384, 450);
    group.setScale(0.5);
    Drawn drawn;
    drawn.draw(group, pf::Matrix::scaling(2, 2));
    // The whole band, 768 by 620 less the notch, in group points, drawn at twice the size.
    const double band = 768.0 * 620 - 42 * 30 / 2.0;
    EXPECT_NEAR(areaOf(drawn.list), band * 0.5 * 0.5 * 2 * 2, 2);

    // Mirrored, the pieces wind the other way round; the cut must not turn inside out.
    group.setScaleX(-0.5);
    drawn.draw(group);
    EXPECT_NEAR(areaOf(drawn.list), band * 0.25, 1);
}

TEST(ClipGroup, withoutPiecesNothingIsCut) {
    pf::TextureSource pixels(4, 4, 1, {});
    pf::Image picture{pf::Texture(&pixels)};
    picture.setFrameSize(1000, 1000);
    ClipGroup group;
    group.addChild(&picture);
    Drawn drawn;
    drawn.draw(group);
    EXPECT_NEAR(areaOf(drawn.list), 1e6, 1e-3);
}

} // namespace
