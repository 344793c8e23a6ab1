#pragma once
// One trial of killing the real program while it pays gifts: a profile folder, gifts dropped into its
// inbox and given with --push, runs of `brimvex shot` that are killed with SIGKILL (by the test at a
// random moment, or by the program itself at a named step through BRIMVEX_KILL_AT), and a last run that
// is left to finish. The profile is then read with SQLite directly, not through the game's own code.
//
// Gift k pays 10^k coins, so each decimal digit of the final balance counts the payments of one gift:
// a balance of exactly 1111111 means every gift was paid once, and any other says which one was not.
#include "app/PushPayloads.h"
#include "platform/storage/ProfileTestDir.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class GiftKillTrial {
  public:
    static constexpr int INBOX_GIFTS = 6;
    static constexpr int GIVEN_GIFT = INBOX_GIFTS; // the --push file's gift, the highest digit
    static constexpr int FIRST_DROP = 4;           // gifts in the inbox before the first run
    static constexpr long long ALL_ONCE = 1111111;
    static constexpr const char* FRAMES = "150";

    struct Run {
        bool killed = false;
        int status = 0; // exit status when not killed
    };

    GiftKillTrial() {
        std::filesystem::create_directories(inbox());
        ProfileTestDir::write(dir_.file("given.json"), giftPayload(idOf(GIVEN_GIFT), coinsOf(GIVEN_GIFT)));
    }

    static std::string idOf(int gift) { return "soak-" + std::to_string(gift); }
    static long long coinsOf(int gift) {
        long long coins = 1;
        for (int k = 0; k < gift; ++k)
            coins *= 10;
        return coins;
    }

    std::filesystem::path inbox() const { return dir_.path() / "inbox"; }
    std::string profile() const { return dir_.file("profile.db"); }
    const ProfileTestDir& dir() const { return dir_; }

    // Drops gifts [from, to) the way a sender should: written under a hidden name, then renamed in.
    void drop(int from, int to) const {
        for (int k = from; k < to; ++k) {
            const auto hidden = inbox() / (".gift-" + std::to_string(k) + ".tmp");
            ProfileTestDir::write(hidden.string(), giftPayload(idOf(k), coinsOf(k)));
            std::filesystem::rename(hidden, inbox() / ("gift-" + std::to_string(k) + ".json"));
        }
    }

    // Starts the program; killAfter kills it from outside after that long, killAt arms a fault point,
    // fileSizeLimit caps every file it writes (a full disk).
    Run run(std::optional<std::chrono::microseconds> killAfter = std::nullopt, const std::string& killAt = "",
            std::optional<rlim_t> fileSizeLimit = std::nullopt) const {
        std::vector<std::string> args = {
            BRIMVEX_BINARY, "shot",    "--out",  dir_.file("shot.png"),  "--frames", FRAMES,
            "--profile",    profile(), "--push", dir_.file("given.json")};
        std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        if (!killAt.empty()) env.push_back("BRIMVEX_KILL_AT=" + killAt);
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("SDL_", 0) != 0 && entry.rfind("BRIMVEX_", 0) != 0) env.push_back(entry);
        }
        const pid_t pid = ::fork();
        if (pid == 0) exec(args, env, fileSizeLimit);
        Run result;
        if (pid < 0) return result;
        int status = 0;
        if (killAfter) {
            const auto deadline = std::chrono::steady_clock::now() + *killAfter;
            while (::waitpid(pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        } else {
            ::waitpid(pid, &status, 0);
        }
        result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    // Files left in the inbox itself (not hidden, not in done/ or rejected/).
    int pending() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(inbox())) {
            const std::string name = entry.path().filename();
            if (name.front() != '.' && !entry.is_directory()) ++count;
        }
        return count;
    }

    int done() const {
        std::error_code error;
        int count = 0;
        for (std::filesystem::directory_iterator it(inbox() / "done", error), end; !error && it != end;
             it.increment(error))
            ++count;
        return count;
    }

    // The profile's balance and marks, read through a connection of the test's own.
    long long coins() const { return query("SELECT value FROM kv WHERE key = 'coins'"); }
    bool marked(int gift) const {
        return query("SELECT value FROM kv WHERE key = 'pn" + idOf(gift) + "'") == 1;
    }

    // Writes a profile with a zero balance and closes it cleanly, so no log of an earlier run is left.
    void seedProfile() const {
        sqlite3* db = nullptr;
        sqlite3_open(profile().c_str(), &db);
        sqlite3_exec(
            db,
            "PRAGMA journal_mode = WAL;"
            "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
            "INSERT OR REPLACE INTO kv VALUES ('coins', 2, 0);",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

  private:
    [[noreturn]] static void exec(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                  std::optional<rlim_t> fileSizeLimit) {
        std::vector<char*> argv, envp;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        // The program's complaints are expected here; the checks read the profile instead.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        if (fileSizeLimit) {
            // A write past the limit then fails with EFBIG, as on a full disk, instead of ending the process.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }

    long long query(const std::string& sql) const {
        sqlite3* db = nullptr;
        long long value = -1;
        if (sqlite3_open_v2(profile().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
                sqlite3_step(statement) == SQLITE_ROW)
                value = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return value;
    }

    ProfileTestDir dir_;
};
