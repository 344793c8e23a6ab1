/*
 * Checks how settings are read from two JSON texts, the shipped one and the user's, and how each
 * value is tested against a required form before it is handed out. A value that is missing or has
 * the wrong form gives an empty answer and leaves a report, so the tests look at both the answers
 * and the list of reports. One test reads the real settings file of the source tree, so editing
 * that file can make it fail.
 */
#include "platform/services/Settings.h"

#include "platform/storage/ProfileTestDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using pf::Settings;
using Form = Settings::Form;

// One value, the form it is held against, and whether it should pass.
struct FormCase {
    const char* value;
    Form form;
    bool ok;
};

TEST(Settings, valuesMustHaveTheirForm) {
    // The refused values mostly differ from an accepted one in a single respect. The console id
    // has 18 characters: one with 17 fails, and so does one with 18 that ends in a semicolon. The
    // Uuid with its first dash moved to the end still has 36 characters, so length alone is not
    // enough. Web addresses and mail addresses with a leading dash, blanks or shell characters are
    // refused, as are schemes other than http and https.
    const FormCase cases[] = {
        {"CgkIq5Hh8tsWEAIQgv", Form::ConsoleId, true},
        {"CgkIq5Hh8tsWEAIQg", Form::ConsoleId, false},
        {"CgkIq5Hh8tsWEAIQg;", Form::ConsoleId, false},
        {"5b1e3c9a-4f2d-4e8b-9a71-2c6d8f0e1b34", Form::Uuid, true},
        {"5B1E3C9A-4F2D-4E8B-9A71-2C6D8F0E1B34", Form::Uuid, true},
        {"5b1e3c9a-4f2d-4e8b-9a71-2c6d8f0e1b3", Form::Uuid, false},
        {"5b1e3c9a4f2d-4e8b-9a71-2c6d8f0e1b34-", Form::Uuid, false},
        {"5b1e3c9a-4f2d-4e8b-9a71-2c6d8f0e1b3g", Form::Uuid, false},
        {"brimvex_gifts", Form::ChannelId, true},
        {"Brimvex_gifts", Form::ChannelId, false},
        {"gifts-1", Form::ChannelId, false},
        {"https://brimvex.example/a?b=c&d=%20", Form::WebAddress, true},
        {"http://brimvex.example", Form::WebAddress, true},
        {"-https://brimvex.example", Form::WebAddress, false},
        {"https://brimvex.example/a b", Form::WebAddress, false},
        {"https://brimvex.example/\"$(reboot)\"", Form::WebAddress, false},
        {"https://-x", Form::WebAddress, false},
        {"file:///etc/passwd", Form::WebAddress, false},
        {"javascript:alert(1)", Form::WebAddress, false},
        {"support@brimvex.example", Form::Email, true},
        {"first.last+tag@mail.brimvex.example", Form::Email, true},
        {"-x@brimvex.example", Form::Email, false},
        {"a@b@c.example", Form::Email, false},
        {"support@localhost", Form::Email, false},
        {"support@brimvex.example;rm", Form::Email, false},
        {"com.brimvex.game", Form::ReverseDomain, true},
        {"brimvex", Form::ReverseDomain, false},
        {"com..brimvex", Form::ReverseDomain, false},
        {"Brimvex gifts", Form::Text, true},
        {"", Form::Text, false},
        {"line\nbreak", Form::Text, false},
    };
    for (const FormCase& c : cases)
        EXPECT_EQ(Settings::matches(c.value, c.form), c.ok) << c.value;
}

TEST(Settings, userFileOverridesKeyByKey) {
    Settings settings;
    // The shipped text comes first and the user's second. The user's credits name only the sound
    // address, so the code address must survive from the shipped text: objects are merged, not
    // replaced as a whole.
    settings.loadTexts(
        R"({"supportEmail": "support@brimvex.example",
                           "credits": {"code": "https://a.example", "sound": "https://b.example"},
                           "leaderboards": ["CgkIq5Hh8tsWEAIQgv"]})",
        R"({"credits": {"sound": "https://c.example"}, "leaderboards": ["CgkIq5Hh8tsWEAIQzz"]})");
    EXPECT_EQ(settings.getText(Settings::CREDITS_CODE, Form::WebAddress), "https://a.example");
    EXPECT_EQ(settings.getText(Settings::CREDITS_SOUND, Form::WebAddress), "https://c.example");
    EXPECT_EQ(settings.getText(Settings::SUPPORT_EMAIL, Form::Email), "support@brimvex.example");
    EXPECT_EQ(settings.getTextAt(Settings::LEADERBOARDS, 0, Form::ConsoleId), "CgkIq5Hh8tsWEAIQzz");
    EXPECT_TRUE(settings.reports().empty());
}

TEST(Settings, malformedUserFileIsLeftOut) {
    Settings settings;
    // The user's text breaks off in the middle. It is dropped entirely, costs one report, and the
    // shipped value still answers.
    settings.loadTexts(R"({"supportEmail": "support@brimvex.example"})", R"({"supportEmail": )");
    EXPECT_EQ(settings.getText(Settings::SUPPORT_EMAIL, Form::Email), "support@brimvex.example");
    EXPECT_EQ(settings.reports().size(), 1u);
}

