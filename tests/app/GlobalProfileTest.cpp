/*
 * Checks how the player's profile reads, writes and survives on disk, covering typed values with
 * their defaults, batched writes, stores that cannot be opened, damaged files and the choice of
 * path. The profile is one shared instance reached through static calls, so what a test leaves
 * open carries over to the next. The fixture opens a file in its own folder before each test and
 * switches to an in-memory profile afterwards; the path tests have no fixture and do that
 * themselves where it matters. Several tests look past the profile, through its store or a second
 * one on the same file, to see what was really kept.
 */
#include "app/GlobalProfile.h"

#include "platform/services/Clock.h"
#include "platform/storage/ProfileTestDir.h"
#include "spikes/parser/ConfigParser.h"

#include <gtest/gtest.h>

#include <functional>

using Value = GlobalProfile::Value;

namespace {

class GlobalProfileTest : public ::testing::Test {
  protected:
    void SetUp() override { profile = &GlobalProfile::open(file); }
    // Leaves a profile in memory behind, so nothing later writes into the removed folder.
    void TearDown() override { GlobalProfile::open(""); }

    // Goes through a full opening of the same file, so the fixed volumes are written again and
    // sound and music set earlier do not survive it. The pointer is refreshed from the returned
    // reference; call this after opening another path directly, because such a call leaves the
    // pointer as it was.
    GlobalProfile& reopen() { return *(profile = &GlobalProfile::open(file)); }

    // Must stay above the file path, whose initialiser calls it: members are initialised in the
    // order they are declared.
    ProfileTestDir dir;
    std::string file = dir.file("profile.db");
    GlobalProfile* profile = nullptr;
};

// Two levels the way the reader builds them: level 3 lists background 8 before 7 and ball 402 before 401.
const char* TWO_LEVELS = R"(<config><levels>
    <lvl id="0" form="4" random="true" lvlCost="0" themeCost="50" ballCost="25"><stuff themes="1,2" ball="101,102"/></lvl>
    <lvl id="3" form="8" random="true" lvlCost="400" themeCost="200" ballCost="100"><stuff themes="8,7" ball="402,401"/></lvl>
</levels></config>)";

// Restores an environment variable at the end of a test.
class ScopedEnv {
  public:
    // Copies the old value at once, since a later setenv may invalidate the pointer getenv
    // returned. The name is kept as a bare pointer, so it has to outlive the object; the string
    // literals used here do.
    explicit ScopedEnv(const char* name) : name_(name) {
        const char* old = std::getenv(name);
        if (old != nullptr) old_ = old;
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, at a moment of its own.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    // Empty means the variable was not set at all, which the destructor restores by unsetting it;
    // a variable set to an empty string is put back as empty.
    std::optional<std::string> old_;
};

} // namespace

TEST_F(GlobalProfileTest, freshProfileGivesEveryDefault) {
    const GlobalProfile& p = *profile;
    EXPECT_TRUE(p.isAccessible());
    EXPECT_EQ(p.getLastLevel(), -1);
    EXPECT_EQ(p.getLastTheme(2), -1);
    EXPECT_EQ(p.getLastBall(2), -1);
    EXPECT_EQ(p.getScore(3), 0);
    EXPECT_EQ(p.getScore(3, true), 0);
    EXPECT_EQ(p.getGames(), 0);
    EXPECT_FALSE(p.isLevelUnlocked(0));
    EXPECT_FALSE(p.isThemeUnlocked(1));
    EXPECT_FALSE(p.isBallUnlocked(101));
    // Opening writes the fixed volumes.
    EXPECT_EQ(p.getSound(), 1);
    // This is the value written by opening, not the default of the key: with no usable value
    // stored, music reads as 1.
    EXPECT_EQ(p.getMusic(), 0.5);
    EXPECT_FALSE(p.isSoundMuted());
    EXPECT_FALSE(p.isMusicMuted());
    EXPECT_FALSE(p.isControlsInverted());
    EXPECT_FALSE(p.isSecond());
    EXPECT_EQ(p.getFirstLaunchTime(), 0);
    EXPECT_EQ(p.getLastSpinTime(), 0);
    EXPECT_EQ(p.getCoins(), 0);
    EXPECT_EQ(p.getString(GlobalProfile::KEY_UUID), std::nullopt);
    EXPECT_FALSE(p.getBoolean("pn17"));
    EXPECT_EQ(p.getInt("aCgkI_ach"), 0);
    EXPECT_EQ(p.getObject("anything").index(), 0u);
}

