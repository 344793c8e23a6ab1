#include "platform/ui/Label.h"
#include "platform/display/FontEngine.h"

#include <gtest/gtest.h>

namespace {

// Every character is half the font size wide and a line is the font size high.
class BlockFont : public pf::FontEngine {
  public:
    bool hasFont(const std::string&) const override { return true; }
    double lineHeight(const std::string&, double size) override { return size; }
    double measure(const std::string&, double size, const std::string& utf8) override {
        return size * 0.5 * static_cast<double>(utf8.size());
    }
    Letters letters(const std::string&, double size) override { return {size * 0.7, size * 0.1}; }
    std::unique_ptr<pf::TextureSource> rasterize(const std::string&, double, const std::string&,
                                                 double) override {
        return std::make_unique<pf::TextureSource>(1, 1, 1, std::vector<std::uint8_t>(4, 255));
    }
};

class LabelTest : public ::testing::Test {
  protected:
    void SetUp() override { pf::FontEngine::setCurrent(&font); }
    void TearDown() override { pf::FontEngine::setCurrent(nullptr); }
    BlockFont font;
};

TEST_F(LabelTest, shrinksItsFontUntilTheTextFitsTheBox) {
    pf::TextFormat f;
    f.size = 40;
    // Ten characters at 40 are 200 wide; the box is 100: 20 is the largest size that fits.
    pf::Label label(100, 60, "abcdefghij", f);
    EXPECT_DOUBLE_EQ(label.drawnFontSize(), 20);
    EXPECT_LE(label.textBounds().width, 100);
    // A text that fits keeps its size.
    label.setText("abc");
    EXPECT_DOUBLE_EQ(label.drawnFontSize(), 40);
}

TEST_F(LabelTest, takesNoTouchesUnlessAsked) {
    pf::Label label(100, 60, "abc");
    EXPECT_EQ(label.hitTest({10, 10}), nullptr);
    label.setTouchable(true);
    EXPECT_EQ(label.hitTest({10, 10}), &label);
}

} // namespace
