/*
 * Keeps the player's progress and settings in a key-value store and answers questions about them.
 * Settings, scores, unlock flags, last choices and coins pass through typed getters and setters
 * down to getObject() and setObject(), where accessible_ decides whether the store is reached at
 * all. Without a usable store the game still runs: reads give the caller's default and writes are
 * dropped. The shared instance opens on first use, at the chosen path or else the default one, and
 * the questions at the end combine the unlock flags with the level configuration.
 */
#include "app/GlobalProfile.h"

#include "platform/display/ThreadOverride.h"
#include "platform/services/Clock.h"
#include "platform/storage/UserFolders.h"
#include "spikes/parser/ConfigParser.h"
#include "spikes/parser/LevelTemplate.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>

namespace {

// The value under the key if it has exactly the type T, else nothing.
template <typename T> std::optional<T> typed(const GlobalProfile::Value& value) {
    if (const T* held = std::get_if<T>(&value)) return *held;
    return std::nullopt;
}

} // namespace

GlobalProfile& GlobalProfile::getInstance() {
    // A thread's own profile answers first, so such a thread neither opens nor touches the shared
    // one. open() and close() act on instance_ alone and leave an override in place.
    if (GlobalProfile* own = pf::ThreadOverride<GlobalProfile>::get()) return *own;
    if (instance_) return *instance_;
    const std::string path = chosenPath_ ? *chosenPath_ : defaultPath();
    // Only a missing default folder leads here. A path chosen through open() or setPath() goes
    // straight to the store, even if it is empty.
    if (!chosenPath_ && path.empty()) {
        // No home to keep a profile in: the run goes on as with a store that cannot be opened.
        std::cerr << "warning: no data folder is known (neither XDG_DATA_HOME nor HOME is set); "
                     "progress will not be kept\n";
        // Passing false makes the profile inaccessible whatever the store reports, so no value is
        // read from or written to it.
        instance_.reset(new GlobalProfile(std::make_unique<pf::KeyValueStore>(""), false));
    } else {
        instance_ = std::make_unique<GlobalProfile>(path);
    }
    return *instance_;
}

GlobalProfile& GlobalProfile::open(const std::string& path) {
    // Remembered so that getInstance() opens the same file again after a close().
    chosenPath_ = path;
    // The old store closes (committing any batch) before the new one opens, in case both are one file.
    instance_.reset();
    instance_ = std::make_unique<GlobalProfile>(path);
    return *instance_;
}

// Changes only which file the next opening uses. A profile that is already open stays on its old
// file until close() is called.
void GlobalProfile::setPath(std::optional<std::string> path) {
    chosenPath_ = std::move(path);
}

void GlobalProfile::close() {
    // Destroys the profile, so references from getInstance() or open() must not be kept across
    // this call. The next getInstance() opens it again.
    instance_.reset();
}

std::string GlobalProfile::defaultPath() {
    const std::string folder = pf::UserFolders::standard(DATA_FOLDER).data;
    // An empty folder must give an empty path: joined with the file name it would become a
    // relative path, and the profile would land in the working directory.
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / FILE_NAME).string();
}

GlobalProfile::GlobalProfile(const std::string& path)
    : GlobalProfile(std::make_unique<pf::KeyValueStore>(path), true) {}

// accessible_ is worked out from store_, since the parameter has already been moved from. Members
// are initialised in the order of their declaration, so store_ has to be declared before
// accessible_.
GlobalProfile::GlobalProfile(std::unique_ptr<pf::KeyValueStore> store, bool usable)
    : store_(std::move(store)), accessible_(usable && !store_->isFallback()) {
    // Every opening writes both volumes over the stored ones, so a volume set in an earlier run
    // does not carry over. The mute flags have keys of their own and are left as they were.
    setSound(OPENING_SOUND_VOLUME);
    setMusic(OPENING_MUSIC_VOLUME);
}

// --- generic access -------------------------------------------------------------------------------------

