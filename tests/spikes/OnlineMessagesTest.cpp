// The online rows' and pop-ups' texts: each key is its own constant, once, and every one of the fourteen
// tables says it (other than in English where the table is not English), placeholders kept.
#include "spikes/OnlineMessages.h"
#include "spikes/TextTables.h"
#include "utils/ResourseBundle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace {

ResourseBundle table(const std::string& asset) {
    std::ifstream in(std::string(BRIMVEX_SOURCE_DIR) + "/res/" + asset + ".txt", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ResourseBundle::getBundle(ss.str());
}

TEST(OnlineMessages, everyKeyIsInEveryTableTranslatedWithItsPlaceholders) {
    std::set<std::string> seen;
    for (const char* key : OnlineMessages::ALL_KEYS)
        EXPECT_TRUE(seen.insert(key).second) << key << " twice";
    const ResourseBundle english = table("strings_en_us");
    ASSERT_EQ(std::size(TextTables::LANGUAGE_FILES), 14u);
    for (const TextTables::LanguageFile& file : TextTables::LANGUAGE_FILES) {
        const ResourseBundle t = table(file.asset);
        std::size_t sameAsEnglish = 0;
        for (const char* key : OnlineMessages::ALL_KEYS) {
            const std::string text = t.getString(key).value_or("");
            const std::string inEnglish = english.getString(key).value_or("");
            EXPECT_FALSE(text.empty()) << file.asset << " " << key;
            EXPECT_EQ(text.find("{0}") != std::string::npos, inEnglish.find("{0}") != std::string::npos)
                << file.asset << " " << key;
            if (text == inEnglish) ++sameAsEnglish;
        }
        // A table that merely copies the English block is not a translation.
        if (std::string(file.asset) != "strings_en_us") EXPECT_LT(sameAsEnglish, 3u) << file.asset;
    }
}

} // namespace
