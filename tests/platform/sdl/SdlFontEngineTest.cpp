/*
 * Checks that one font engine, sharing an open face between sizes and names, measures text exactly
 * as SDL2_ttf does with a face opened for that size alone. Fonts are registered under names first,
 * then measured and rasterised by name. The registry is shared state, so it is cleared before and
 * after.
 */
#include "platform/sdl/SdlFontEngine.h"

#include "platform/assets/FontRegistry.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string LIGHT = std::string(BRIMVEX_RES_DIR) + "/fonts/NotoSans-ExtraLight.ttf";
const std::string CJK = std::string(BRIMVEX_RES_DIR) + "/fonts/NotoSansCJK-Light.ttc";

// What SDL2_ttf itself gives for a face opened at exactly that size: the figure our shared face must match.
int widthOpenedAt(const std::string& file, int face, int px, const char* text) {
    TTF_Font* f = TTF_OpenFontIndex(file.c_str(), px, face);
    // No real width is −1, so a font that fails to open cannot pass for a match.
    if (!f) return -1;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    int w = 0, h = 0;
    TTF_SizeUTF8(f, text, &w, &h);
    TTF_CloseFont(f);
    return w;
}

TEST(SdlFontEngine, OpensEachFaceOnceAndMeasuresEverySizeAsIfOpenedAtIt) {
    if (!std::filesystem::exists(LIGHT) || !std::filesystem::exists(CJK)) GTEST_SKIP() << "fonts not built";
    pf::FontRegistry::clear();
    ASSERT_TRUE(pf::FontRegistry::registerFont("notoel", LIGHT));
    ASSERT_TRUE(pf::FontRegistry::registerFont("alias", LIGHT));
    ASSERT_TRUE(pf::FontRegistry::registerFont("notolkr", CJK, 1));
    ASSERT_TRUE(pf::FontRegistry::registerFont("notolsc", CJK, 2));
    pf::SdlFontEngine engine;
    pf::FontEngine::setDensity(1);
    const char* text = "Brimvex 123";
    // Sizes go up, down and repeat, and "alias" asks the shared face for px + 1 in between, so a
    // size left over from an earlier call would show.
    for (int px : {40, 12, 300, 40, 23, 12}) {
        SCOPED_TRACE(px);
        EXPECT_DOUBLE_EQ(engine.measure("notoel", px, text), widthOpenedAt(LIGHT, 0, px, text));
        EXPECT_DOUBLE_EQ(engine.measure("alias", px + 1, text), widthOpenedAt(LIGHT, 0, px + 1, text));
        EXPECT_DOUBLE_EQ(engine.measure("notolsc", px, "你好"), widthOpenedAt(CJK, 2, px, "你好"));
        auto raster = engine.rasterize("notoel", px, text, 1);
        ASSERT_NE(raster, nullptr);
        EXPECT_EQ(raster->pixelWidth(), widthOpenedAt(LIGHT, 0, px, text));
    }
    engine.measure("notolkr", 20, "안녕");
    // Two names on one file share its face; two faces of one collection are two.
    EXPECT_EQ(engine.openFaceCount(), 3u);
    pf::FontRegistry::clear();
}

} // namespace
