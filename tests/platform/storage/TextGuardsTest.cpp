/*
 * Checks the guards that text passes on its way in and out: UTF-8 validation, JSON parsing with a
 * nesting limit, JSON dumping, and escaping of paths for display. Most checks sit on both sides of
 * a boundary, so moving a limit by one breaks a test.
 */
#include "platform/storage/JsonText.h"
#include "platform/storage/PrintablePath.h"
#include "platform/storage/Utf8Text.h"

#include <gtest/gtest.h>

using pf::JsonText;

TEST(Utf8Text, tellsWellFormedTextFromEveryKindOfBadSequence) {
    const struct {
        const char* what;
        std::string text;
        bool valid;
    } cases[] = {
        {"plain", "1.0.7", true},
        {"empty", "", true},
        {"two, three and four bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xae", true},
        {"the last code point", "\xf4\x8f\xbf\xbf", true},
        {"a byte order mark backwards",
         "\xff\xfe"
         "1.0",
         false},
        {"a lone continuation", "a\x80", false},
        {"cut short", "\xe2\x82", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three bytes", "\xe0\x80\xaf", false},
        {"a surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"a lead byte then ASCII", "\xc3(", false},
    };
    // The last code point passes and a sequence past U+10FFFF fails, which pins the upper end from
    // both sides.
    for (const auto& c : cases)
        EXPECT_EQ(pf::Utf8Text::isValid(c.text), c.valid) << c.what;
}

TEST(JsonText, refusesNestingPastItsLimitBeforeParsingAndCountsNoBracketInAString) {
    nlohmann::json value;
    std::string error;
    // The brackets balance, so the text is well-formed JSON and depth is the only ground for
    // refusing it.
    EXPECT_FALSE(JsonText::parse(std::string(100000, '[') + std::string(100000, ']'), value, error));
    EXPECT_EQ(error, "nests deeper than 64 levels");
    // Sixty-four levels are still allowed; one more pair around them makes 65 and is refused.
    const std::string deepest = std::string(64, '[') + std::string(64, ']');
    EXPECT_TRUE(JsonText::parse(deepest, value, error)) << error;
    EXPECT_FALSE(JsonText::parse("[" + deepest + "]", value, error));
    // The string holds 67 brackets before its escaped quote, more than the limit of 64, so
    // counting brackets inside strings would refuse this object of one level.
    EXPECT_TRUE(JsonText::parse(
        R"({"a": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"["})", value, error))
        << error;
    EXPECT_EQ(value["a"], std::string(67, '[') + "\"[");
}

TEST(JsonText, refusesBrokenJsonAndTextThatIsNotUtf8) {
    nlohmann::json value;
    std::string error;
    // Bad UTF-8 inside otherwise complete JSON and an empty text get the same message as an
    // unclosed brace.
    for (const std::string& bad : {std::string("{"), std::string("{\"a\": \"\xff\xfe\"}"), std::string("")}) {
        EXPECT_FALSE(JsonText::parse(bad, value, error)) << bad;
        EXPECT_EQ(error, "is not valid JSON");
    }
}

TEST(JsonText, aDumpOfTextThatIsNotUtf8ReplacesItInsteadOfThrowing) {
    const nlohmann::json value = {{"gameVersion", "\xff\xfe"
                                                  "1.0"}};
    // Each of the two bad bytes becomes its own U+FFFD, ef bf bd in UTF-8, and the valid "1.0"
    // stays. By default the library's dump throws on such text.
    EXPECT_EQ(JsonText::dump(value), "{\"gameVersion\":\"\xef\xbf\xbd\xef\xbf\xbd"
                                     "1.0\"}");
}

TEST(PrintablePath, showsControlBytesAndBackslashesEscaped) {
    EXPECT_EQ(pf::PrintablePath::of("\x1b[31mred\x1b[0m.bvr"), "\\x1b[31mred\\x1b[0m.bvr");
    // Doubling the backslash keeps a name that really contains the characters \x0a distinct from
    // one with a line break.
    EXPECT_EQ(pf::PrintablePath::of("a\nb\\c\x7f"), "a\\x0ab\\\\c\\x7f");
    // Bytes above 0x7f that form valid UTF-8 are left as they are, so accented names stay
    // readable.
    EXPECT_EQ(pf::PrintablePath::of("/tmp/r\xc3\xa9sum\xc3\xa9.bvr"), "/tmp/r\xc3\xa9sum\xc3\xa9.bvr");
}
