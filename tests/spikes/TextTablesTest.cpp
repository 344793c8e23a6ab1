/*
 * Checks text lookup from the loading of the tables to the finished string: which language is
 * chosen, which table answers for it, and how placeholders and times are filled in. The tables and
 * the language override are reached through static calls and outlast a single test. Tests on the
 * fixture class therefore load fresh tables first and clear the override last, while the plain
 * loading tests do both themselves. Load problems are observed through captured stderr, and
 * languages through environment variables or the override.
 */
#include "spikes/TextTables.h"

#include "platform/services/LocaleEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

namespace {

// Small tables in place of the shipped ones: each language names itself under LANG_NAME, English holds
// a few more keys than the others.
std::map<std::string, std::string> fixtureFiles() {
    std::map<std::string, std::string> files;
    // Every asset first gets a table holding LANG_NAME alone; the English and Russian ones are
    // then replaced whole. So ONLY_ENGLISH exists in English alone, and EMPTY_VALUE is present but
    // empty in both.
    for (const TextTables::LanguageFile& file : TextTables::LANGUAGE_FILES)
        files[file.asset] = std::string("# ") + file.code + "\nLANG_NAME=" + file.code + "\n";
    files["strings_en_us"] = "LANG_NAME=en\nMAIN_TITLE=Brimvex\nMAIN_BEST_SCORE=Best score: {0}\n"
                             "ONLY_ENGLISH=english\nEMPTY_VALUE=\n";
    files["strings_ru_ru"] = "LANG_NAME=ru\nMAIN_TITLE=Бримвекс\nEMPTY_VALUE=\n";
    return files;
}

// Counts lines, not occurrences: a warning that names its file twice still counts once.
int countLines(const std::string& s, const std::string& needle) {
    int count = 0;
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t end = s.find('\n', start);
        // A last line without a newline ends at the end of the text; start then becomes size + 1
        // and the loop stops.
        if (end == std::string::npos) end = s.size();
        if (s.substr(start, end - start).find(needle) != std::string::npos) ++count;
        start = end + 1;
    }
    return count;
}

class TextTablesTest : public testing::Test {
  protected:
    // Loaded anew for each test, because other tests leave behind tables with languages missing or
    // replaced.
    void SetUp() override { TextTables::loadTexts(fixtureFiles()); }
    // An empty code removes the override, so the next test starts from the environment's language
    // again.
    void TearDown() override { TextTables::setLanguageOverride(""); }
    LocaleEnvironment env_;
};

TEST_F(TextTablesTest, everyLanguageGetsItsTable) {
    EXPECT_EQ(TextTables::getLangs().size(), 14u);
    for (const TextTables::LanguageFile& file : TextTables::LANGUAGE_FILES) {
        TextTables::setLanguageOverride(file.code);
        EXPECT_EQ(TextTables::getText("LANG_NAME"), file.code);
    }
}

TEST_F(TextTablesTest, keyIsLookedUpInUpperCase) {
    TextTables::setLanguageOverride("en");
    EXPECT_EQ(TextTables::getText("main_title"), "Brimvex");
    EXPECT_EQ(TextTables::getText("Main_Title"), "Brimvex");
}

// English stands in for a whole missing table, not for a single missing key. Russian has a table,
// so ONLY_ENGLISH comes back as its own name although English holds a text for it.
TEST_F(TextTablesTest, missingKeyShowsTheUpperCasedKeyWithoutEnglishFallback) {
    TextTables::setLanguageOverride("ru");
    EXPECT_EQ(TextTables::getText("only_english"), "ONLY_ENGLISH");
    EXPECT_EQ(TextTables::getText("no_such_key"), "NO_SUCH_KEY");
}

// A key with nothing after its equals sign counts as found. Were it taken for missing, the lookup
// would return EMPTY_VALUE instead.
TEST_F(TextTablesTest, emptyValueIsEmptyText) {
    TextTables::setLanguageOverride("ru");
    EXPECT_EQ(TextTables::getText("EMPTY_VALUE"), "");
}

