/*
 * Checks the key=value text format that the bundle reads, from texts given in memory rather than
 * files on disk. A table of small cases covers one parsing rule each: a text goes through
 * getBundle() and one key is looked up in the result. The separate tests cover what a single
 * lookup cannot show: the whole map, the number of entries and the warning on the error stream.
 */
#include "utils/ResourseBundle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct BundleCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    std::string file;
    std::string key;
    // nullopt means the key is not defined, while an empty string means it is defined with an
    // empty value.
    std::optional<std::string> expected;
};

// Lets GoogleTest print a failing case by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const BundleCase& c) {
    return os << c.name;
}

class ResourseBundleCases : public testing::TestWithParam<BundleCase> {};

TEST_P(ResourseBundleCases, readsTheValueStoredUnderTheKey) {
    const BundleCase& c = GetParam();
    EXPECT_EQ(ResourseBundle::getBundle(c.file).getString(c.key), c.expected);
}

// In these literals \\n is a backslash and an n in the file, and \n is a real line end. For
// "A=x\ry\r\n" the line's first carriage return is dropped and the second stays, giving "xy\r". A
// line without an equals sign is stored whole under the empty key. The mark's bytes stand in a
// literal of their own because the A after them would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    FileFormat, ResourseBundleCases,
    testing::Values(
        BundleCase{"plain", "A=b\n", "A", "b"}, BundleCase{"lastLineWithoutLineFeed", "A=b\nC=d", "C", "d"},
        BundleCase{"spacesAroundEqualsBelongToKeyAndValue", "KEY = value\n", "KEY ", " value"},
        BundleCase{"keyWithoutItsSpaceIsNotFound", "KEY = value\n", "KEY", std::nullopt},
        BundleCase{"splitsAtFirstEqualsOnly", "A=b=c\n", "A", "b=c"},
        BundleCase{"emptyValue", "A=\n", "A", ""}, BundleCase{"caseIsKept", "Key=Value\n", "Key", "Value"},
        BundleCase{"lookupIsExact", "Key=Value\n", "KEY", std::nullopt},
        BundleCase{"backslashNIsLineBreak", "A=x\\ny\n", "A", "x\ny"},
        BundleCase{"everyBackslashNIsLineBreak", "A=\\nx\\n\\n\n", "A", "\nx\n\n"},
        BundleCase{"otherBackslashesStay", "A=x\\ty\\\n", "A", "x\\ty\\"},
        BundleCase{"crLfLineEnds", "A=b\r\nC=d\r\n", "A", "b"},
        BundleCase{"crLfLastLine", "A=b\r\nC=d\r\n", "C", "d"},
        BundleCase{"onlyFirstCarriageReturnGoes", "A=x\ry\r\n", "A", "xy\r"},
        BundleCase{"secondDefinitionWins", "A=first\nA=second\n", "A", "second"},
        BundleCase{"commentLineIsSkipped", "#A=b\n", "#A", std::nullopt},
        BundleCase{"hashAfterFirstCharacterIsText", "A=#b\n", "A", "#b"},
        BundleCase{"indentedHashIsNotAComment", " #A=b\n", " #A", "b"},
        BundleCase{"blankLinesAreSkipped", "\n  \t\n\r\nA=b\n", "A", "b"},
        BundleCase{"lineWithoutEqualsDefinesOnlyTheEmptyKey", "hello\nA=b\n", "", "hello"},
        BundleCase{"lineWithoutEqualsDefinesNoOtherKey", "hello\n", "hello", std::nullopt},
        BundleCase{"valueKeepsUtf8", "A=Привет, 你好\n", "A", "Привет, 你好"},
        BundleCase{"byteOrderMarkIsNotPartOfFirstKey",
                   "\xEF\xBB\xBF"
                   "A=b\n",
                   "A", "b"},
        BundleCase{"placeholdersAreKeptAsWritten", "A=Best score: {0}\n", "A", "Best score: {0}"},
        BundleCase{"missingKey", "A=b\n", "B", std::nullopt}, BundleCase{"emptyFile", "", "A", std::nullopt}),
    [](const testing::TestParamInfo<BundleCase>& info) { return std::string(info.param.name); });

TEST(ResourseBundle, crLfFileReadsLikeLfFile) {
    const std::string lf = "# texts\nA=one\nB=two\\nlines\n\nC=\nD=a=b\n";
    std::string crlf;
    // Only real line feeds get a carriage return; the backslash and n inside B's value are two
    // ordinary characters and stay as they are.
    for (char ch : lf) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    EXPECT_EQ(ResourseBundle::getBundle(crlf).getMap(), ResourseBundle::getBundle(lf).getMap());
    // Two empty maps would be equal too, so the count proves that A, B, C and D were read; C
    // counts although its value is empty.
    EXPECT_EQ(ResourseBundle::getBundle(lf).size(), 4u);
}

TEST(ResourseBundle, aLineThatIsNotUtf8IsLeftOutWithItsFileAndLine) {
    testing::internal::CaptureStderr();
    // The literal is split before the B, which would otherwise be taken as part of the hex escape.
    const ResourseBundle bundle = ResourseBundle::getBundle("MAIN_TITLE=\xff\xfe"
                                                            "Brimvex\nPLAY=Play\n",
                                                            "strings_en.txt");
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bundle.getString("MAIN_TITLE"), std::nullopt);
    EXPECT_EQ(bundle.getString("PLAY"), "Play");
    // Compares all that was written, so the good second line must not cause a warning.
    EXPECT_EQ(warned, "warning: strings_en.txt:1: the line is not UTF-8 text; left out\n");
}

TEST(ResourseBundle, commentsAndBlankLinesDefineNothing) {
    ResourseBundle bundle = ResourseBundle::getBundle("# a comment\n\n   \n#X=1\n");
    // The count would also reveal an entry under the empty key, which a line of spaces would make
    // if it were treated as text without an equals sign.
    EXPECT_EQ(bundle.size(), 0u);
}

} // namespace