GlobalProfile::Value GlobalProfile::getObject(const std::string& key) const {
    // The empty alternative matches none of the types the getters ask for, so each of them falls
    // back to its caller's default.
    if (!accessible_) return std::monostate{};
    return store_->get(key);
}

void GlobalProfile::setObject(const std::string& key, const Value& value, bool noFlush) {
    if (!accessible_) return;
    store_->set(key, value, noFlush);
}

bool GlobalProfile::flush() {
    // Unlike the setters, which drop a write silently, flush() and writeInBatch() return false
    // when there is no usable store.
    return accessible_ && store_->flush();
}

bool GlobalProfile::writeInBatch(const std::function<bool(sqlite3* db)>& write) {
    return accessible_ && store_->writeInBatch(write);
}

bool GlobalProfile::getBoolean(const std::string& key, bool defaultValue) const {
    // The type must match exactly: a whole number 1 stored under the key is not read as true but
    // gives the default.
    return typed<bool>(getObject(key)).value_or(defaultValue);
}

void GlobalProfile::setBoolean(const std::string& key, bool value, bool noFlush) {
    setObject(key, value, noFlush);
}

std::int64_t GlobalProfile::getInt(const std::string& key, std::int64_t defaultValue) const {
    return typed<std::int64_t>(getObject(key)).value_or(defaultValue);
}

void GlobalProfile::setInt(const std::string& key, std::int64_t value, bool noFlush) {
    setObject(key, value, noFlush);
}

double GlobalProfile::getNumber(const std::string& key, double defaultValue) const {
    const Value value = getObject(key);
    // Accepts both kinds of number, so a stored whole 5 reads as 5.0. getInt() does not do the
    // reverse: a stored 5.0 gives its default.
    if (const auto whole = typed<std::int64_t>(value)) return static_cast<double>(*whole);
    return typed<double>(value).value_or(defaultValue);
}

void GlobalProfile::setNumber(const std::string& key, double value, bool noFlush) {
    setObject(key, value, noFlush);
}

std::optional<std::string> GlobalProfile::getString(const std::string& key,
                                                    std::optional<std::string> defaultValue) const {
    // The default may itself be empty, which lets a caller tell a missing text from a stored empty
    // one.
    if (auto text = typed<std::string>(getObject(key))) return text;
    return defaultValue;
}

void GlobalProfile::setString(const std::string& key, const std::string& value, bool noFlush) {
    setObject(key, value, noFlush);
}

// --- keys -----------------------------------------------------------------------------------------------

std::string GlobalProfile::scoreKey(unsigned level, bool last) {
    return KEY_SCORE + std::to_string(level) + (last ? KEY_SCORE_LAST : KEY_SCORE_BEST);
}

std::string GlobalProfile::idKey(const char* prefix, long long id) {
    return prefix + std::to_string(id);
}

// --- settings -------------------------------------------------------------------------------------------

void GlobalProfile::setSound(double volume) {
    setNumber(KEY_SOUND, volume);
}
double GlobalProfile::getSound() const {
    return getNumber(KEY_SOUND, DEFAULT_VOLUME);
}
void GlobalProfile::setMusic(double volume) {
    setNumber(KEY_MUSIC, volume);
}
double GlobalProfile::getMusic() const {
    return getNumber(KEY_MUSIC, DEFAULT_VOLUME);
}
void GlobalProfile::muteSound(bool mute) {
    setBoolean(KEY_SOUND_MUTE, mute);
}
bool GlobalProfile::isSoundMuted() const {
    return getBoolean(KEY_SOUND_MUTE);
}
void GlobalProfile::muteMusic(bool mute) {
    setBoolean(KEY_MUSIC_MUTE, mute);
}
bool GlobalProfile::isMusicMuted() const {
    return getBoolean(KEY_MUSIC_MUTE);
}
void GlobalProfile::invertControls() {
    // Flips the stored flag rather than setting it, so a second call undoes the first.
    setBoolean(KEY_INVERT, !isControlsInverted());
}
bool GlobalProfile::isControlsInverted() const {
    return getBoolean(KEY_INVERT);
}