TEST_F(GlobalProfileTest, valuesSurviveReopeningUnderTheirOwnKeysAndTypes) {
    profile->setScore(2, 40);
    profile->setScore(2, 25, true);
    profile->increaseGames();
    profile->unlockLevel(3);
    profile->unlockTheme(8);
    profile->unlockBall(402);
    profile->setLastLevel(3);
    profile->setLastTheme(3, 8);
    profile->setLastBall(3, 402);
    profile->setSecond();
    profile->setLastSpinTime(1.5e12);
    profile->setCoins(321);
    profile->muteSound(true);
    profile->muteMusic(true);
    profile->invertControls();
    profile->setString(GlobalProfile::KEY_UUID, "7d1f");
    // The values are checked after a new opening, which also writes the sound and music rows
    // expected below.
    reopen();

    // Read back through a plain store, so the key names and types are checked, not just a round trip.
    const pf::KeyValueStore& raw = profile->store();
    // Variants are equal only when they hold the same alternative, so the integers are spelled as
    // int64: a games counter of 1 stored as true or 1.0 would fail. The score keys end in the flag
    // passed to setScore, false for the best score and true for the last one.
    const std::vector<std::pair<std::string, Value>> expected = {
        {"score2false", std::int64_t{40}},
        {"score2true", std::int64_t{25}},
        {"games", std::int64_t{1}},
        {"levelunlocked3", true},
        {"themeunlocked8", true},
        {"ballunlocked402", true},
        {"lastLevel", std::int64_t{3}},
        {"lastTheme3", std::int64_t{8}},
        {"lastBall3", std::int64_t{402}},
        {"second", true},
        {"lastSpinTime", 1.5e12},
        {"coins", std::int64_t{321}},
        {"soundmute", true},
        {"musicmute", true},
        {"invert", true},
        {"uuid", std::string("7d1f")},
        {"sound", 1.0},
        {"music", 0.5},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(raw.get(key), value) << key;
    EXPECT_EQ(profile->getScore(2), 40);
    EXPECT_EQ(profile->getLastBall(3), 402);
    EXPECT_EQ(profile->getCoins(), 321);
}

// No conversion is attempted: the text "12", the number 12.5 and the integer 1 for a flag all read
// as if nothing were stored. Music holding false reads as 1 and not 0.5, which shows that the
// default differs from the volume written at opening.
TEST_F(GlobalProfileTest, valueOfAnotherTypeReadsAsTheKeysDefault) {
    struct Case {
        const char* key;
        Value stored;
        std::function<bool(const GlobalProfile&)> readsDefault;
    };
    const std::vector<Case> cases = {
        {"coins", std::string("12"), [](const GlobalProfile& p) { return p.getCoins() == 0; }},
        {"coins", 12.5, [](const GlobalProfile& p) { return p.getCoins() == 0; }},
        {"second", std::int64_t{1}, [](const GlobalProfile& p) { return !p.isSecond(); }},
        {"soundmute", std::string("true"), [](const GlobalProfile& p) { return !p.isSoundMuted(); }},
        {"lastLevel", true, [](const GlobalProfile& p) { return p.getLastLevel() == -1; }},
        {"lastLevel", 2.0, [](const GlobalProfile& p) { return p.getLastLevel() == -1; }},
        {"lastBall1", std::string("101"), [](const GlobalProfile& p) { return p.getLastBall(1) == -1; }},
        {"sound", std::string("loud"), [](const GlobalProfile& p) { return p.getSound() == 1; }},
        {"music", false, [](const GlobalProfile& p) { return p.getMusic() == 1; }},
        {"score1false", 9.9, [](const GlobalProfile& p) { return p.getScore(1) == 0; }},
        {"levelunlocked1", std::int64_t{1}, [](const GlobalProfile& p) { return !p.isLevelUnlocked(1); }},
        {"uuid", std::int64_t{5}, [](const GlobalProfile& p) { return !p.getString("uuid").has_value(); }},
        {"firstLaunch", std::string("yesterday"),
         [](const GlobalProfile& p) { return p.getFirstLaunchTime() == 0; }},
        // A stored null is as good as nothing.
        {"lastLevel", std::monostate{}, [](const GlobalProfile& p) { return p.getLastLevel() == -1; }},
        {"music", std::monostate{}, [](const GlobalProfile& p) { return p.getMusic() == 1; }},
    };
    // All cases share one profile and some share a key, so each is read back right after its
    // write, before the next one replaces it.
    for (const Case& c : cases) {
        profile->setObject(c.key, c.stored);
        EXPECT_TRUE(c.readsDefault(*profile)) << c.key << " holding type " << c.stored.index();
    }
    // A best score of the wrong type is replaced, not compared against.
    profile->setObject("score1false", std::string("99"));
    // Were the stored "99" taken as a number, 5 would lose to it and the best score would not
    // change.
    profile->setScore(1, 5);
    EXPECT_EQ(profile->getScore(1), 5);
}

// With 40 stored, 25 is ignored as a best score but accepted as the last score, under a separate
// key, and leaves the 40 alone; 41 then replaces it.
TEST_F(GlobalProfileTest, bestScoreKeepsTheLargerAndLastScoreIsTakenAsIs) {
    profile->setScore(2, 40);
    profile->setScore(2, 25);
    EXPECT_EQ(profile->getScore(2), 40);
    profile->setScore(2, 25, true);
    EXPECT_EQ(profile->getScore(2, true), 25);
    EXPECT_EQ(profile->getScore(2), 40);
    profile->setScore(2, 41);
    EXPECT_EQ(profile->getScore(2), 41);
    EXPECT_EQ(profile->getScore(3), 0);
}

TEST_F(GlobalProfileTest, togglesCountersAndTimes) {
    const bool first = profile->isControlsInverted();
    profile->invertControls();
    EXPECT_NE(profile->isControlsInverted(), first);
    profile->invertControls();
    EXPECT_EQ(profile->isControlsInverted(), first);

    for (int i = 0; i < 3; ++i)
        profile->increaseGames();
    EXPECT_EQ(profile->getGames(), 3);

    // The clock is shared by the whole process, so it is made real again straight after the one
    // call that reads it. The time comes back as a double, which holds a millisecond count of this
    // size exactly, so comparing for equality is sound.
    pf::Clock::get().makeVirtual(1'700'000'000'123);
    profile->setFistLaunchTime();
    pf::Clock::get().makeReal();
    EXPECT_EQ(profile->getFirstLaunchTime(), 1'700'000'000'123.0);

    profile->setSound(0.25);
    profile->setMusic(0.75);
    EXPECT_EQ(profile->getSound(), 0.25);
    EXPECT_EQ(profile->getMusic(), 0.75);
    // Every opening puts the fixed volumes back.
    reopen();
    EXPECT_EQ(profile->getSound(), 1);
    EXPECT_EQ(profile->getMusic(), 0.5);
}

TEST_F(GlobalProfileTest, batchedWritesReachTheDiskOnlyWithFlush) {
    // The last argument defers the write. Values are i + 1, so even a0 holds 1 and cannot be
    // mistaken for the default of 0.
    for (int i = 0; i < 45; ++i)
        profile->setInt("a" + std::to_string(i), i + 1, true);
    profile->setBoolean("pn9", true, true);
    // The profile sees its own batched values before they are flushed; only another store on the
    // file does not.
    EXPECT_EQ(profile->getInt("a44"), 45);
    {
        pf::KeyValueStore other(file);
        EXPECT_FALSE(other.has("a0"));
        EXPECT_FALSE(other.has("a44"));
        EXPECT_FALSE(other.has("pn9"));
    }
    profile->flush();
    pf::KeyValueStore other(file);
    EXPECT_EQ(other.get("a0"), Value(std::int64_t{1}));
    EXPECT_EQ(other.get("a44"), Value(std::int64_t{45}));
    EXPECT_EQ(other.get("pn9"), Value(true));
}

TEST_F(GlobalProfileTest, inaccessibleStoreGivesDefaultsAndKeepsNothing) {
    // An ordinary file stands where the profile's folder should be, so no database can be created
    // beneath it.
    const std::string blocker = dir.file("blocker");
    ProfileTestDir::write(blocker, "x");
    ::testing::internal::CaptureStderr();
    GlobalProfile& p = GlobalProfile::open(blocker + "/profile.db");
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(p.isAccessible());
    // Even the volumes that opening writes are not kept here, so music reads as its default of 1
    // instead of 0.5.
    EXPECT_EQ(p.getMusic(), 1);
    EXPECT_EQ(p.getSound(), 1);
    p.setSecond();
    EXPECT_FALSE(p.isSecond());
    p.setCoins(50);
    EXPECT_EQ(p.getCoins(), 0);
    p.setScore(2, 40);
    EXPECT_EQ(p.getScore(2), 0);
    p.setInt("a1", 3, true);
    p.flush();
    EXPECT_EQ(p.getInt("a1"), 0);
}

TEST_F(GlobalProfileTest, damagedProfileIsKeptAsideAndAFreshOneUsed) {
    profile->setCoins(900);
    // Lets go of the file before it is overwritten, so the damage is not done beneath an open
    // database.
    GlobalProfile::open("");
    // A real SQLite header has a zero byte after the 3; here a space follows, so the file is not
    // accepted as a database.
    const std::string damaged = "SQLite format 3 -- but truncated garbage follows";
    ProfileTestDir::write(file, damaged);
    ::testing::internal::CaptureStderr();
    reopen();
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(warnings.empty());
    ASSERT_TRUE(profile->isAccessible());
    EXPECT_EQ(profile->getCoins(), 0);
    EXPECT_EQ(profile->getMusic(), 0.5);
    ASSERT_FALSE(profile->store().movedAsidePath().empty());
    EXPECT_EQ(ProfileTestDir::read(profile->store().movedAsidePath()), damaged);
    profile->setCoins(7);
    reopen();
    EXPECT_EQ(profile->getCoins(), 7);
}

TEST_F(GlobalProfileTest, derivedQueriesAskForEveryItemOfTheLevels) {
    ConfigParser parser;
    std::string error;
    ASSERT_TRUE(parser.parse(TWO_LEVELS, "two.xml", error)) << error;
    const std::vector<LevelTemplate>& levels = parser.getLevels();
    // Index 1 is the level with id 3; unlocking goes by id, not by position in the list.
    const LevelTemplate& desert = levels[1];

    EXPECT_FALSE(profile->isLevelsUnlocked(levels));
    profile->unlockLevel(0);
    EXPECT_FALSE(profile->isLevelsUnlocked(levels));
    profile->unlockLevel(3);
    EXPECT_TRUE(profile->isLevelsUnlocked(levels));

    profile->unlockTheme(8);
    EXPECT_FALSE(profile->isThemesUnlocked(desert));
    profile->unlockTheme(7);
    EXPECT_TRUE(profile->isThemesUnlocked(desert));
    EXPECT_FALSE(profile->isAllThemesUnlocked(levels));
    profile->unlockTheme(1);
    profile->unlockTheme(2);
    EXPECT_TRUE(profile->isAllThemesUnlocked(levels));

    // Leaves out 401, so level 0 is complete while level 3 still lacks one ball.
    for (unsigned ball : {101u, 102u, 402u})
        profile->unlockBall(ball);
    EXPECT_TRUE(profile->isBallsUnlocked(levels[0]));
    EXPECT_FALSE(profile->isBallsUnlocked(desert));
    EXPECT_FALSE(profile->isAllBallsUnlocked(levels));
    profile->unlockBall(401);
    EXPECT_TRUE(profile->isAllBallsUnlocked(levels));

    // Nothing to own means nothing is "all owned".
    EXPECT_FALSE(profile->isLevelsUnlocked(std::vector<LevelTemplate>{}));
    EXPECT_FALSE(profile->isAllBallsUnlocked(std::vector<LevelTemplate>{}));
}

TEST(GlobalProfilePath, followsTheXdgDataFolder) {
    ScopedEnv dataHome("XDG_DATA_HOME");
    ScopedEnv home("HOME");
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(GlobalProfile::defaultPath(), "/data/here/brimvex/profile.db");
    // A relative XDG_DATA_HOME is not to be used.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(GlobalProfile::defaultPath(), "/home/player/.local/share/brimvex/profile.db");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GlobalProfile::defaultPath(), "/home/player/.local/share/brimvex/profile.db");
    unsetenv("HOME");
    EXPECT_EQ(GlobalProfile::defaultPath(), "");
}

TEST(GlobalProfilePath, noKnownDataFolderGivesAnInaccessibleProfile) {
    ScopedEnv dataHome("XDG_DATA_HOME");
    ScopedEnv home("HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // Drops any open profile, so that getInstance has to open one and meets the missing path.
    GlobalProfile::close();
    // Start-up would normally have chosen a path; here nobody did.
    GlobalProfile::setPath(std::nullopt);
    ::testing::internal::CaptureStderr();
    GlobalProfile& p = GlobalProfile::getInstance();
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
    EXPECT_FALSE(p.isAccessible());
    p.setSecond();
    EXPECT_FALSE(p.isSecond());
    GlobalProfile::open("");
}

TEST(GlobalProfilePath, emptyPathGivesAWorkingProfileInMemory) {
    GlobalProfile& p = GlobalProfile::open("");
    EXPECT_TRUE(p.isAccessible());
    EXPECT_FALSE(p.store().isPersistent());
    EXPECT_EQ(p.getMusic(), 0.5);
    p.setCoins(3);
    EXPECT_EQ(p.getCoins(), 3);
    // Each opening of the empty path starts afresh, so the 3 coins are gone.
    EXPECT_EQ(GlobalProfile::open("").getCoins(), 0);
}

TEST(GlobalProfilePath, firstUseOpensTheChosenPath) {
    ProfileTestDir dir;
    // The test does not create the sub folder; opening the profile has to.
    const std::string chosen = dir.file("sub/chosen.db");
    GlobalProfile::setPath(chosen);
    GlobalProfile::close();
    GlobalProfile::getInstance().setCoins(12);
    EXPECT_TRUE(std::filesystem::exists(chosen));
    GlobalProfile::close();
    // The instance was closed in between, so the 12 can only come from the file.
    EXPECT_EQ(GlobalProfile::getInstance().getCoins(), 12);
    // Moves the shared profile off the file before the temporary folder goes away at the end of
    // the test.
    GlobalProfile::open("");
}
