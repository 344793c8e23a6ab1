/*
 * Feeds push payloads to Push and checks what comes of them: the coin count, the "pn" marks in the
 * profile, the place of the inbox files and the lines on stderr. PushTest mostly hands texts
 * straight to handlePayload, while PushInboxTest lets them travel as files, taken in by
 * startDesktop and by the polls after it. Later polls are brought about by moving the main tweens
 * just past POLL_SECONDS or by calling poll(). Push, the profile, the settings and the tweens are
 * single objects shared by all tests, so each fixture sets them up and puts them back.
 */
#include "app/Push.h"

#include "app/GlobalProfile.h"
#include "app/PushPayloads.h"
#include "platform/display/Tweens.h"
#include "platform/services/Clock.h"
#include "platform/services/DesktopPush.h"
#include "platform/services/Settings.h"
#include "platform/storage/ProfileTestDir.h"
#include "spikes/CoinManager.h"

#include <gtest/gtest.h>

#include <functional>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

using nlohmann::json;

// Each test starts on a newly opened profile, so coin counts are reckoned from 0 and no identifier
// is marked yet.
class PushTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalProfile::open("");
        pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", "");
    }
    void TearDown() override {
        // Starting with no service drops the one the test made, so that it does not go on into the
        // next test; the purge below clears what is left on the main tweens.
        Push::getInstance().start(nullptr);
        pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", ""); // as the game has them
        pf::Tweens::main().purge();
    }
    static std::uint64_t coins() { return CoinManager::getInstance().getCoins(); }
    // The mark of a paid gift is a boolean in the profile under "pn" and the identifier, such as
    // "pnspring-2026".
    static bool marked(const std::string& id) { return GlobalProfile::getInstance().getBoolean("pn" + id); }
};

// The identifier decides, not the amount or the time: 50 is paid, the repeat gives 0, and a gift
// under another identifier adds 5, which makes 55.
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

// Without an identifier there is nothing to mark, so the payload itself is no guard against a
// second payment: 7 + 7 = 14. For files in the inbox it is the move into "done" that prevents it.
TEST_F(PushTest, giftWithoutIdentifierPaysEveryTime) {
    const std::string payload = nestedPayload({{"a", {{"rubies", 7}}}});
    EXPECT_EQ(Push::getInstance().handlePayload(payload), 7);
    EXPECT_EQ(Push::getInstance().handlePayload(payload), 7);
    EXPECT_EQ(coins(), 14u);
}

// An amount of zero or less is a valid gift worth nothing: it uses up its identifier, and -30
// takes no coins away.
TEST_F(PushTest, giftOfNothingStillMarksItsIdentifier) {
    EXPECT_EQ(Push::getInstance().handlePayload(giftPayload("zero", 0)), 0);
    EXPECT_TRUE(marked("zero"));
    EXPECT_EQ(Push::getInstance().handlePayload(giftPayload("minus", -30)), 0);
    EXPECT_TRUE(marked("minus"));
    EXPECT_EQ(coins(), 0u);
    // A fraction is cut off, not rounded: 2.9 pays 2.
    EXPECT_EQ(Push::getInstance().handlePayload(nestedPayload({{"i", "half"}, {"a", {{"rubies", 2.9}}}})), 2);
}

struct Malformed {
    const char* what;
    std::string payload;
};

// Each case spoils one thing in a gift of 50 coins that is otherwise good, working inwards from
// the outer text to the fields of the custom data. An empty identifier is refused here, unlike a
// missing one, which pays.
std::vector<Malformed> malformedPayloads() {
    const std::string goodCustom = json({{"i", "g1"}, {"a", {{"rubies", 50}}}}).dump();
    const std::string goodRaw = json({{"custom", goodCustom}}).dump();
    // Takes the raw part as it is, so an object stays an object. `withRaw` turns it into text
    // first, which is the form a good payload has.
    auto outer = [](const json& raw) { return json({{"rawPayload", raw}}).dump(); };
    auto withRaw = [&](const json& raw) { return outer(raw.dump()); };
    auto withCustom = [&](const json& custom) { return withRaw({{"custom", custom.dump()}}); };
    // The two amounts out of range fail in different ways if merely converted: 1e300 fits no
    // integer type, while 18446744073709551615 fits 64 bits unsigned but would read as -1 when
    // signed.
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
        // A refused payload must leave no mark either, or the good gift with the same identifier
        // could never be paid afterwards.
        EXPECT_FALSE(marked("g1")) << m.what;
    }
    EXPECT_EQ(coins(), 0u);
    // The well-formed gift the cases were cut from does pay.
    EXPECT_EQ(Push::getInstance().handlePayload(giftPayload("g1", 50)), 50);
}

