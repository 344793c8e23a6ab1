/*
 * Checks which font face createTextFormat picks for the current language, and that size, colour
 * and defaults reach the returned format. The language is the static override in TextTables, so it
 * is set before each call and cleared afterwards.
 */
#include "spikes/TextUtils.h"

#include "spikes/TextTables.h"

#include <gtest/gtest.h>

namespace {

struct FontCase {
    const char* language;
    const char* font;
    const char* expected;
};

class TextUtilsFonts : public testing::TestWithParam<FontCase> {
  protected:
    void TearDown() override { TextTables::setLanguageOverride(""); }
};

TEST_P(TextUtilsFonts, adaptTheLightAndBoldFacesToTheLanguage) {
    const FontCase& c = GetParam();
    TextTables::setLanguageOverride(c.language);
    EXPECT_EQ(TextUtils::createTextFormat(c.font, 48, 0xE7E6DA).font, c.expected);
    // With the fourth argument false the requested face is kept in every language.
    EXPECT_EQ(TextUtils::createTextFormat(c.font, 48, 0xE7E6DA, false).font, c.font);
}

// Only notoel and notob are swapped, and only for zh-CN, zh-TW and ko. Other faces, such as
// audiowide under ko, and other languages pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    ByLanguage, TextUtilsFonts,
    testing::Values(FontCase{"zh-CN", "notoel", "notolsc"}, FontCase{"zh-CN", "notob", "notobsc"},
                    FontCase{"zh-TW", "notoel", "notoltc"}, FontCase{"zh-TW", "notob", "notobtc"},
                    FontCase{"ko", "notoel", "notolkr"}, FontCase{"ko", "notob", "notobkr"},
                    FontCase{"ko", "audiowide", "audiowide"}, FontCase{"zh-CN", "Verdana", "Verdana"},
                    FontCase{"ru", "notoel", "notoel"}, FontCase{"ja", "notob", "notob"},
                    FontCase{"vi", "notoel", "notoel"}, FontCase{"en", "notob", "notob"}));

TEST(TextUtils, formatCarriesSizeAndColour) {
    TextTables::setLanguageOverride("en");
    pf::TextFormat format = TextUtils::createTextFormat("notob", 50, 0x123456);
    EXPECT_EQ(format.size, 50);
    EXPECT_EQ(format.color, 0x123456u);

    pf::TextFormat defaults = TextUtils::createTextFormat();
    EXPECT_EQ(defaults.font, "Verdana");
    EXPECT_EQ(defaults.size, 12);
    EXPECT_EQ(defaults.color, 0u);
    TextTables::setLanguageOverride("");
}

} // namespace
