/*
 * Checks how text fields measure, wrap, shrink, align and draw, using real fonts. The fixture
 * registers two fonts and installs a font engine that counts the lines it rasterizes. Most tests
 * only ask for bounds or line texts, while one draws the field to see when pixels are made. The
 * tests are skipped when the font files are absent.
 */
#include "platform/display/TextField.h"
#include "platform/assets/FontRegistry.h"
#include "platform/display/FontEngine.h"
#include "platform/display/RenderList.h"
#include "platform/sdl/SdlFontEngine.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The real text engine, counting the lines it turns into pixels.
class CountingFontEngine : public pf::SdlFontEngine {
  public:
    // Goes up by one for each call, so a line drawn from kept pixels leaves it unchanged.
    int rasterized = 0;
    std::unique_ptr<pf::TextureSource> rasterize(const std::string& font, double size,
                                                 const std::string& utf8, double density) override {
        ++rasterized;
        return pf::SdlFontEngine::rasterize(font, size, utf8, density);
    }
};

class TextFieldTest : public ::testing::Test {
  protected:
    // Both fonts must exist before anything is registered. With density 1 the engine works at a
    // fixed scale, whatever was set before.
    void SetUp() override {
        const std::string light = std::string(BRIMVEX_RES_DIR) + "/fonts/NotoSans-ExtraLight.ttf";
        const std::string cjk = std::string(BRIMVEX_RES_DIR) + "/fonts/NotoSansCJK-Light.ttc";
        if (!std::filesystem::exists(light) || !std::filesystem::exists(cjk))
            GTEST_SKIP() << "fonts not built";
        pf::FontRegistry::registerFont("notoel", light, 0);
        pf::FontRegistry::registerFont("notolsc", cjk, 2);
        pf::FontEngine::setCurrent(&engine);
        pf::FontEngine::setDensity(1);
    }
    // The engine is a member of the fixture and dies with it, so the global pointer has to be
    // cleared first.
    void TearDown() override { pf::FontEngine::setCurrent(nullptr); }
    CountingFontEngine engine;
};

// Uses a new render list and state each time, so anything reused between two draws must have been
// kept outside them.
void drawOnce(pf::TextField& field) {
    pf::RenderList list;
    pf::RenderContext ctx(list);
    pf::RenderState state;
    field.render(ctx, state);
}

TEST_F(TextFieldTest, makesTheLinesPixelsWhenFirstDrawnNotWhenMeasured) {
    pf::TextField t(150, 400, "Come back every day to spin the wheel");
    pf::TextFormat f;
    f.size = 20;
    t.setFormat(f);
    t.setWordWrap(true);
    const pf::Rectangle bounds = t.textBounds();
    EXPECT_GT(bounds.width, 0);
    EXPECT_EQ(engine.rasterized, 0) << "a text that is only measured (a closed drawer's) has no pixels yet";
    const int lines = static_cast<int>(t.lineTexts().size());
    ASSERT_GT(lines, 1);
    drawOnce(t);
    EXPECT_EQ(engine.rasterized, lines);
    drawOnce(t);
    EXPECT_EQ(engine.rasterized, lines) << "drawn again from the same pixels";
    t.setText("Spin");
    drawOnce(t);
    // The new text is a single short line, so exactly one more line is rasterized.
    EXPECT_EQ(engine.rasterized, lines + 1);
}

TEST_F(TextFieldTest, shrinksToFitItsBox) {
    pf::TextField t(200, 60, "Brimvex Brimvex Brimvex");
    pf::TextFormat f;
    f.size = 60;
    t.setFormat(f);
    const double wide = t.textBounds().width;
    EXPECT_GT(wide, 200); // too wide at full size
    t.setAutoScale(true);
    EXPECT_LT(t.drawnFontSize(), 60);
    // Half a unit of slack allows for rounding in the measured sizes.
    EXPECT_LE(t.textBounds().width, 200.5);
    EXPECT_LE(t.textBounds().height, 60.5);
    // One point larger would not fit: the largest fitting size is chosen.
    const double chosen = t.drawnFontSize();
    // This field does not scale itself, so it shows the true extent at one point above the chosen
    // size. Exceeding the box in either direction is enough.
    pf::TextField bigger(200, 60, "Brimvex Brimvex Brimvex");
    f.size = chosen + 1;
    bigger.setFormat(f);
    EXPECT_TRUE(bigger.textBounds().width > 200.5 || bigger.textBounds().height > 60.5);
}

