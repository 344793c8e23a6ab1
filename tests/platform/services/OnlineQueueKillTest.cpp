// The record queue against kills: a profile holding many ticketed rounds, the real program started on it
// against a real server and killed (SIGKILL) at random moments while it sends, again and again; then one
// more launch sends the rest. Every round is stored by the server once: none lost, none doubled.
// BRIMVEX_ONLINE_KILLS sets the number of kills that land while rounds are still queued (50 by default).
#include "platform/services/OnlineGameServices.h"

#include "replay/ReplayFile.h"
#include "replay/ReplayRecord.h"
#include "support/ChildRun.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

bool tickUntil(pf::OnlineGameServices& s, const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        s.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::pair<int, int> storedRounds(const std::string& database) {
    sqlite3* db = nullptr;
    std::pair<int, int> counts{-1, -1};
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*), COUNT(DISTINCT ticket) FROM rounds", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            counts = {sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)};
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return counts;
}

// The program on the profile, headless, for longer than any kill waits; killed after `delay`.
void launchAndKill(const std::string& server, const std::string& profile, std::chrono::milliseconds delay) {
    const std::string frames = "100000";
    std::vector<std::string> argv = {BRIMVEX_BINARY, "shot",      "--headless",    "--server",
                                     server,         "--profile", profile,         "--frames",
                                     frames,         "--out",     profile + ".png"};
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        FILE* log = std::freopen((profile + ".log").c_str(), "a", stderr);
        (void)log;
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TEST(OnlineQueueKill, killsWhileTheQueueSendsLoseAndDoubleNoRound) {
    const char* wanted = std::getenv("BRIMVEX_ONLINE_KILLS");
    const int kills = wanted ? std::max(1, std::atoi(wanted)) : 50;
    const std::size_t rounds = 120;
    // Each round checked by the game in a process of its own: the sending lasts long enough for the kills
    // to land while rounds are still queued.
    ServerProcess server({"--verifier", "process"});
    ASSERT_TRUE(server.start()) << server.log();
    const fs::path dir = fs::temp_directory_path() / ("brimvex-online-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string profile = (dir / "profile.db").string();
    // A profile of the game's own first (the game sets aside a database that is not one).
    const ChildResult made = runChild({BRIMVEX_BINARY, "shot", "--headless", "--profile", profile, "--frames",
                                       "2", "--out", (dir / "first.png").string()},
                                      {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 60);
    ASSERT_EQ(made.status, 0) << made.err;

    { // The rounds, each on a ticket of its own, queued in the profile as the game queues them; the
        // services here only fetch the tickets (nothing is queued while they run, so they send nothing).
        pf::OnlineGameServices services(server.url(), profile, pf::HttpClient::makeSystem());
        services.signIn();
        ASSERT_TRUE(tickUntil(
            services, [&] { return services.isSignedIn(); }, 20));
        pf::OnlineStore store(profile);
        std::vector<pf::OnlineStore::Ticket> tickets;
        while (tickets.size() < rounds) {
            services.prepareRound(0);
            ASSERT_TRUE(tickUntil(
                services, [&] { return services.ticketsFor(0) > 0; }, 20))
                << server.log();
            tickets.push_back(*store.takeTicket(server.url(), 0, 0));
        }
        for (std::size_t i = 0; i < rounds; ++i) {
            const fs::path out = dir / ("round-" + std::to_string(i));
            const ChildResult r =
                runChild({BRIMVEX_BINARY, "sim", "--level", "0", "--seed", std::to_string(tickets[i].seed),
                          "--rounds", "1", "--record", out.string()},
                         {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 60);
            ASSERT_EQ(r.status, 0) << r.err;
            ReplayRecord record;
            std::string error;
            ASSERT_TRUE(ReplayFile::read(fs::directory_iterator(out)->path().string(), record, error))
                << error;
            ASSERT_TRUE(store.enqueue(server.url(), pf::OnlineGameServices::roundRequest(
                                                        tickets[i].token, ReplayFile::encode(record))));
        }
        ASSERT_EQ(store.pending(server.url()), rounds);
    }

    std::mt19937 random(20270103);
    std::uniform_int_distribution<int> delayMs(200, 1500);
    int landed = 0, launches = 0;
    while (landed < kills && launches < kills * 4) {
        ++launches;
        launchAndKill(server.url(), profile, std::chrono::milliseconds(delayMs(random)));
        if (pf::OnlineStore(profile).pending(server.url()) == 0) break;
        ++landed; // rounds were still waiting when the kill came
    }
    std::printf("%d launches, %d kills with rounds still queued; %d rounds stored so far\n", launches, landed,
                storedRounds(server.database()).first);
    EXPECT_GE(landed, kills) << "the queue emptied before " << kills << " kills: more rounds are needed\n"
                             << [&] {
                                    std::ifstream in(profile + ".log");
                                    return std::string(std::istreambuf_iterator<char>(in), {});
                                }();

    pf::OnlineGameServices last(server.url(), profile, pf::HttpClient::makeSystem());
    ASSERT_TRUE(tickUntil(
        last, [&] { return last.pendingRequests() == 0; }, 120))
        << server.log();
    EXPECT_EQ(storedRounds(server.database()), std::make_pair(int(rounds), int(rounds)));
    fs::remove_all(dir);
}

} // namespace