// These codes have no table at all, so the English one answers, including for a key that Russian
// would show as missing.
TEST_F(TextTablesTest, languageWithoutTableReadsEnglish) {
    for (const char* code : {"ja", "it", "xu", "pl"}) {
        TextTables::setLanguageOverride(code);
        EXPECT_EQ(TextTables::getText("MAIN_TITLE"), "Brimvex") << code;
        EXPECT_EQ(TextTables::getText("ONLY_ENGLISH"), "english") << code;
    }
}

// The tables are not reloaded between the two lookups, so a language remembered from the first
// would make the second one fail.
TEST_F(TextTablesTest, languageIsAskedAnewAtEveryLookup) {
    TextTables::setLanguageOverride("ru");
    EXPECT_EQ(TextTables::getText("MAIN_TITLE"), "Бримвекс");
    TextTables::setLanguageOverride("de");
    EXPECT_EQ(TextTables::getText("LANG_NAME"), "de");
}

TEST_F(TextTablesTest, systemLanguageComesFromTheLocale) {
    env_.set("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(TextTables::getLanguage(), "ru");
    EXPECT_EQ(TextTables::getText("MAIN_TITLE"), "Бримвекс");
    // The encoding is dropped and the underscore becomes a hyphen. For Chinese the region is kept,
    // since it tells two tables apart; for ru_RU above it is cut off.
    env_.set("LC_ALL", "zh_TW.UTF-8");
    EXPECT_EQ(TextTables::getText("LANG_NAME"), "zh-TW");
}

// The language chosen from the environment the way GNU gettext chooses the language of messages.
struct GettextCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
    const char* expected;
};

// The base already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TextTablesGettext : public TextTablesTest, public testing::WithParamInterface<GettextCase> {};

TEST_P(TextTablesGettext, choosesTheLanguageGettextWould) {
    const GettextCase& c = GetParam();
    // An empty field means this case does not set the variable, which is not the same as setting
    // it to an empty value.
    if (*c.lcAll) env_.set("LC_ALL", c.lcAll);
    if (*c.lcMessages) env_.set("LC_MESSAGES", c.lcMessages);
    if (*c.lang) env_.set("LANG", c.lang);
    if (*c.language) env_.set("LANGUAGE", c.language);
    EXPECT_EQ(TextTables::getLanguage(), c.expected);
    // The table read is the one of that language.
    EXPECT_EQ(TextTables::getText("LANG_NAME"), c.expected);
}