TEST(Settings, missingOrMalformedEntryIsReportedOnceAndAnswersNothing) {
    Settings settings;
    // Two kinds of fault: a text that does not have the form of a web address, and a number where
    // a text is expected. The other questions below ask for entries that are not there.
    settings.loadTexts(R"({"credits": {"code": "-e /bin/sh"}, "leaderboards": [42]})", "");
    // Five different questions asked three times make 15 calls, but a fault is reported only the
    // first time, so 5 reports remain.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(settings.getText(Settings::CREDITS_CODE, Form::WebAddress));
        EXPECT_FALSE(settings.getText(Settings::SUPPORT_EMAIL, Form::Email));
        EXPECT_FALSE(settings.getTextAt(Settings::LEADERBOARDS, 0, Form::ConsoleId));
        EXPECT_FALSE(settings.getTextAt(Settings::LEADERBOARDS, 7, Form::ConsoleId));
        // A JSON pointer that is not empty has to start with a slash, so this key cannot name an
        // entry. It must give an empty answer and not an exception.
        EXPECT_FALSE(settings.getText("not a pointer"));
    }
    EXPECT_EQ(settings.reports().size(), 5u);
}

TEST(Settings, fileOfWrongTypesPrintsOneLinePerFile) {
    Settings settings;
    // Built as the user's text: seven numbers in place of leaderboard ids and a number in place of
    // the mail address. The shipped text adds two wrong types of its own.
    nlohmann::json wrong = nlohmann::json::object();
    wrong["leaderboards"] = nlohmann::json::array();
    for (int i = 0; i < 7; ++i)
        wrong["leaderboards"].push_back(i);
    wrong["supportEmail"] = 12;
    // The capture starts before loading so that it holds whatever is printed from there on, by the
    // loading as well as by the questions.
    testing::internal::CaptureStderr();
    settings.loadTexts(R"({"credits": {"code": false, "sound": []}})", wrong.dump());
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_FALSE(settings.getTextAt(Settings::LEADERBOARDS, i, Form::ConsoleId));
    EXPECT_FALSE(settings.getText(Settings::SUPPORT_EMAIL, Form::Email));
    EXPECT_FALSE(settings.getText(Settings::CREDITS_CODE, Form::WebAddress));
    EXPECT_FALSE(settings.getText(Settings::CREDITS_SOUND, Form::WebAddress));
    const std::string printed = testing::internal::GetCapturedStderr();
    // Eight faults in one text and two in the other still print just two lines, one for each
    // source.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
    EXPECT_NE(printed.find("the user's settings"), std::string::npos) << printed;
    EXPECT_NE(printed.find("the shipped settings"), std::string::npos) << printed;
    // 7 leaderboards + 1 mail address + 2 credits = 10 reports, so limiting the printed lines does
    // not shorten the record.
    EXPECT_EQ(settings.reports().size(), 10u); // every fault is still on record
}

TEST(Settings, shippedFileHoldsEveryIdentifierInItsForm) {
    Settings settings;
    // The source folder is a string literal joined to the path at compile time. The user's path
    // does not exist, so the shipped file alone must supply the values, and the missing user file
    // must not be reported.
    settings.load(BRIMVEX_SOURCE_DIR "/res/settings.json", "/nonexistent/settings.json");
    EXPECT_TRUE(settings.getText(Settings::APPLICATION_ID, Form::ReverseDomain));
    EXPECT_TRUE(settings.getText(Settings::STORE_ADDRESS, Form::WebAddress));
    EXPECT_TRUE(settings.getText(Settings::PUSH_APPLICATION_ID, Form::Uuid));
    EXPECT_TRUE(settings.getText(Settings::CHANNEL_ID, Form::ChannelId));
    EXPECT_TRUE(settings.getText(Settings::CHANNEL_NAME, Form::Text));
    EXPECT_TRUE(settings.getText(Settings::SUPPORT_EMAIL, Form::Email));
    EXPECT_TRUE(settings.getText(Settings::CREDITS_CODE, Form::WebAddress));
    EXPECT_TRUE(settings.getText(Settings::CREDITS_SOUND, Form::WebAddress));
    EXPECT_TRUE(settings.getText(Settings::ANALYTICS_PROPERTY, Form::Text));
    EXPECT_TRUE(settings.getText(Settings::AD_APPLICATION_ID, Form::Text));
    EXPECT_TRUE(settings.getText(Settings::AD_REWARDED_UNIT, Form::Text));
    // Leaderboards and achievements go into one set, so an id used twice is noticed even across
    // the two lists. 7 + 45 = 52 entries are expected, and a repeated one makes the set smaller.
    std::set<std::string> ids;
    for (std::size_t i = 0; i < 7; ++i)
        ids.insert(settings.getTextAt(Settings::LEADERBOARDS, i, Form::ConsoleId).value_or(""));
    for (std::size_t i = 0; i < 45; ++i)
        ids.insert(settings.getTextAt(Settings::ACHIEVEMENTS, i, Form::ConsoleId).value_or(""));
    EXPECT_EQ(ids.size(), 52u); // all present and all different
    EXPECT_EQ(ids.count(""), 0u);
    EXPECT_TRUE(settings.reports().empty());
}

TEST(Settings, dataFolderIsTheProfilesFolder) {
    // The folder is the profile path without its last part and without a trailing slash.
    EXPECT_EQ(Settings::dataFolderFor("/home/p/.local/share/brimvex/profile.db"),
              "/home/p/.local/share/brimvex");
    EXPECT_EQ(Settings::dataFolderFor(""), "");
}

} // namespace
