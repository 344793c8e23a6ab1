/*
 * Takes settings that may be partly empty and builds a ready server context from them, stopping at
 * the first step that fails with the reason in `error`. `prepare` drives the other methods and
 * writes each default it picks back into the context's settings, so later code reads the values in
 * use. The order matters: the secret comes before the keys, the game before its data folder, the
 * level count before the daily challenge, and the storage before the question whether its reads
 * need threads.
 */
#include "ServerSetup.h"

#include "InProcessVerifier.h"
#include "ReplayCheckVerifier.h"
#include "Secrets.h"
#include "StorageFactory.h"

#include "replay/HeadlessRound.h"
#include "spikes/Resources.h"
#include "spikes/parser/ConfigParser.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MIN_SECRET_BYTES = 32;
constexpr std::size_t MAX_SETTINGS_BYTES = 1 << 20;

// Falls back to the current folder when /proc cannot be read.
std::string programFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

// The game beside the server in a build folder, else the installed one.
std::string defaultGame() {
    const fs::path beside = fs::path(programFolder()) / "brimvex";
    std::error_code ec;
    if (fs::is_regular_file(beside, ec)) return beside.string();
    return "/usr/games/brimvex";
}

// A build folder keeps `res` beside the game; an installed game has its data under share. For
// /usr/games/brimvex the path /usr/games/../share/brimvex is shortened to /usr/share/brimvex, as
// text only, without looking at the disk.
std::string defaultGameData(const std::string& game) {
    const fs::path folder = fs::path(game).parent_path();
    std::error_code ec;
    if (fs::is_regular_file(folder / "res" / "settings.json", ec)) return (folder / "res").string();
    return (folder / ".." / "share" / "brimvex").lexically_normal().string();
}

} // namespace

std::string ServerSetup::stateFolder(std::string& error) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    fs::path folder;
    // Only absolute paths count: a relative or empty XDG_STATE_HOME falls through to HOME.
    if (state && *state == '/')
        folder = fs::path(state) / "brimvex-server";
    else if (home && *home == '/')
        folder = fs::path(home) / ".local" / "state" / "brimvex-server";
    else {
        error = "neither XDG_STATE_HOME nor HOME is set: give --db and --secret-file";
        return "";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The outcome is checked, not the call's result: create_directories also returns false when
    // the folder was already there.
    if (!fs::is_directory(folder, ec)) {
        error = "cannot make the state folder " + folder.string();
        return "";
    }
    return folder.string();
}

bool ServerSetup::readSecret(const std::string& path, bool makeIfMissing, std::vector<std::uint8_t>& secret,
                             std::string& error) {
    if (makeIfMissing) {
        // O_EXCL lets only the call that creates the file write to it. When the file exists the
        // open fails and the code goes on to read it. Mode 0600 holds from the start, so other
        // users have no moment to read it.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            const std::string fresh = Secrets::randomHex(MIN_SECRET_BYTES) + "\n";
            const bool written =
                ::write(fd, fresh.data(), fresh.size()) == static_cast<ssize_t>(fresh.size()) &&
                ::fsync(fd) == 0;
            ::close(fd);
            // A half-written file must go: the next start would find it existing and never fill it
            // again.
            if (!written) {
                ::unlink(path.c_str());
                error = "cannot write the secret file " + path;
                return false;
            }
        }
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Line ends are no part of the secret, so a file gives the same bytes with or without a final
    // newline. The length is checked after this: 31 characters and a newline are too few.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!in.good() && !in.eof()) text.clear();
    if (text.size() < MIN_SECRET_BYTES) {
        error = "the secret file " + path + " is missing or holds fewer than 32 bytes";
        return false;
    }
    secret.assign(text.begin(), text.end());
    return true;
}

bool ServerSetup::readGameSettings(const std::string& path, ServerContext& context, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::string text;
    text.resize(MAX_SETTINGS_BYTES);
    // Reads at most 1 MiB. An object cut off before its closing brace does not parse and ends in
    // the error below, as does a file that cannot be opened, which leaves the text empty.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    const nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
    if (!settings.is_object() || !settings.contains("leaderboards") || !settings["leaderboards"].is_array() ||
        !settings.contains("achievements") || !settings["achievements"].is_array()) {
        error = "cannot read the game's levels and achievements from " + path;
        return false;
    }
    context.levels = static_cast<std::uint32_t>(settings["leaderboards"].size());
    // Entries that are not strings are passed over without an error.
    for (const nlohmann::json& id : settings["achievements"])
        if (id.is_string()) context.achievements.insert(id.get<std::string>());
    return true;
}

