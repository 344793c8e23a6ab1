// Checks the fourteen shipped string tables themselves: same keys everywhere, placeholders and line
// breaks kept, real translations in the right scripts.
#include "spikes/Messages.h"
#include "spikes/TextTables.h"
#include "utils/ResourseBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Points into the source tree, not the build output, so the tables are checked as they are kept
// there. The final slash is needed because file names are appended directly.
const std::string RES = std::string(BRIMVEX_SOURCE_DIR) + "/res/";
// The table that the others are compared with.
constexpr const char* ENGLISH = "strings_en_us";

// Reads in binary mode so that the checks see the bytes unchanged. A file that cannot be opened
// gives an empty string, which the size check in everyFileIsUtf8AndNotEmpty turns into a failure.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Code points of valid UTF-8, or none at all when the bytes are not valid UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte tell how many bytes follow: 0xD0 >> 5 is 0x6, so one
        // more. The value -1 marks a byte that cannot start a character.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // The test for -1 comes first, so the sum is only formed with a real count. The second
        // half catches a character cut off by the end of the text.
        if (extra < 0 || i + extra >= s.size()) return std::nullopt;
        // The mask keeps the payload bits of the first byte, 0x1F for one following byte. The
        // bytes D0 96 give 0x10, then (0x10 << 6) | 0x16 = 0x416.
        char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            // A following byte must start with the bits 10.
            if ((c >> 6) != 0x2) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// One character within the range, both ends included, is enough, so a text may mix in Latin words
// or digits. Text that is not valid UTF-8 counts as not having the script.
bool hasScript(const std::string& text, char32_t from, char32_t to) {
    auto cps = decodeUtf8(text);
    if (!cps) return false;
    for (char32_t cp : *cps)
        if (cp >= from && cp <= to) return true;
    return false;
}

// A multiset, so a placeholder used twice must be used twice in the translation too, while the
// order is free to follow the grammar. Only single digits in braces are recognised.
std::multiset<std::string> placeholders(const std::string& text) {
    static const std::regex pattern(R"(\{[0-9]\})");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        found.insert(it->str());
    return found;
}

long lineBreaks(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

// Keys whose values are names of people. They are left out of the translation checks, and
// creditNamesAreTheSameEverywhere requires them to be equal instead.
bool isContent(const std::string& key) {
    return key.starts_with("CREDITS_NAME_") || key == "CREDITS_OTHERS";
}

// Holds the raw bytes and the parsed form of every table, both keyed by asset name. They are
// filled once for the suite and only read by the tests, so the order of the tests does not matter.
class StringTableFiles : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (const TextTables::LanguageFile& file : TextTables::LANGUAGE_FILES) {
            std::string bytes = readFile(RES + file.asset + ".txt");
            raw_[file.asset] = bytes;
            tables_[file.asset] = ResourseBundle::getBundle(bytes);
        }
    }
    static const ResourseBundle& english() { return tables_.at(ENGLISH); }
    // A missing key gives "<missing>", which keeps it apart from a key whose text is empty. An
    // unknown asset name makes at() throw.
    static std::string text(const std::string& asset, const std::string& key) {
        return tables_.at(asset).getString(key).value_or("<missing>");
    }

    static inline std::map<std::string, std::string> raw_;
    static inline std::map<std::string, ResourseBundle> tables_;
};

TEST_F(StringTableFiles, everyFileIsUtf8AndNotEmpty) {
    for (const auto& [asset, bytes] : raw_) {
        EXPECT_GT(bytes.size(), 1000u) << asset;
        EXPECT_TRUE(decodeUtf8(bytes).has_value()) << asset;
        EXPECT_EQ(tables_.at(asset).getString(""), std::nullopt) << asset << " has a line without '='";
    }
}

TEST_F(StringTableFiles, englishHoldsEveryKeyTheGameShowsAndEveryAchievement) {
    for (const char* key : Messages::ALL_KEYS)
        EXPECT_TRUE(english().getString(key)) << key;
    // value_or("") lets a missing key fail in the same way as an empty text.
    for (unsigned i = 0; i < Messages::ACHIEV_COUNT; ++i) {
        EXPECT_FALSE(english().getString(Messages::achievTitle(i)).value_or("").empty()) << i;
        EXPECT_FALSE(english().getString(Messages::achievDescr(i)).value_or("").empty()) << i;
    }
    // The first number past the end must have no title, so the count and the table have to grow
    // together.
    EXPECT_FALSE(english().getString(Messages::achievTitle(Messages::ACHIEV_COUNT)));
    for (const auto& [key, value] : english().getMap())
        EXPECT_TRUE(std::regex_match(key, std::regex("[A-Z0-9_]+"))) << "'" << key << "'";
}

TEST_F(StringTableFiles, everyTableHasExactlyTheEnglishKeys) {
    for (const auto& [asset, table] : tables_) {
        // The two loops look in opposite directions: this one finds keys the translation lacks,
        // the next one keys that English does not have.
        for (const auto& [key, value] : english().getMap())
            EXPECT_TRUE(table.getString(key)) << asset << " " << key;
        for (const auto& [key, value] : table.getMap())
            EXPECT_TRUE(english().getString(key)) << asset << " " << key;
    }
}