// --- scores and rounds ----------------------------------------------------------------------------------

std::int64_t GlobalProfile::getScore(unsigned level, bool last) const {
    return getInt(scoreKey(level, last));
}

void GlobalProfile::setScore(unsigned level, std::int64_t score, bool last, bool noFlush) {
    // The last score is replaced even by a lower one, and the best score is not touched. Recording
    // both takes two calls.
    if (last) {
        setInt(scoreKey(level, true), score, noFlush);
        return;
    }
    // The best score never goes down: with 12 stored, a score of 9 writes 12 again and a score of
    // 15 writes 15.
    setInt(scoreKey(level, false), std::max(getScore(level), score), noFlush);
}

std::int64_t GlobalProfile::getGames() const {
    return getInt(KEY_GAMES);
}
void GlobalProfile::increaseGames() {
    // Without a usable store the write is dropped, so the count stays at the default however many
    // rounds are played.
    setInt(KEY_GAMES, getGames() + 1);
}

// --- unlock flags ---------------------------------------------------------------------------------------

void GlobalProfile::unlockLevel(unsigned id) {
    setBoolean(idKey(KEY_LEVEL_UNLOCKED, id), true);
}
bool GlobalProfile::isLevelUnlocked(unsigned id) const {
    return getBoolean(idKey(KEY_LEVEL_UNLOCKED, id));
}
void GlobalProfile::unlockTheme(unsigned id) {
    // The key holds the theme's id and no level, so a theme listed by several levels is unlocked
    // for all of them at once. Balls work the same way.
    setBoolean(idKey(KEY_THEME_UNLOCKED, id), true);
}
bool GlobalProfile::isThemeUnlocked(unsigned id) const {
    return getBoolean(idKey(KEY_THEME_UNLOCKED, id));
}
void GlobalProfile::unlockBall(unsigned id) {
    setBoolean(idKey(KEY_BALL_UNLOCKED, id), true);
}
bool GlobalProfile::isBallUnlocked(unsigned id) const {
    return getBoolean(idKey(KEY_BALL_UNLOCKED, id));
}

// --- last choices ---------------------------------------------------------------------------------------

namespace {

// A stored choice outside the range of ids reads as no choice at all rather than as a wrapped id.
int asChoice(std::int64_t stored) {
    // The range is checked before the cast. A stored 4294967296 would otherwise wrap to 0 in a
    // 32-bit int and pass for a real id.
    return stored >= GlobalProfile::NO_CHOICE && stored <= std::numeric_limits<int>::max()
               ? static_cast<int>(stored)
               : GlobalProfile::NO_CHOICE;
}

} // namespace

void GlobalProfile::setLastLevel(int level) {
    setInt(KEY_LAST_LEVEL, level);
}
int GlobalProfile::getLastLevel() const {
    return asChoice(getInt(KEY_LAST_LEVEL, NO_CHOICE));
}
void GlobalProfile::setLastTheme(unsigned level, int theme) {
    // The key is built from the level, so each level remembers its own theme, and likewise its own
    // ball. The theme is the value here, whereas in the unlock flags its id is part of the key.
    setInt(idKey(KEY_LAST_THEME, level), theme);
}
int GlobalProfile::getLastTheme(unsigned level) const {
    return asChoice(getInt(idKey(KEY_LAST_THEME, level), NO_CHOICE));
}
void GlobalProfile::setLastBall(unsigned level, int ball) {
    setInt(idKey(KEY_LAST_BALL, level), ball);
}
int GlobalProfile::getLastBall(unsigned level) const {
    return asChoice(getInt(idKey(KEY_LAST_BALL, level), NO_CHOICE));
}

// --- markers, wheel, coins ------------------------------------------------------------------------------

