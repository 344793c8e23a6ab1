#include "app/Push.h"

#include "app/GlobalProfile.h"
#include "app/PushPayloads.h"
#include "platform/display/Tweens.h"
#include "platform/services/DesktopPush.h"
#include "platform/services/Settings.h"
#include "platform/storage/ProfileTestDir.h"
#include "spikes/CoinManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using nlohmann::json;

class PushTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalProfile::open("");
        pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", "");
    }
    void TearDown() override {
        Push::getInstance().start(nullptr);
        pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", ""); // as the game has them
        pf::Tweens::main().purge();
    }
    static std::uint64_t coins() { return CoinManager::getInstance().getCoins(); }
    static bool marked(const std::string& id) { return GlobalProfile::getInstance().getBoolean("pn" + id); }
};

TEST_F(PushTest, giftOfFiftyIsPaidOnce) {
    const std::string payload = giftPayload("spring-2026", 50);
    EXPECT_EQ(Push::getInstance().handlePayload(payload), 50);
    EXPECT_EQ(coins(), 50u);
    EXPECT_TRUE(marked("spring-2026"));
    EXPECT_EQ(Push::getInstance().handlePayload(payload), 0); // the same notification selected later
    EXPECT_EQ(coins(), 50u);
    EXPECT_EQ(Push::getInstance().handlePayload(giftPayload("summer-2026", 5)), 5);
    EXPECT_EQ(coins(), 55u);
}

TEST_F(PushTest, payloadWithoutGiftDataPaysNothingAndMarksNothing) {
    EXPECT_EQ(Push::getInstance().handlePayload(nestedPayload({{"i", "news-1"}})), 0);
    EXPECT_FALSE(marked("news-1"));
    EXPECT_EQ(Push::getInstance().handlePayload(giftPayload("news-1", 20)), 20); // still payable later
}

TEST_F(PushTest, giftWithoutIdentifierPaysEveryTime) {
    const std::string payload = nestedPayload({{"a", {{"rubies", 7}}}});
    EXPECT_EQ(Push::getInstance().handlePayload(payload), 7);
    EXPECT_EQ(Push::getInstance().handlePayload(payload), 7);
    EXPECT_EQ(coins(), 14u);
}

TEST_F(PushTest, giftOfNothingStillMarksItsIdentifier) {
    EXPECT_EQ(Push::getInstance().handlePayload(giftPayload("zero", 0)), 0);
    EXPECT_TRUE(marked("zero"));
    EXPECT_EQ(Push::getInstance().handlePayload(giftPayload("minus", -30)), 0);
    EXPECT_TRUE(marked("minus"));
    EXPECT_EQ(coins(), 0u);
    EXPECT_EQ(Push::getInstance().handlePayload(nestedPayload({{"i", "half"}, {"a", {{"rubies", 2.9}}}})), 2);
}

struct Malformed {
    const char* what;
    std::string payload;
};

std::vector<Malformed> malformedPayloads() {
    const std::string goodCustom = json({{"i", "g1"}, {"a", {{"rubies", 50}}}}).dump();
    const std::string goodRaw = json({{"custom", goodCustom}}).dump();
    auto outer = [](const json& raw) { return json({{"rawPayload", raw}}).dump(); };
    auto withRaw = [&](const json& raw) { return outer(raw.dump()); };
    auto withCustom = [&](const json& custom) { return withRaw({{"custom", custom.dump()}}); };
    return {
        {"outer not JSON", "{\"rawPayload\": " + goodRaw},
        {"outer not an object", json::array({goodRaw}).dump()},
        {"outer a bare string", json(goodRaw).dump()},
        {"no rawPayload", json({{"raw", goodRaw}}).dump()},
        {"rawPayload an object, not a text", outer(json::parse(goodRaw))},
        {"rawPayload text not JSON", outer(goodRaw.substr(0, goodRaw.size() - 1))},
        {"rawPayload text an array", outer(json::array({goodCustom}).dump())},
        {"no custom", withRaw({{"costum", goodCustom}})},
        {"custom an object, not a text", withRaw({{"custom", json::parse(goodCustom)}})},
        {"custom text not JSON", withRaw({{"custom", goodCustom + "}"}})},
        {"custom text a number", withRaw({{"custom", "50"}})},
        {"id a number", withCustom({{"i", 12}, {"a", {{"rubies", 50}}}})},
        {"id empty", withCustom({{"i", ""}, {"a", {{"rubies", 50}}}})},
        {"data not an object", withCustom({{"i", "g1"}, {"a", 50}})},
        {"no rubies", withCustom({{"i", "g1"}, {"a", {{"coins", 50}}}})},
        {"rubies a text", withCustom({{"i", "g1"}, {"a", {{"rubies", "50"}}}})},
        {"rubies true", withCustom({{"i", "g1"}, {"a", {{"rubies", true}}}})},
        {"rubies beyond any gift", withCustom({{"i", "g1"}, {"a", {{"rubies", 1e300}}}})},
        {"rubies beyond 64 bits", withCustom({{"i", "g1"}, {"a", {{"rubies", 18446744073709551615ull}}}})},
        {"empty", ""},
    };
}