// Without LANGUAGE, LC_ALL beats LC_MESSAGES, which beats LANG. With "ja:it:vi_VN" the first two
// entries have no table, so vi wins over the locale's de. Empty entries are skipped, as "::ko::"
// shows, and a script tag is understood here: zh_Hans_CN gives zh-CN.
INSTANTIATE_TEST_SUITE_P(
    Environments, TextTablesGettext,
    testing::Values(
        // LC_ALL, LC_MESSAGES, LANG, LANGUAGE -> language
        GettextCase{"", "", "de_DE.UTF-8", "", "de"}, GettextCase{"", "fr_FR.UTF-8", "de_DE.UTF-8", "", "fr"},
        GettextCase{"tr_TR.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "", "tr"},
        // The C and POSIX locales speak the program's own language, whatever LANGUAGE and LANG say.
        GettextCase{"C", "", "de_DE.UTF-8", "", "en"}, GettextCase{"C", "", "de_DE.UTF-8", "fr:de", "en"},
        GettextCase{"", "POSIX", "de_DE.UTF-8", "fr", "en"}, GettextCase{"C.UTF-8", "", "", "uk", "en"},
        // Otherwise LANGUAGE comes first, and its first entry with a table wins.
        GettextCase{"", "", "de_DE.UTF-8", "fr:de", "fr"},
        GettextCase{"", "", "de_DE.UTF-8", "ja:it:vi_VN", "vi"},
        GettextCase{"", "", "de_DE.UTF-8", "pt_BR:de", "pt"},
        GettextCase{"", "", "en_GB.UTF-8", "zh_TW:en", "zh-TW"},
        GettextCase{"", "", "ru_RU.UTF-8", "zh_Hans_CN", "zh-CN"},
        GettextCase{"es_ES.UTF-8", "", "", "::ko::", "ko"},
        GettextCase{"fil_PH.UTF-8", "", "", "ja_JP:vi_VN", "vi"},
        // No entry of LANGUAGE has a table: the locale's language.
        GettextCase{"", "", "be_BY.UTF-8", "ja:it", "be"}, GettextCase{"", "", "id_ID.UTF-8", "", "id"}));

TEST_F(TextTablesTest, traditionalChineseWithScriptTagAsPreferredLanguageReadsEnglish) {
    env_.set("LANGUAGE", "zh_Hant_TW");
    // With this override the preferred languages decide, as in the ResolveLanguage cases below.
    // There zh_Hant_TW shrinks to plain zh, which is not the code of a table (those are zh-CN and
    // zh-TW), so English answers.
    TextTables::setLanguageOverride("xu");
    EXPECT_EQ(TextTables::getLanguage(), "zh");
    EXPECT_EQ(TextTables::getText("LANG_NAME"), "en");
}

TEST_F(TextTablesTest, overrideTakesPlatformSpellings) {
    env_.set("LC_ALL", "de_DE.UTF-8");
    // Overrides are brought to the tables' own codes: case and underscore are adjusted, a bare zh
    // becomes zh-CN, and pt_BR loses its region. LC_ALL stays at German throughout, so each result
    // also shows that the override wins.
    TextTables::setLanguageOverride("zh_tw");
    EXPECT_EQ(TextTables::getLanguage(), "zh-TW");
    TextTables::setLanguageOverride("zh");
    EXPECT_EQ(TextTables::getLanguage(), "zh-CN");
    TextTables::setLanguageOverride("pt_BR");
    EXPECT_EQ(TextTables::getLanguage(), "pt");
    TextTables::setLanguageOverride("");
    EXPECT_EQ(TextTables::getLanguage(), "de");
}

TEST(TextTablesLoading, missingFileWarnsOnceAndFallsBackToEnglish) {
    std::map<std::string, std::string> files = fixtureFiles();
    files.erase("strings_ru_ru");
    // The capture spans the load and both lookups, so a warning repeated at each lookup would
    // raise the counts below above one.
    testing::internal::CaptureStderr();
    TextTables::loadTexts(files);
    TextTables::setLanguageOverride("ru");
    std::string first = TextTables::getText("MAIN_TITLE");
    std::string second = TextTables::getText("ONLY_ENGLISH");
    TextTables::setLanguageOverride("");
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(first, "Brimvex");
    EXPECT_EQ(second, "english");
    EXPECT_EQ(countLines(err, "strings_ru_ru"), 1) << err;
    EXPECT_EQ(countLines(err, "warning"), 1) << err;
    // The language list holds loaded tables only, so a language that borrows English is not
    // offered.
    EXPECT_EQ(TextTables::getLangs().count("ru"), 0u);
}

TEST(TextTablesLoading, unreadableFileCountsAsMissing) {
    std::map<std::string, std::string> files = fixtureFiles();
    testing::internal::CaptureStderr();
    // The reader can fail in two ways, by throwing or by returning nothing. Both cost only that
    // one language, each with a line naming its file: 14 tables less 2 leaves 12.
    TextTables::loadTexts([&files](const std::string& name) -> std::optional<std::string> {
        if (name == "strings_ko") throw std::runtime_error("disk error");
        if (name == "strings_de") return std::nullopt;
        return files.at(name);
    });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(TextTables::getLangs().size(), 12u);
    EXPECT_EQ(countLines(err, "strings_ko"), 1) << err;
    EXPECT_EQ(countLines(err, "strings_de"), 1) << err;
    TextTables::setLanguageOverride("ko");
    EXPECT_EQ(TextTables::getText("LANG_NAME"), "en");
    TextTables::setLanguageOverride("");
}

// The end of the fallback chain: ja has no table and English is gone as well, so the upper-cased
// key is all that is left to show.
TEST(TextTablesLoading, withoutEnglishEveryMissingLanguageShowsKeys) {
    std::map<std::string, std::string> files = fixtureFiles();
    files.erase("strings_en_us");
    testing::internal::CaptureStderr();
    TextTables::loadTexts(files);
    // The text is not needed, but the call is: it ends the capture, and gtest allows only one
    // stderr capture at a time.
    testing::internal::GetCapturedStderr();
    TextTables::setLanguageOverride("ja");
    EXPECT_EQ(TextTables::getText("main_title"), "MAIN_TITLE");
    TextTables::setLanguageOverride("");
}

TEST(TextTablesLoading, reloadingReplacesTheTables) {
    TextTables::loadTexts(fixtureFiles());
    std::map<std::string, std::string> files = fixtureFiles();
    // Lacks ONLY_ENGLISH, which the first load had. If the second load merged into the first
    // instead of replacing it, the old text would still be found.
    files["strings_en_us"] = "MAIN_TITLE=Other\n";
    TextTables::loadTexts(files);
    TextTables::setLanguageOverride("en");
    EXPECT_EQ(TextTables::getText("MAIN_TITLE"), "Other");
    EXPECT_EQ(TextTables::getText("ONLY_ENGLISH"), "ONLY_ENGLISH");
    TextTables::setLanguageOverride("");
}

struct LanguageCase {
    const char* system;
    std::vector<std::string> preferred;
    const char* expected;
};

class ResolveLanguage : public testing::TestWithParam<LanguageCase> {};

TEST_P(ResolveLanguage, followsTheSystemOrTheFirstPreferredLanguage) {
    const LanguageCase& c = GetParam();
    EXPECT_EQ(TextTables::resolveLanguage(c.system, c.preferred), c.expected);
}

// A system language other than xu is returned as it is, even ja, which has no table. For xu the
// first preferred language counts, cut to its first part: uk-UA gives uk, and zh-CN gives zh, not
// zh-CN. With no preferred language xu itself comes back.
INSTANTIATE_TEST_SUITE_P(Rules, ResolveLanguage,
                         testing::Values(LanguageCase{"de", {"fr-FR"}, "de"}, LanguageCase{"ja", {}, "ja"},
                                         LanguageCase{"zh-TW", {"en-US"}, "zh-TW"},
                                         LanguageCase{"xu", {"vi-VN"}, "vi"},
                                         LanguageCase{"xu", {"uk-UA", "ru-RU"}, "uk"},
                                         LanguageCase{"xu", {"id-ID"}, "id"},
                                         LanguageCase{"xu", {"zh-Hant-TW"}, "zh"},
                                         LanguageCase{"xu", {"zh-CN"}, "zh"}, LanguageCase{"xu", {}, "xu"}));

struct FillCase {
    const char* text;
    std::vector<std::string> values;
    const char* expected;
};

class FillPlaceholders : public testing::TestWithParam<FillCase> {};

TEST_P(FillPlaceholders, replacesFirstOccurrenceOfEachPlaceholder) {
    const FillCase& c = GetParam();
    EXPECT_EQ(TextTables::fillPlaceholders(c.text, c.values), c.expected);
}

// Value i goes into the first {i} only, and inserted text is not searched again: "{0}{1}" with the
// values "{1}" and "x" gives "{1}x", where replacing one after the other in the growing string
// would give "x{1}". A placeholder without a value stays visible.
INSTANTIATE_TEST_SUITE_P(Cases, FillPlaceholders,
                         testing::Values(FillCase{"Best score: {0}", {"42"}, "Best score: 42"},
                                         FillCase{"{0} and {0}", {"a"}, "a and {0}"},
                                         FillCase{"{2}-{1}-{0}", {"a", "b", "c"}, "c-b-a"},
                                         FillCase{"{0}{1}", {"{1}", "x"}, "{1}x"},
                                         FillCase{"no placeholder", {"a"}, "no placeholder"},
                                         FillCase{"only {1}", {"a", "b"}, "only b"},
                                         FillCase{"{0} {1}", {"a"}, "a {1}"},
                                         FillCase{"Лучший счёт: {0}", {"7"}, "Лучший счёт: 7"}));

// Guards the conversions: 2.5 must not gain the trailing zeros of std::to_string, and 4294967295
// must not pass through a signed int, where it would turn into -1.
TEST(FillPlaceholders, takesNumbersAndTexts) {
    EXPECT_EQ(TextTables::fillPlaceholders("{0}:{1}:{2}", 3u, std::string("x"), "y"), "3:x:y");
    EXPECT_EQ(TextTables::fillPlaceholders("{0} {1}", -12, 2.5), "-12 2.5");
    EXPECT_EQ(TextTables::fillPlaceholders("{0}", 4294967295u), "4294967295");
}

// Only a single digit from 0 to 9 is padded; longer numbers are not cut, and -5 keeps its form.
TEST(LeadingZero, padsOnlyZeroToNine) {
    const std::pair<long long, const char*> cases[] = {{0, "00"},  {5, "05"},    {9, "09"}, {10, "10"},
                                                       {59, "59"}, {123, "123"}, {-5, "-5"}};
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(TextTables::leadingZero(n), expected) << n;
}

// Hours neither wrap into days nor stop at two digits: 360000 / 3600 gives 100. For 3661, one hour
// leaves 61 seconds, hence 01:01:01. A negative time reads as zero.
TEST(SecToString, readsHoursMinutesSeconds) {
    const std::pair<long long, const char*> cases[] = {
        {0, "00:00:00"},     {5, "00:00:05"},     {59, "00:00:59"},     {60, "00:01:00"},
        {125, "00:02:05"},   {3599, "00:59:59"},  {3600, "01:00:00"},   {3661, "01:01:01"},
        {28800, "08:00:00"}, {86399, "23:59:59"}, {359999, "99:59:59"}, {360000, "100:00:00"},
        {-30, "00:00:00"}};
    for (const auto& [secs, expected] : cases)
        EXPECT_EQ(TextTables::secToString(secs), expected) << secs;
}

} // namespace