TEST_F(PushTest, ignoredPayloadIsLoggedBySizeWithoutItsContent) {
    // Printed as it is, this payload would send an escape sequence to the terminal and show its
    // content, so the log may name only its size.
    const std::string payload = "\x1b]0;owned\x07 root:x:0:0:SECRET-LINE {not json";
    testing::internal::CaptureStderr();
    Push::getInstance().handlePayload(payload);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(std::to_string(payload.size()) + " bytes"), std::string::npos) << log;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// One round through the folder: files are taken at the start, then nothing new is found, then a
// known gift and a new one arrive together.
TEST_F(PushTest, desktopInboxDeliversFilesOnceAndMovesThemAside) {
    ProfileTestDir dir;
    const std::filesystem::path inbox = dir.path() / "inbox";
    std::filesystem::create_directories(inbox);
    ProfileTestDir::write((inbox / "a.json").string(), giftPayload("file-a", 10));
    ProfileTestDir::write((inbox / "b.json").string(), nestedPayload({{"a", {{"rubies", 3}}}}));
    // A name with a leading dot is passed over and its file left in place; its 99 coins are
    // missing from the sum below.
    ProfileTestDir::write((inbox / ".partial").string(), giftPayload("hidden", 99));
    ProfileTestDir::write(dir.file("given.json"), giftPayload("given", 100));

    // The inbox and the given file are both dealt with before the call returns: 10 + 3 + 100 =
    // 113.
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
    // Only the new gift adds its 1 coin. "file-a" is marked already, so its second file is moved
    // but not paid.
    EXPECT_EQ(coins(), 114u);
    // "done" holds an a.json from the first round; the second gets a number added instead of
    // replacing it.
    EXPECT_TRUE(std::filesystem::exists(inbox / "done" / "a.json.1"));
}

// An inbox beside a real profile file, as the game has it.
class PushInboxTest : public PushTest {
  protected:
    void SetUp() override {
        // The base comes first, since it opens a profile of its own and would otherwise replace
        // the one on file.
        PushTest::SetUp();
        GlobalProfile::open(dir.file("profile.db"));
        std::filesystem::create_directories(inbox);
    }
    void TearDown() override {
        // The service ends while its profile is still open; then the profile file is let go before
        // `dir` is destroyed.
        PushTest::TearDown();
        GlobalProfile::open("");
    }
    // Starts the desktop service, returning what it wrote to stderr.
    std::string start(const std::string& pushFile = "") {
        // Only one capture of stderr can be active at a time, so a test must not call this within
        // a capture of its own.
        testing::internal::CaptureStderr();
        Push::getInstance().startDesktop(dir.path().string(), pushFile);
        return testing::internal::GetCapturedStderr();
    }
    static std::size_t lines(const std::string& log) {
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
    }
    // Declared before `inbox`, whose initial value is built from it.
    ProfileTestDir dir;
    std::filesystem::path inbox = dir.path() / "inbox";
};

struct Unreadable {
    const char* what;
    std::function<void(const std::filesystem::path& entry, const ProfileTestDir& dir)> make;
};

TEST_F(PushInboxTest, entriesThatAreNoRegularPayloadFileAreRejectedWithOneWarningEach) {
    const std::string secret = dir.file("secret.txt");
    // The content lies behind a link in the inbox; if the link were followed and the text
    // reported, the word SECRET would turn up in the log.
    ProfileTestDir::write(secret, giftPayload("through-link", 40) + " SECRET-CONTENT");
    // These are entries that a plain open and read would follow, overrun or hang on: opening a
    // pipe for reading, for one, blocks until somebody opens it for writing.
    const std::vector<Unreadable> cases = {
        {"link to a gift", [&](const auto& e, const auto&) { std::filesystem::create_symlink(secret, e); }},
        {"link into /proc",
         [](const auto& e, const auto&) { std::filesystem::create_symlink("/proc/self/pagemap", e); }},
        {"dangling link",
         [](const auto& e, const auto&) { std::filesystem::create_symlink("/nonexistent/x", e); }},
        {"over 64 KiB",
         [](const auto& e, const auto&) {
             std::string big = giftPayload("big", 9);
             // Blanks after a JSON text are allowed, so the padded file is still a good gift, and
             // its size, one byte over the limit, is the only reason to refuse it.
             big.resize(pf::DesktopPush::MAX_PAYLOAD_BYTES + 1, ' ');
             ProfileTestDir::write(e.string(), big);
         }},
        {"pipe", [](const auto& e, const auto&) { ASSERT_EQ(::mkfifo(e.c_str(), 0600), 0); }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i].make(inbox / ("entry" + std::to_string(i)), dir);
    ProfileTestDir::write((inbox / "good.json").string(), giftPayload("good", 3));

    const std::string log = start();
    EXPECT_EQ(coins(), 3u) << log;
    // One line for each of the five bad entries and none for good.json, which pays the 3 coins.
    EXPECT_EQ(lines(log), cases.size()) << log;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto name = "entry" + std::to_string(i);
        // symlink_status looks at the entry itself. exists() would follow the link and call a
        // dangling one absent even if it still lay in the inbox.
        EXPECT_EQ(std::filesystem::symlink_status(inbox / name).type(), std::filesystem::file_type::not_found)
            << cases[i].what;
        EXPECT_NE(std::filesystem::symlink_status(inbox / "rejected" / name).type(),
                  std::filesystem::file_type::not_found)
            << cases[i].what;
    }
    EXPECT_TRUE(std::filesystem::exists(inbox / "done" / "good.json"));
    EXPECT_TRUE(std::filesystem::is_symlink(inbox / "rejected" / "entry0")); // the link moved, not its target
    EXPECT_TRUE(std::filesystem::exists(secret));
}