TEST_F(TextFieldTest, wrapsAtSpacesAndBetweenHanCharacters) {
    pf::TextField t(150, 400, "Come back every day to spin the wheel and win prizes!");
    pf::TextFormat f;
    f.size = 20;
    t.setFormat(f);
    const double oneLine = t.textBounds().height;
    t.setWordWrap(true);
    const pf::Rectangle wrapped = t.textBounds();
    // More than 2.5 times the height of one line means at least three lines.
    EXPECT_GT(wrapped.height, 2.5 * oneLine);
    EXPECT_LE(wrapped.width, 150.5);

    pf::TextField han(100, 400, "每天回来转动轮盘赢取奖品每天回来转动轮盘");
    f.font = "notolsc";
    han.setFormat(f);
    han.setWordWrap(true);
    EXPECT_LE(han.textBounds().width, 100.5);
    // `oneLine` was measured in the other font, so the factor 0.9 leaves room for a different line
    // height.
    EXPECT_GT(han.textBounds().height, 2.5 * oneLine * 0.9);
}

// Closing punctuation stays with the character before it and opening punctuation with the one after it,
// whatever width the box happens to break the line at.
TEST_F(TextFieldTest, punctuationNeverBeginsOrEndsAHanLineOnTheWrongSide) {
    const std::string texts[] = {"用手指移动图形，避开尖刺", "每天回来转动轮盘。赢取奖品！再来一次？",
                                 "点击「开始」按钮，然后（慢慢地）转动"};
    const std::string closing[] = {"，", "。", "！", "？", "」", "）"};
    const std::string opening[] = {"「", "（"};
    pf::TextFormat f;
    f.size = 20;
    f.font = "notolsc";
    for (const std::string& text : texts) {
        // 21 widths from 40 to 240 move the break through each text, so that it also falls next to
        // punctuation.
        for (double width = 40; width <= 240; width += 10) {
            pf::TextField t(width, 1000, text, f);
            t.setWordWrap(true);
            const std::vector<std::string> lines = t.lineTexts();
            ASSERT_FALSE(lines.empty());
            std::string joined;
            for (const std::string& line : lines) {
                joined += line;
                // rfind with position 0 can only match at the very start, so a result of 0 means
                // the line begins with `c`.
                for (const std::string& c : closing)
                    EXPECT_NE(line.rfind(c, 0), 0u)
                        << text << " at width " << width << " starts a line with " << c;
                // The size test comes first because line.size() − o.size() would wrap round on a
                // shorter line. The last line is exempt: it ends where the text ends, not at a
                // break. Lines are told apart by address, since two may hold the same text.
                for (const std::string& o : opening)
                    EXPECT_FALSE(line.size() > o.size() - 1 &&
                                 line.compare(line.size() - o.size(), o.size(), o) == 0 &&
                                 &line != &lines.back())
                        << text << " at width " << width << " ends a line with " << o;
            }
            // Joining the lines must give back the text byte for byte, which also catches a break
            // inside a UTF-8 character that drops part of it.
            EXPECT_EQ(joined, text) << "wrapping lost or doubled characters at width " << width;
        }
    }
}

TEST_F(TextFieldTest, alignsInsideTheBox) {
    pf::TextField t(300, 100, "OK");
    pf::TextFormat f;
    f.size = 30;
    f.hAlign = pf::HAlign::Right;
    f.vAlign = pf::VAlign::Bottom;
    t.setFormat(f);
    pf::Rectangle r = t.textBounds();
    EXPECT_NEAR(r.right(), 300, 0.01);
    EXPECT_NEAR(r.bottom(), 100, 0.01);
    // The same field gets a second format, so this also shows that setFormat() replaces a layout
    // already measured.
    f.hAlign = pf::HAlign::Center;
    f.vAlign = pf::VAlign::Center;
    t.setFormat(f);
    r = t.textBounds();
    EXPECT_NEAR(r.x + r.width / 2, 150, 0.01);
    EXPECT_NEAR(r.y + r.height / 2, 50, 0.01);
}

} // namespace
