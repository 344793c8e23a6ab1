#pragma once
#include "platform/storage/KeyValueStore.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class LevelTemplate;

// The player's progress and settings: the game's only persistent state.
//
// Typed getters with defaults and setters that write through to disk at once unless batched (noFlush,
// then flush()). When the store cannot be kept at all the profile is inaccessible for the whole run:
// every getter gives its default and every setter does nothing, so the game plays on a fresh profile.
// A value of another type than a key's own reads as that key's default.
class GlobalProfile {
  public:
    using Value = pf::KeyValueStore::Value;

    static constexpr const char* KEY_SOUND = "sound";
    static constexpr const char* KEY_MUSIC = "music";
    static constexpr const char* KEY_SOUND_MUTE = "soundmute";
    static constexpr const char* KEY_MUSIC_MUTE = "musicmute";
    static constexpr const char* KEY_INVERT = "invert";
    static constexpr const char* KEY_SCORE = "score";
    static constexpr const char* KEY_SCORE_BEST = "false";
    static constexpr const char* KEY_SCORE_LAST = "true";
    static constexpr const char* KEY_GAMES = "games";
    static constexpr const char* KEY_LEVEL_UNLOCKED = "levelunlocked";
    static constexpr const char* KEY_THEME_UNLOCKED = "themeunlocked";
    static constexpr const char* KEY_BALL_UNLOCKED = "ballunlocked";
    static constexpr const char* KEY_LAST_LEVEL = "lastLevel";
    static constexpr const char* KEY_LAST_THEME = "lastTheme";
    static constexpr const char* KEY_LAST_BALL = "lastBall";
    static constexpr const char* KEY_SECOND = "second";
    static constexpr const char* KEY_FIRST_LAUNCH = "firstLaunch";
    static constexpr const char* KEY_LAST_SPIN_TIME = "lastSpinTime";
    static constexpr const char* KEY_COINS = "coins";
    static constexpr const char* KEY_UUID = "uuid";
    static constexpr const char* KEY_PUSH = "pn";
    static constexpr const char* KEY_ACHIEVEMENT = "a";
    static constexpr const char* KEY_ACHIEVEMENT_REPORT = "aRepState";

    static constexpr double DEFAULT_VOLUME = 1;
    // Written on every opening: the volumes are fixed, the player only mutes.
    static constexpr double OPENING_SOUND_VOLUME = 1;
    static constexpr double OPENING_MUSIC_VOLUME = 0.5;
    // "Nothing chosen yet" for the last level, background and ball.
    static constexpr int NO_CHOICE = -1;

    static constexpr const char* FILE_NAME = "profile.db";
    static constexpr const char* DATA_FOLDER = "brimvex";

    // The single profile; the first call opens the store at the path given to setPath(), or at
    // defaultPath() when none was given. This thread's own while a pf::ThreadOverride<GlobalProfile> scope
    // lasts.
    static GlobalProfile& getInstance();
    // Opens the single profile at path now, replacing any open one. An empty path gives a profile that
    // works but lives in memory only, for tests and tools.
    static GlobalProfile& open(const std::string& path);
    // Chooses where the first getInstance() opens the store (the --profile option); nullopt goes back to
    // defaultPath().
    static void setPath(std::optional<std::string> path);
    // The file the profile is (or will be) kept in; empty when it lives in memory.
    static std::string storePath() { return chosenPath_ ? *chosenPath_ : defaultPath(); }
    // Closes the single profile, committing any batch; the next getInstance() opens it again.
    static void close();
    // $XDG_DATA_HOME/brimvex/profile.db, else ~/.local/share/brimvex/profile.db; empty when neither
    // location is known.
    static std::string defaultPath();

    explicit GlobalProfile(const std::string& path);
    GlobalProfile(const GlobalProfile&) = delete;
    GlobalProfile& operator=(const GlobalProfile&) = delete;

    bool isAccessible() const { return accessible_; }
    // A whole copy of the profile in a new file at `path`; false with the reason.
    bool keepCopy(const std::string& path, std::string& why) { return store_->copyTo(path, why); }
    const pf::KeyValueStore& store() const { return *store_; }