namespace {

// The full code decides: a bare zh gets the common name, although zh-CN and zh-TW each have
// another.
TEST(TitleBeforeLoading, fourLanguagesHaveANameOfTheirOwn) {
    for (const char* code : {"zh-CN", "zh-TW", "ko", "vi"})
        EXPECT_NE(TextTables::getTitleBeforeLoading(code), "Brimvex");
    for (const char* code : {"en", "ru", "ja", "xu", "zh", ""})
        EXPECT_EQ(TextTables::getTitleBeforeLoading(code), "Brimvex");
}

} // namespace

namespace {

TEST_F(TextTablesTest, lineOverItsBoundIsLeftOutWithFileAndLine) {
    std::map<std::string, std::string> files = fixtureFiles();
    // "HUGE=" and "EDGE=" are five bytes each, so the first line is five bytes over the bound and
    // the second exactly on it. The long line is dropped alone: AFTER, which follows it, is still
    // read, and HUGE then behaves like any missing key.
    files["strings_de"] = "LANG_NAME=de\nHUGE=" + std::string(ResourseBundle::MAX_LINE_BYTES, 'x') +
                          "\nAFTER=kept\nEDGE=" + std::string(ResourseBundle::MAX_LINE_BYTES - 5, 'y') + "\n";
    testing::internal::CaptureStderr();
    TextTables::loadTexts(files);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(log, "warning"), 1) << log;
    EXPECT_EQ(countLines(log, "strings_de.txt:2:"), 1) << log;
    TextTables::setLanguageOverride("de");
    EXPECT_EQ(TextTables::getText("HUGE"), "HUGE");
    EXPECT_EQ(TextTables::getText("AFTER"), "kept");
    EXPECT_EQ(TextTables::getText("EDGE").size(), ResourseBundle::MAX_LINE_BYTES - 5); // exactly at the bound
}

TEST_F(TextTablesTest, tableOverItsSizeIsNotReadAndItsLanguageReadsEnglish) {
    std::map<std::string, std::string> files = fixtureFiles();
    std::string big = "LANG_NAME=fr\n";
    // Stops at the first size above the bound. Each key contains the size reached so far, which
    // keeps all keys different.
    while (big.size() <= TextTables::MAX_TABLE_BYTES)
        big += "K" + std::to_string(big.size()) + "=" + std::string(1000, 'z') + "\n";
    files["strings_fr"] = big;
    testing::internal::CaptureStderr();
    TextTables::loadTexts(files);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countLines(log, "strings_fr"), 1) << log;
    TextTables::setLanguageOverride("fr");
    // The table is refused whole: even LANG_NAME, its very first line, is not kept.
    EXPECT_EQ(TextTables::getText("LANG_NAME"), "en");
}

} // namespace
