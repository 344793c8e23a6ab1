/*
 * Checks how POSIX locale names become the game's language code and a language tag, and which
 * environment variable decides the system language. The name conversions are a table of cases
 * without any environment. The other tests build their environment with LocaleEnvironment, which
 * clears the locale variables first and restores them at the end, so the language of the machine
 * has no influence.
 */
#include "platform/services/SystemLocale.h"

#include "platform/services/LocaleEnvironment.h"

#include <gtest/gtest.h>

namespace {

using pf::SystemLocale;

// A locale name with the language code and the tag expected for it.
struct NameCase {
    const char* name;
    const char* code;
    const char* tag;
};

class SystemLocaleNames : public testing::TestWithParam<NameCase> {};

TEST_P(SystemLocaleNames, giveTheGamesLanguageCodeAndTag) {
    const NameCase& c = GetParam();
    EXPECT_EQ(SystemLocale::languageCodeFor(c.name), c.code) << c.name;
    EXPECT_EQ(SystemLocale::languageTagFor(c.name), c.tag) << c.name;
}

// Encoding and modifier are dropped and letter case is repaired: "EN_us" gives the tag "en-US".
// Chinese is split by script: zh_HK gives zh-TW, but zh-Hans-HK gives zh-CN because a named script
// outweighs the region, while the tag keeps both. "xu" is the code for a language that is not
// known, and a real name such as fil_PH still keeps its tag.
INSTANTIATE_TEST_SUITE_P(
    Names, SystemLocaleNames,
    testing::Values(NameCase{"de_DE.UTF-8", "de", "de-DE"}, NameCase{"ru_RU.UTF-8@euro", "ru", "ru-RU"},
                    NameCase{"en", "en", "en"}, NameCase{"EN_us", "en", "en-US"},
                    NameCase{"uk-UA", "uk", "uk-UA"}, NameCase{"vi_VN", "vi", "vi-VN"},
                    NameCase{"ja_JP.eucJP", "ja", "ja-JP"}, NameCase{"zh_CN.UTF-8", "zh-CN", "zh-CN"},
                    NameCase{"zh_SG", "zh-CN", "zh-SG"}, NameCase{"zh", "zh-CN", "zh"},
                    NameCase{"zh_TW.Big5", "zh-TW", "zh-TW"}, NameCase{"zh_HK", "zh-TW", "zh-HK"},
                    NameCase{"zh_MO", "zh-TW", "zh-MO"}, NameCase{"zh-Hant", "zh-TW", "zh-Hant"},
                    NameCase{"zh-hant-tw", "zh-TW", "zh-Hant-TW"},
                    NameCase{"zh-Hans-HK", "zh-CN", "zh-Hans-HK"}, NameCase{"sr_RS@latin", "sr", "sr-RS"},
                    NameCase{"fil_PH", "xu", "fil-PH"}, NameCase{"C", "xu", ""},
                    NameCase{"C.UTF-8", "xu", ""}, NameCase{"POSIX", "xu", ""}, NameCase{"", "xu", ""},
                    NameCase{"1234", "xu", ""}));

TEST(SystemLocale, systemLanguageFollowsPosixPrecedence) {
    LocaleEnvironment env;
    // The variables are set from weakest to strongest without removing any, so each answer shows
    // the newer one winning over those before it.
    env.set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(SystemLocale::getSystemLanguage(), "de");
    env.set("LC_MESSAGES", "fr_FR.UTF-8");
    EXPECT_EQ(SystemLocale::getSystemLanguage(), "fr");
    env.set("LC_ALL", "zh_HK.UTF-8");
    EXPECT_EQ(SystemLocale::getSystemLanguage(), "zh-TW");
}

TEST(SystemLocale, cLocaleIsUnknownLanguage) {
    LocaleEnvironment env;
    env.set("LANG", "de_DE.UTF-8");
    // The C locale in LC_ALL still takes precedence: the answer is the unknown language, not the
    // German from LANG.
    env.set("LC_ALL", "C");
    EXPECT_EQ(SystemLocale::getSystemLanguage(), "xu");
}

TEST(SystemLocale, noLocaleAtAllIsUnknownLanguage) {
    LocaleEnvironment env;
    EXPECT_EQ(SystemLocale::getSystemLanguage(), "xu");
    EXPECT_TRUE(SystemLocale::getPreferredLanguages().empty());
}

TEST(SystemLocale, preferredLanguagesListLanguageVariableFirstWithoutRepeats) {
    LocaleEnvironment env;
    env.set("LANG", "en_US.UTF-8");
    // The empty entry between the two colons is skipped, and en_US, which LANG names as well,
    // appears once.
    env.set("LANGUAGE", "uk_UA:zh_TW::en_US");
    EXPECT_EQ(SystemLocale::getPreferredLanguages(), (std::vector<std::string>{"uk-UA", "zh-TW", "en-US"}));
}

TEST(SystemLocale, preferredLanguageKeepsItsScriptTag) {
    LocaleEnvironment env;
    env.set("LANGUAGE", "zh_Hant_TW");
    std::vector<std::string> preferred = SystemLocale::getPreferredLanguages();
    ASSERT_FALSE(preferred.empty());
    EXPECT_EQ(preferred.front(), "zh-Hant-TW");
}

TEST(SystemLocale, preferredLanguagesSkipTheCLocale) {
    LocaleEnvironment env;
    // The C locale names no language, so it adds nothing to the list and LANGUAGE alone fills it.
    env.set("LANG", "C");
    env.set("LANGUAGE", "id_ID");
    EXPECT_EQ(SystemLocale::getPreferredLanguages(), (std::vector<std::string>{"id-ID"}));
}

} // namespace