TEST_F(PushInboxTest, givenFileThatCannotBeReadGivesOneWarningAndTheGameGoesOn) {
    // This is the process's own memory, whose beginning is not mapped, so reading from the start
    // fails even where the file can be opened.
    const std::string log = start("/proc/self/mem");
    EXPECT_EQ(lines(log), 1u) << log;
    // The failed file must not cost the player the service: it is there, and the next poll still
    // pays from the inbox.
    EXPECT_NE(Push::getInstance().service(), nullptr);
    ProfileTestDir::write((inbox / "after.json").string(), giftPayload("after", 2));
    pf::Tweens::main().advanceTime(Push::POLL_SECONDS + 0.01);
    EXPECT_EQ(coins(), 2u);
}

// The given file stays where it is, so only the mark stops a second payment; without it the two
// starts would give 200.
TEST_F(PushInboxTest, givenFileIsNeverMovedAndItsMarkKeepsItFromPayingTwice) {
    const std::string given = dir.file("given.json");
    ProfileTestDir::write(given, giftPayload("given", 100));
    start(given);
    start(given); // the next launch with the same file
    EXPECT_EQ(coins(), 100u);
    EXPECT_TRUE(std::filesystem::exists(given));
}

// The mark is set by hand under the same key that a payment uses. The file must still leave the
// inbox, though it brings no coins.
TEST_F(PushInboxTest, giftAlreadyMarkedIsOnlyMovedAside) {
    GlobalProfile::getInstance().setBoolean("pnold", true);
    ProfileTestDir::write((inbox / "old.json").string(), giftPayload("old", 50));
    start();
    EXPECT_EQ(coins(), 0u);
    EXPECT_TRUE(std::filesystem::exists(inbox / "done" / "old.json"));
}