TEST_F(StringTableFiles, translationsKeepPlaceholdersAndLineBreaks) {
    for (const auto& [asset, table] : tables_) {
        for (const auto& [key, value] : english().getMap()) {
            std::string translated = table.getString(key).value_or("");
            // A lost or changed placeholder would leave the player without the inserted value,
            // such as the {0} of the best score.
            EXPECT_EQ(placeholders(translated), placeholders(value)) << asset << " " << key;
            EXPECT_EQ(lineBreaks(translated), lineBreaks(value)) << asset << " " << key;
        }
    }
}

// The desktop's services row and the empty leaderboard speak every player's language.
TEST_F(StringTableFiles, localServicesAndEmptyLeaderboardAreTranslatedEverywhere) {
    // The loops below visit only the tables that are there, so the number is checked on its own.
    EXPECT_EQ(tables_.size(), 14u);
    for (const char* key : {Messages::GC_LOCAL, Messages::GC_NO_SCORES}) {
        for (const auto& [asset, table] : tables_) {
            EXPECT_FALSE(text(asset, key).empty()) << asset << " " << key;
            if (asset != ENGLISH) EXPECT_NE(text(asset, key), text(ENGLISH, key)) << asset << " " << key;
        }
    }
    // Named for what it opens, not for a service this build does not have.
    for (const auto& [asset, table] : tables_)
        EXPECT_EQ(text(asset, Messages::GC_LOCAL).find("Google"), std::string::npos) << asset;
}

TEST_F(StringTableFiles, tutorialHintIsWrittenOnlyInRussian) {
    for (const auto& [asset, table] : tables_) {
        if (asset == "strings_ru_ru")
            EXPECT_FALSE(text(asset, "TUTORIAL_HINT").empty());
        else
            EXPECT_EQ(text(asset, "TUTORIAL_HINT"), "") << asset;
    }
}