TEST_F(PushTest, malformedPayloadsAtEveryLevelAreIgnored) {
    for (const Malformed& m : malformedPayloads()) {
        EXPECT_EQ(Push::getInstance().handlePayload(m.payload), 0) << m.what;
        EXPECT_FALSE(marked("g1")) << m.what;
    }
    EXPECT_EQ(coins(), 0u);
    // The well-formed gift the cases were cut from does pay.
    EXPECT_EQ(Push::getInstance().handlePayload(giftPayload("g1", 50)), 50);
}

TEST_F(PushTest, ignoredPayloadReachesTheLogWithoutControlCharacters) {
    testing::internal::CaptureStderr();
    Push::getInstance().handlePayload("\x1b]0;owned\x07\x1b[2J{not json");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("not json"), std::string::npos);
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.find('\x07'), std::string::npos);
}

TEST_F(PushTest, desktopInboxDeliversFilesOnceAndMovesThemAside) {
    ProfileTestDir dir;
    const std::filesystem::path inbox = dir.path() / "inbox";
    std::filesystem::create_directories(inbox);
    ProfileTestDir::write((inbox / "a.json").string(), giftPayload("file-a", 10));
    ProfileTestDir::write((inbox / "b.json").string(), nestedPayload({{"a", {{"rubies", 3}}}}));
    ProfileTestDir::write((inbox / ".partial").string(), giftPayload("hidden", 99));
    ProfileTestDir::write(dir.file("given.json"), giftPayload("given", 100));

    Push::getInstance().startDesktop(dir.path().string(), dir.file("given.json"));
    EXPECT_EQ(coins(), 113u);
    EXPECT_TRUE(std::filesystem::exists(inbox / "done" / "a.json"));
    EXPECT_TRUE(std::filesystem::exists(inbox / "done" / "b.json"));
    EXPECT_FALSE(std::filesystem::exists(inbox / "a.json"));
    EXPECT_TRUE(std::filesystem::exists(inbox / ".partial"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("given.json"))); // the player's own file stays

    Push::getInstance().poll(); // nothing new: the gift without an id is not paid again
    EXPECT_EQ(coins(), 113u);

    ProfileTestDir::write((inbox / "a.json").string(), giftPayload("file-a", 10)); // the same gift again
    ProfileTestDir::write((inbox / "c.json").string(), giftPayload("file-c", 1));
    pf::Tweens::main().advanceTime(Push::POLL_SECONDS + 0.01); // the regular poll
    EXPECT_EQ(coins(), 114u);
    EXPECT_TRUE(std::filesystem::exists(inbox / "done" / "a.json.1"));
}

TEST_F(PushTest, deviceTokenIsStableAcrossLaunches) {
    ProfileTestDir dir;
    Push::getInstance().startDesktop(dir.path().string(), "");
    const std::string token = Push::getInstance().getDeviceToken();
    EXPECT_EQ(token.size(), pf::DesktopPush::TOKEN_LENGTH);
    Push::getInstance().startDesktop(dir.path().string(), "");
    EXPECT_EQ(Push::getInstance().getDeviceToken(), token);
    ProfileTestDir other;
    Push::getInstance().startDesktop(other.path().string(), "");
    EXPECT_NE(Push::getInstance().getDeviceToken(), token);
}

TEST_F(PushTest, missingSettingsLeaveTheGameWithoutPush) {
    pf::Settings::get().loadTexts(R"({"push": {"applicationId": "not-a-uuid"}})", "");
    ProfileTestDir dir;
    std::filesystem::create_directories(dir.path() / "inbox");
    ProfileTestDir::write((dir.path() / "inbox" / "a.json").string(), giftPayload("x", 10));
    Push::getInstance().startDesktop(dir.path().string(), "");
    EXPECT_EQ(Push::getInstance().service(), nullptr);
    EXPECT_EQ(Push::getInstance().getDeviceToken(), "");
    EXPECT_EQ(coins(), 0u);
}

} // namespace