// Another program's connection holding the write lock: every commit of ours fails once the wait is over.
class WriteLock {
  public:
    explicit WriteLock(const std::string& file) {
        sqlite3_open(file.c_str(), &db_);
        // BEGIN IMMEDIATE takes the write lock at once and not at the first write, so it is held
        // as soon as the constructor returns.
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~WriteLock() { release(); }
    void release() {
        // Makes a second call harmless: after an early release() the destructor finds a null
        // handle and does nothing.
        if (db_ == nullptr) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

  private:
    sqlite3* db_ = nullptr;
};

TEST_F(PushInboxTest, giftWhoseCommitFailsStaysInTheInboxUnpaidUntilTheNextTry) {
    ProfileTestDir::write((inbox / "g.json").string(), giftPayload("g", 25));
    WriteLock lock(dir.file("profile.db"));
    const std::string log = start();
    // Coins, mark and file have to agree after the failed commit. Coins without a mark could be
    // paid again, and a mark without coins, or a file already moved, would lose the gift.
    EXPECT_EQ(coins(), 0u) << log;
    EXPECT_FALSE(marked("g"));
    EXPECT_TRUE(std::filesystem::exists(inbox / "g.json"));
    EXPECT_FALSE(std::filesystem::exists(inbox / "done" / "g.json"));

    lock.release();
    ProfileTestDir::write((inbox / "h.json").string(), giftPayload("h", 1)); // anything new: a look inside
    pf::Tweens::main().advanceTime(Push::POLL_SECONDS + 0.01);
    // The waiting gift and the new one are paid in the same poll: 25 + 1 = 26.
    EXPECT_EQ(coins(), 26u);
    EXPECT_TRUE(marked("g"));
    EXPECT_TRUE(std::filesystem::exists(inbox / "done" / "g.json"));
    GlobalProfile::open(dir.file("profile.db")); // what the file itself holds
    EXPECT_EQ(coins(), 26u);
}

TEST_F(PushInboxTest, giftsThatCannotBeStoredAreToldOnceAndTriedAgainOnATimerWithoutATouchOfTheInbox) {
    // The retry is timed by this clock, so the test moves it by hand and need not wait.
    pf::Clock::get().makeVirtual(0);
    for (const char* id : {"a", "b"})
        ProfileTestDir::write((inbox / (std::string(id) + ".json")).string(), giftPayload(id, 10));
    WriteLock lock(dir.file("profile.db"));
    std::string log = start();
    testing::internal::CaptureStderr();
    // Polls a second apart while the inbox counts as just changed: nothing is tried again before its time.
    for (int i = 0; i < 5; ++i) {
        // The loop moves the clock by 5 × 100 = 500 ms in all, which has to stay short of the
        // first retry.
        pf::Clock::get().advance(100);
        Push::getInstance().poll();
    }
    log += testing::internal::GetCapturedStderr();
    // One line from the store, one from the gifts: not one a gift, not one a poll.
    EXPECT_EQ(lines(log), 2u) << log;
    EXPECT_NE(log.find("could not be stored"), std::string::npos) << log;
    // The first and the last place of the text are the same, so it occurs exactly once for the two
    // gifts.
    EXPECT_EQ(log.find("could not be stored"), log.rfind("could not be stored")) << log;
    EXPECT_EQ(coins(), 0u);

    // Room again; nothing touches the inbox: the retry, once due, pays both.
    lock.release();
    // A full retry delay from here makes the attempt due however much of it the loop has already
    // used up.
    pf::Clock::get().advance(pf::DesktopPush::FIRST_RETRY_MS);
    Push::getInstance().poll();
    EXPECT_EQ(coins(), 20u);
    for (const char* id : {"a", "b"})
        EXPECT_TRUE(std::filesystem::exists(inbox / "done" / (std::string(id) + ".json"))) << id;
    // The clock is shared and TearDown leaves it alone, so it has to be made real again here.
    pf::Clock::get().makeReal();
}

// The token goes with the folder handed to startDesktop: the same folder gives the same token
// again, another folder a different one.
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
    // An application id that is not a UUID is enough to get no service at all. The inbox is then
    // not read, so the 10 coins waiting in it stay unpaid.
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

namespace {

// Follows the amounts told to the listener beside the coins paid, which may part: a gift can be
// paid while nobody listens.
TEST_F(PushInboxTest, everyPaidGiftIsToldOnceAndTheOnesPaidBeforeAListenerWhenItComes) {
    const std::string given = dir.file("given.json");
    ProfileTestDir::write(given, giftPayload("at-launch", 30));
    start(given); // paid at the start, before the game listens
    std::vector<std::int64_t> told;
    // Setting the listener hands over the waiting 30 within this very call.
    Push::getInstance().setGiftListener([&](std::int64_t c) { told.push_back(c); });
    EXPECT_EQ(told, std::vector<std::int64_t>{30});

    ProfileTestDir::write((inbox / "a.json").string(), giftPayload("in-play", 4));
    ProfileTestDir::write((inbox / "b.json").string(), giftPayload("at-launch", 30));   // paid already
    ProfileTestDir::write((inbox / "c.json").string(), nestedPayload({{"i", "news"}})); // no gift
    pf::Tweens::main().advanceTime(Push::POLL_SECONDS + 0.01);
    // Of the three files only "in-play" is told: "at-launch" carries its mark already and "news"
    // brings no gift. The coins agree, 30 + 4 = 34.
    EXPECT_EQ(told, (std::vector<std::int64_t>{30, 4}));
    EXPECT_EQ(coins(), 34u);

    // What was never told goes with its service.
    Push::getInstance().setGiftListener(nullptr);
    ProfileTestDir::write((inbox / "d.json").string(), giftPayload("unheard", 6));
    pf::Tweens::main().advanceTime(Push::POLL_SECONDS + 0.01);
    // Ending the service drops the 6 coins' notice still waiting, so the listener set next hears
    // nothing and the list stays at 30 and 4.
    Push::getInstance().start(nullptr);
    Push::getInstance().setGiftListener([&](std::int64_t c) { told.push_back(c); });
    EXPECT_EQ(told, (std::vector<std::int64_t>{30, 4}));
    // The listener refers to `told`, a local of this test, so it must be gone before the test
    // returns.
    Push::getInstance().setGiftListener(nullptr);
}

} // namespace
