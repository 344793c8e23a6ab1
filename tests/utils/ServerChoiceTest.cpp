// Which server address the game services take: the command line's, else the settings', and only an http
// or https address with nothing that could change where the requests go.
#include "utils/GameServicesHandler.h"

#include "platform/services/Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerChoice, onlyAPlainHttpOrHttpsAddressIsTaken) {
    struct Case {
        const char* given;
        const char* chosen;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8640", "http://127.0.0.1:8640"},
        {"https://boards.example/", "https://boards.example"},
        {"http://host:1//", "http://host:1"},
        {"ftp://host", ""},
        {"file:///etc/passwd", ""},
        {"127.0.0.1:8640", ""},
        {"http://host/?x=1", ""},
        {"http://user@host", ""},
        {"http://host/a b", ""},
        {"http://host\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameServicesHandler::chooseServer(c.given), c.chosen) << c.given;
}

TEST(ServerChoice, theSettingsServerStandsInForAMissingOptionAndTheOptionWins) {
    pf::Settings& settings = pf::Settings::get();
    settings.loadTexts(R"({"server": "http://from-settings:1/"})", "");
    EXPECT_EQ(GameServicesHandler::chooseServer(""), "http://from-settings:1");
    EXPECT_EQ(GameServicesHandler::chooseServer("http://given:2"), "http://given:2");
    settings.loadTexts(R"({"supportEmail": "a@b.c"})", "");
    EXPECT_EQ(GameServicesHandler::chooseServer(""), "");
    // Left out, the setting is not reported as missing.
    EXPECT_TRUE(settings.reports().empty());
    settings.load(BRIMVEX_RES_DIR "/settings.json", "");
}

} // namespace