bool GlobalProfile::isSecond() const {
    return getBoolean(KEY_SECOND);
}
void GlobalProfile::setSecond() {
    setBoolean(KEY_SECOND, true);
}
void GlobalProfile::setFistLaunchTime() {
    // Each call replaces the stored time, so the caller must make it only once for the first
    // launch to be kept. A double holds whole milliseconds exactly up to 2^53, far above present
    // clock values.
    setNumber(KEY_FIRST_LAUNCH, static_cast<double>(pf::Clock::get().wallMillis()));
}
double GlobalProfile::getFirstLaunchTime() const {
    return getNumber(KEY_FIRST_LAUNCH);
}

void GlobalProfile::setLastSpinTime(double time) {
    setNumber(KEY_LAST_SPIN_TIME, time);
}
double GlobalProfile::getLastSpinTime() const {
    return getNumber(KEY_LAST_SPIN_TIME);
}

void GlobalProfile::setCoins(std::int64_t coins, bool noFlush) {
    // Replaces the balance instead of adding to it; a caller that awards coins has to start from
    // getCoins().
    setInt(KEY_COINS, coins, noFlush);
}
std::int64_t GlobalProfile::getCoins() const {
    return getInt(KEY_COINS);
}

// --- questions over the level configuration ------------------------------------------------------------

bool GlobalProfile::allFlagsSet(const char* prefix, const std::vector<unsigned>& ids) const {
    // An empty list gives true, so a level that lists no themes or balls counts as complete and
    // does not hold back the checks over all levels.
    return std::all_of(ids.begin(), ids.end(), [&](unsigned id) { return getBoolean(idKey(prefix, id)); });
}

bool GlobalProfile::isLevelsUnlocked(const std::vector<LevelTemplate>& levels) const {
    // The test for an empty list is needed because all_of is true for no elements: without it, a
    // configuration with no levels would count as fully unlocked.
    return !levels.empty() && std::all_of(levels.begin(), levels.end(), [&](const LevelTemplate& level) {
        return isLevelUnlocked(level.getId());
    });
}

bool GlobalProfile::isThemesUnlocked(const LevelTemplate& level) const {
    return allFlagsSet(KEY_THEME_UNLOCKED, level.getStuffThemes());
}

bool GlobalProfile::isAllThemesUnlocked(const std::vector<LevelTemplate>& levels) const {
    return !levels.empty() && std::all_of(levels.begin(), levels.end(), [&](const LevelTemplate& level) {
        return isThemesUnlocked(level);
    });
}

bool GlobalProfile::isBallsUnlocked(const LevelTemplate& level) const {
    return allFlagsSet(KEY_BALL_UNLOCKED, level.getStuffBalls());
}

bool GlobalProfile::isAllBallsUnlocked(const std::vector<LevelTemplate>& levels) const {
    return !levels.empty() && std::all_of(levels.begin(), levels.end(),
                                          [&](const LevelTemplate& level) { return isBallsUnlocked(level); });
}

bool GlobalProfile::isLevelsUnlocked() const {
    // The forms without a list ask the loaded configuration and pass its levels to the forms
    // above, so the rules for empty lists hold here too.
    return isLevelsUnlocked(ConfigParser::getInstance().getLevels());
}

bool GlobalProfile::isThemesUnlocked(unsigned level) const {
    const LevelTemplate* found = ConfigParser::getInstance().getLevel(level);
    // A level the configuration does not know counts as not unlocked. The null test must come
    // first, as the pointer is dereferenced right after it.
    return found != nullptr && isThemesUnlocked(*found);
}

bool GlobalProfile::isAllThemesUnlocked() const {
    return isAllThemesUnlocked(ConfigParser::getInstance().getLevels());
}

bool GlobalProfile::isBallsUnlocked(unsigned level) const {
    const LevelTemplate* found = ConfigParser::getInstance().getLevel(level);
    return found != nullptr && isBallsUnlocked(*found);
}

bool GlobalProfile::isAllBallsUnlocked() const {
    return isAllBallsUnlocked(ConfigParser::getInstance().getLevels());
}