bool ServerSetup::readLevels(const std::string& gameData, ServerContext& context, std::string& error) {
    Resources::setRoot(gameData);
    std::string why;
    if (!HeadlessRound::loadConfiguration(why)) {
        error = "cannot read the game's levels from " + gameData + ": " + why;
        return false;
    }
    context.startStates = StartStates(ConfigParser::getInstance().getLevels());
    // Ball sizes follow their pictures: a check without them is not the round the player played.
    HeadlessRound::loadPictures();
    return true;
}

bool ServerSetup::prepare(ServerContext& c, std::string& error) {
    ServerSettings& s = c.settings;
    // Comes first because libsodium must be started before its other functions are used.
    if (!Secrets::initialise()) {
        error = "libsodium cannot start";
        return false;
    }
    std::string state;
    // With both paths given, no state folder is made and HOME is not needed.
    if (s.db.empty() || s.secretFile.empty()) {
        state = stateFolder(error);
        if (state.empty()) return false;
    }
    if (s.db.empty()) s.db = "sqlite:" + state + "/brimvex.db";
    // Noted before the default path is filled in: only the default file may be made. A wrong
    // --secret-file is reported instead of being replaced by a new secret.
    const bool defaultSecret = s.secretFile.empty();
    if (defaultSecret) s.secretFile = state + "/secret";
    std::vector<std::uint8_t> secret;
    if (!readSecret(s.secretFile, defaultSecret, secret, error)) return false;
    if (s.game.empty()) s.game = defaultGame();
    if (s.gameData.empty()) s.gameData = defaultGameData(s.game);
    if (!readGameSettings(s.gameData + "/settings.json", c, error)) return false;
    if (!readLevels(s.gameData, c, error)) return false;
    if (s.workDir.empty()) {
        // mkdtemp puts the folder's real name in place of the six X characters, so it needs a
        // string it can write to.
        std::string pattern = (fs::temp_directory_path() / "brimvex-server-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a folder for the checks: " + std::string(std::strerror(errno));
            return false;
        }
        s.workDir = pattern;
    }
    // hardware_concurrency may return 0 when the number is not known.
    if (s.workers == 0) s.workers = std::max(1u, std::thread::hardware_concurrency());
    // Each purpose gets a key of its own, derived from the one secret (of any length).
    const std::vector<std::uint8_t> master = Secrets::hashSecret(std::string(secret.begin(), secret.end()));
    // The labels are part of the derivation: changing one changes its key.
    c.tickets = std::make_unique<TicketSigner>(Secrets::keyedHash(master, "tickets"));
    c.daily = std::make_unique<DailyChallenge>(Secrets::keyedHash(master, "daily-challenge"), c.levels);
    if (s.verifier == "process")
        c.verifier = std::make_unique<ReplayCheckVerifier>(s.game, s.workDir, s.verifyTimeoutMs);
    else
        c.verifier = std::make_unique<InProcessVerifier>(std::chrono::milliseconds(s.verifyTimeoutMs));
    c.perAddress = std::make_unique<RateLimiter>(s.requestsPerAddressPerMinute);
    c.perPlayer = std::make_unique<RateLimiter>(s.requestsPerPlayerPerMinute);
    try {
        c.storage = StorageFactory::open(s.db);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    c.pool = std::make_unique<WorkerPool>(s.workers, s.verifyQueue);
    // SQLite reads in the process itself: handing them to another thread would cost more than they take.
    if (c.storage->readsWait()) c.readers = std::make_unique<WorkerPool>(s.readThreads, s.readQueue);
    // The gauge keeps a plain pointer, so the pool must live as long as the metrics may ask it,
    // and must not be replaced without setting the gauge again.
    WorkerPool* pool = c.pool.get();
    c.metrics.setQueueGauge([pool] { return pool->queued(); });
    return true;
}