    // Generic access.
    bool getBoolean(const std::string& key, bool defaultValue = false) const;
    void setBoolean(const std::string& key, bool value, bool noFlush = false);
    std::int64_t getInt(const std::string& key, std::int64_t defaultValue = 0) const;
    void setInt(const std::string& key, std::int64_t value, bool noFlush = false);
    // A whole number stored under the key reads as the same real.
    double getNumber(const std::string& key, double defaultValue = 0) const;
    void setNumber(const std::string& key, double value, bool noFlush = false);
    std::optional<std::string> getString(const std::string& key,
                                         std::optional<std::string> defaultValue = std::nullopt) const;
    void setString(const std::string& key, const std::string& value, bool noFlush = false);
    // The stored value whatever its type; monostate when absent or null.
    Value getObject(const std::string& key) const;
    void setObject(const std::string& key, const Value& value, bool noFlush = false);
    // Commits the batch; false when it could not be committed (it is then dropped whole) or when the
    // profile is inaccessible, so nothing of it will outlive the run.
    bool flush();
    // Writes rows of another table of the profile's database in the open batch (see KeyValueStore).
    bool writeInBatch(const std::function<bool(sqlite3* db)>& write);

    // Settings.
    void setSound(double volume);
    double getSound() const;
    void setMusic(double volume);
    double getMusic() const;
    void muteSound(bool mute);
    bool isSoundMuted() const;
    void muteMusic(bool mute);
    bool isMusicMuted() const;
    void invertControls();
    bool isControlsInverted() const;

    // Scores: the best one, or the last round's when last is true. Storing a best score keeps the larger.
    std::int64_t getScore(unsigned level, bool last = false) const;
    void setScore(unsigned level, std::int64_t score, bool last = false, bool noFlush = false);

    std::int64_t getGames() const;
    void increaseGames();

    // Unlock flags only; paying for them is StuffManager's business.
    void unlockLevel(unsigned id);
    bool isLevelUnlocked(unsigned id) const;
    void unlockTheme(unsigned id);
    bool isThemeUnlocked(unsigned id) const;
    void unlockBall(unsigned id);
    bool isBallUnlocked(unsigned id) const;

    // Last choices; NO_CHOICE when nothing was chosen.
    void setLastLevel(int level);
    int getLastLevel() const;
    void setLastTheme(unsigned level, int theme);
    int getLastTheme(unsigned level) const;
    void setLastBall(unsigned level, int ball);
    int getLastBall(unsigned level) const;

    // Start markers; the first launch is milliseconds since 1970-01-01 UTC.
    bool isSecond() const;
    void setSecond();
    void setFistLaunchTime();
    double getFirstLaunchTime() const;

    // Time of the last free spin of the prize wheel, milliseconds since 1970-01-01 UTC.
    void setLastSpinTime(double time);
    double getLastSpinTime() const;

    // Only CoinManager keeps the balance.
    void setCoins(std::int64_t coins, bool noFlush = false);
    std::int64_t getCoins() const;

    // Questions over the loaded level configuration. With no configuration loaded nothing counts as
    // all unlocked, so no "everything bought" badge or achievement can fire by mistake.
    bool isLevelsUnlocked() const;
    bool isThemesUnlocked(unsigned level) const;
    bool isAllThemesUnlocked() const;
    bool isBallsUnlocked(unsigned level) const;
    bool isAllBallsUnlocked() const;
    // The same questions over a given list of levels.
    bool isLevelsUnlocked(const std::vector<LevelTemplate>& levels) const;
    bool isThemesUnlocked(const LevelTemplate& level) const;
    bool isAllThemesUnlocked(const std::vector<LevelTemplate>& levels) const;
    bool isBallsUnlocked(const LevelTemplate& level) const;
    bool isAllBallsUnlocked(const std::vector<LevelTemplate>& levels) const;

    // Keys built as a prefix followed by a decimal id.
    static std::string scoreKey(unsigned level, bool last);
    static std::string idKey(const char* prefix, long long id);

  private:
    GlobalProfile(std::unique_ptr<pf::KeyValueStore> store, bool usable);
    bool allFlagsSet(const char* prefix, const std::vector<unsigned>& ids) const;

    std::unique_ptr<pf::KeyValueStore> store_;
    bool accessible_ = false;

    static inline std::unique_ptr<GlobalProfile> instance_;
    static inline std::optional<std::string> chosenPath_;
};