TEST_F(StringTableFiles, englishTextsAreTheGamesOwn) {
    const std::pair<const char*, const char*> expected[] = {
        {"MAIN_TITLE", "Brimvex"},
        {"MAIN_BEST_SCORE", "Best score: {0}"},
        {"TUTORIAL_TEXT", "Move figure with your finger, avoid spikes"},
        {"LEVELS_TITLE", "Levels"},
        {"LEVELS_BACK", "Back"},
        {"LEVEL_TITLE_0", "City"},
        {"LEVEL_TITLE_1", "Forest"},
        {"LEVEL_TITLE_2", "Savanna"},
        {"LEVEL_TITLE_3", "Desert"},
        {"LEVEL_TITLE_4", "Jungle"},
        {"LEVEL_TITLE_5", "Tundra"},
        {"LEVEL_TITLE_6", "Pole"},
        {"MENU_TITLE", "Menu"},
        {"MENU_GIFT", "Daily Prize"},
        {"MENU_OPTIONS", "Options"},
        {"MENU_SUPPORT", "Support"},
        {"MENU_CREDITS", "Credits"},
        {"SHOP_TITLE", "Shop"},
        {"GC_GOOGLE", "Google Play Games"},
        {"GC_ACHIEV", "Achievements"},
        {"GC_LEADERBOARDS", "Leaderboards"},
        {"GC_BACK", "Back"},
        {"GC_LOCAL", "Achievements & Leaderboards"},
        {"GC_NO_SCORES", "No scores yet"},
        {"OPTIONS_TITLE", "Options"},
        {"OPTIONS_SOUND", "Sound"},
        {"OPTIONS_MUSIC", "Music"},
        {"OPTIONS_INVERT", "Invert controls"},
        {"OPTIONS_ON", "on"},
        {"OPTIONS_OFF", "off"},
        {"OPTIONS_BACK", "Back"},
        {"SUPPORT_TITLE", "Support"},
        {"SUPPORT_MESSAGE", "Send email"},
        {"SUPPORT_RATE", "Rate this game"},
        {"SUPPORT_MORE_GAMES", "Our games"},
        {"SUPPORT_BACK", "Back"},
        {"REPORT_TEXT", "Please describe the problem so we can fix it."},
        {"REPORT_DATA", "We\u2019ll need the following data, so please don\u2019t delete it."},
        {"REPORT_NO_EMAIL", "Email unavailable"},
        {"REPORT_EMAIL_FAIL", "Email could not be sent"},
        {"CREDITS_TITLE", "Credits"},
        {"CREDITS_CODE", "Code"},
        {"CREDITS_ART", "Art"},
        {"CREDITS_SOUND", "Sound"},
        {"CREDITS_THANKS", "Special thanks"},
        {"CREDITS_BACK", "Back"},
        {"GIFT_TITLE", "Daily Prize"},
        {"GIFT_SPIN", "SPIN"},
        {"GIFT_WAIT", "WAIT"},
        {"GIFT_FREE_SPIN", "Come back every day to spin \nthe wheel and win prizes!"},
        {"GIFT_NEXT_SPIN", "Free spin in"},
        {"GIFT_BACK", "Back"},
        {"GIFT_READY_TITLE", "Come back!"},
        {"GIFT_READY_TEXT", "Gift is waiting for you!"},
        {"POPUP_OK", "OK"},
        {"NOAD_TEXT", "We ran out of ads, try later."},
        {"SAVE_ME_TEXT", "Second chance!"},
        {"SAVE_ME_WATCH_AD", "Watch video"},
        {"SAVE_ME_NO_THANKS", "No, thanks"},
        {"TUTORIAL_HINT", ""},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(text(ENGLISH, key), value) << key;
}

TEST_F(StringTableFiles, gameNameIsLocalisedOnlyWhereTheLoadingScreenDoes) {
    const std::set<std::string> localised = {"strings_zh_cn", "strings_zh_tw", "strings_ko", "strings_vi"};
    // The loading screen shows a title before any table is read. It must equal the one in the
    // table, or the name would change once the texts are loaded.
    for (const TextTables::LanguageFile& file : TextTables::LANGUAGE_FILES)
        EXPECT_EQ(text(file.asset, "MAIN_TITLE"), TextTables::getTitleBeforeLoading(file.code)) << file.asset;
    for (const auto& [asset, table] : tables_) {
        std::string title = text(asset, "MAIN_TITLE");
        if (localised.count(asset)) {
            EXPECT_NE(title, "Brimvex") << asset;
            // An ASSERT, because the next line dereferences the result. The limit of 10 counts
            // characters, not bytes: a Chinese one takes three bytes in UTF-8.
            ASSERT_TRUE(decodeUtf8(title)) << asset;
            EXPECT_LE(decodeUtf8(title)->size(), 10u) << asset;
            EXPECT_EQ(title.find(' '), std::string::npos) << asset;
        } else {
            EXPECT_EQ(title, "Brimvex") << asset;
        }
    }
}

TEST_F(StringTableFiles, creditNamesAreTheSameEverywhere) {
    for (const auto& [asset, table] : tables_) {
        for (const auto& [key, value] : english().getMap()) {
            if (isContent(key)) {
                EXPECT_EQ(text(asset, key), value) << asset << " " << key;
            }
        }
    }
    // The value must be a list of several names, separated by a comma and a space.
    EXPECT_NE(text(ENGLISH, "CREDITS_OTHERS").find(", "), std::string::npos);
}

// Every shown text of these tables must be written in the language's own script; only the names of
// people and the game stay Latin.
TEST_F(StringTableFiles, nonLatinTablesAreWrittenInTheirScripts) {
    struct Script {
        const char* asset;
        char32_t from, to;
    };
    // The ranges are Cyrillic, the Hangul syllables and the common Chinese ideographs.
    const Script scripts[] = {{"strings_be", 0x400, 0x4FF},      {"strings_ru_ru", 0x400, 0x4FF},
                              {"strings_uk", 0x400, 0x4FF},      {"strings_ko", 0xAC00, 0xD7A3},
                              {"strings_zh_cn", 0x4E00, 0x9FFF}, {"strings_zh_tw", 0x4E00, 0x9FFF}};
    for (const Script& s : scripts) {
        for (const auto& [key, value] : english().getMap()) {
            // TUTORIAL_HINT is empty in all tables but the Russian one, and the title stays Latin
            // in the Cyrillic ones, so neither can be asked for its script.
            if (isContent(key) || key == "TUTORIAL_HINT" || key == "MAIN_TITLE") continue;
            EXPECT_TRUE(hasScript(text(s.asset, key), s.from, s.to)) << s.asset << " " << key;
        }
    }
}

TEST_F(StringTableFiles, latinTablesAreTranslations) {
    for (const char* asset :
         {"strings_de", "strings_es", "strings_fr", "strings_id", "strings_pt", "strings_tr", "strings_vi"}) {
        int same = 0, total = 0;
        for (const auto& [key, value] : english().getMap()) {
            // Empty English texts are left out, since an equally empty translation would count as
            // untranslated.
            if (isContent(key) || value.empty()) continue;
            ++total;
            if (text(asset, key) == value) ++same;
        }
        // Some words are the same in two languages, so fewer than one in ten may match: with 60
        // texts, 5 pass (50 < 60) and 6 fail. Multiplying avoids the rounding of a division.
        EXPECT_LT(same * 10, total) << asset << ": " << same << " of " << total
                                    << " texts are the English ones";
    }
}

TEST_F(StringTableFiles, differentTablesHaveDifferentTexts) {
    // Tables copied from one another are easy to ship by mistake.
    for (const auto& [a, ta] : tables_) {
        for (const auto& [b, tb] : tables_) {
            // Visits each pair once and never compares a table with itself. A whole sentence
            // serves as the sample, as single words can agree between related languages.
            if (a < b) {
                EXPECT_NE(text(a, "TUTORIAL_TEXT"), text(b, "TUTORIAL_TEXT")) << a << " " << b;
            }
        }
    }
}

} // namespace
