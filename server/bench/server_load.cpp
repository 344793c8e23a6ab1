// Load on a running brimvex-server (127.0.0.1 only), measured from the client side with one client for
// every endpoint, so that the figures stand side by side:
//   rounds: N simulated players each take a ticket, the bot records a round on its seed with
//           `brimvex sim --record` (about a minute long), and once every round's time has passed all of them
//           are submitted by C concurrent clients: verified rounds per second and the latency of each;
//   reads:  for S seconds each, C clients on keep-alive connections read GET /v1/health (the HTTP floor),
//           the top 50 of a board and around-me: requests per second and p50/p99 latency;
//   fill:   --fill N first puts N generated entries on board 3 (straight into the database), and the reads
//           then ask for the rank of a score and around-me of a player in the middle of it.
// Prints one JSON object per measurement.
#include "Secrets.h"

#include "replay/ReplayFile.h"

#include <CLI/CLI.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

namespace {

// One keep-alive connection; reconnects when the server closed it.
class Connection {
  public:
    // Opens no connection yet; the first request does that, so its latency includes the connect.
    explicit Connection(unsigned short port)
        : port_(port), stream_(std::make_unique<beast::tcp_stream>(io_)) {}
    // Sends one request and waits for its answer. Returns the HTTP status, or 0 when both attempts
    // failed; `answer` is written only when a response was read, so on 0 it keeps what the caller
    // had in it.
    unsigned request(http::verb verb, const std::string& target, const std::string& body,
                     const std::string& bearer, std::string* answer = nullptr) {
        // The server may close an idle keep-alive connection between two requests, which shows
        // only as an error on the next write or read. The second attempt then runs on a fresh
        // connection.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (!open_) {
                    stream_->connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port_));
                    open_ = true;
                }
                // 11 stands for HTTP/1.1, where a connection stays open unless one side says
                // otherwise.
                http::request<http::string_body> req(verb, target, 11);
                req.set(http::field::host, "127.0.0.1");
                if (!bearer.empty()) req.set(http::field::authorization, "Bearer " + bearer);
                req.body() = body;
                // Sets Content-Length from the body, so it has to come after the body is in place.
                req.prepare_payload();
                http::write(*stream_, req);
                http::response<http::string_body> res;
                // The read may take in more bytes than this response needs; they stay in buffer_,
                // which is why the buffer belongs to the connection and not to the call.
                http::read(*stream_, buffer_, res);
                if (answer) *answer = res.body();
                // The server announced that it will close, so the stream is dropped now and the
                // next request connects anew without losing an attempt.
                if (!res.keep_alive()) reset();
                return res.result_int();
            } catch (const std::exception&) {
                reset();
            }
        }
        // 0 is no HTTP status, so callers comparing with 200 or 201 count it as a failure.
        return 0;
    }

  private:
    // Brings the connection back to its unopened state. Closing with an error code keeps it from
    // throwing, which matters because it is called from the catch block; the buffer is cleared so
    // that leftovers of the old stream are not parsed as the start of the next response.
    void reset() {
        beast::error_code ec;
        stream_->socket().close(ec);
        stream_ = std::make_unique<beast::tcp_stream>(io_);
        buffer_.clear();
        open_ = false;
    }
    unsigned short port_;
    // Declared before stream_, which is built on it: members are destroyed in reverse order, so
    // the stream goes first.
    asio::io_context io_;
    std::unique_ptr<beast::tcp_stream> stream_;
    beast::flat_buffer buffer_;
    bool open_ = false;
};

// Takes the value at index p * n of the sorted list, rounded down and held to the last element.
// With 4 values p = 0.50 gives index 2, the third smallest; with 10 values p = 0.99 gives index 9,
// the largest. The list is passed by value because it is sorted here.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// `latencies` holds successful requests only, so "requests", the rate and the percentiles leave
// the failures out; those stand in their own field. Latencies come in as seconds and go out as
// milliseconds.
json summary(const std::string& what, const std::vector<double>& latencies, double seconds,
             unsigned failures) {
    return {{"measure", what},
            {"requests", latencies.size()},
            {"failures", failures},
            {"perSecond", seconds > 0 ? static_cast<double>(latencies.size()) / seconds : 0},
            {"p50ms", percentile(latencies, 0.50) * 1000},
            {"p99ms", percentile(latencies, 0.99) * 1000}};
}

// What one simulated player carries from preparePlayers to submitAll. `seconds` is the played time
// read from the record and stays 0 when the record could not be decoded.
struct Player {
    std::string secret;
    std::string ticket;
    std::uint64_t seed = 0;
    std::vector<std::uint8_t> record;
    double seconds = 0;
};

// Plays one bot round in a child process and returns the bytes of the record it wrote. The result
// is empty when the temporary folder could not be made or the game left no record there.
std::vector<std::uint8_t> recordRound(const std::string& game, unsigned level, std::uint64_t seed,
                                      double maxTime) {
    // mkdtemp replaces the X's in place, so this must be a writable array; each call gets a folder
    // of its own, which lets several threads record at once.
    char folder[] = "/tmp/brimvex-load-XXXXXX";
    if (!::mkdtemp(folder)) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string l = std::to_string(level), s = std::to_string(seed), t = std::to_string(maxTime);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The game's own output would otherwise mix with the JSON lines this program prints on the
        // same stdout.
        if (!std::freopen("/dev/null", "w", stdout)) ::_exit(127);
        ::execl(game.c_str(), game.c_str(), "sim", "--level", l.c_str(), "--seed", s.c_str(), "--rounds", "1",
                "--bot", "--max-time", t.c_str(), "--record", folder, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The exit status is not looked at: a child that failed shows as a missing file below, which
    // reads as an empty record.
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(std::string(folder) + "/level" + std::to_string(level) + "-round0001.bvr",
                     std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The record is in memory by now, so the folder can go.
    std::filesystem::remove_all(folder);
    return bytes;
}

// Written past the server, the board must still count as changed, or a server would go on showing what
// it kept of it before.
constexpr const char* BUMP_BOARD =
    "INSERT INTO board_generations (board, period, generation) VALUES ('level:3', 'all', 1) "
    "ON CONFLICT (board, period) DO UPDATE SET generation = board_generations.generation + 1";

// Puts `n` generated players with a best each on board 3 (all time), and gives the middle one of them the
// secret `secret`, so that around=me can be asked for an entry deep in the board.
void fill(const std::string& db, long n, const std::string& secret) {
    // The players table holds the hash of a secret; the reads later send the plain secret as the
    // bearer.
    const std::vector<std::uint8_t> hash = Secrets::hashSecret(secret);
    const long middle = n / 2;
    // A --db beginning with "sqlite:" is a file path after those 7 characters; anything else goes
    // to libpqxx as a PostgreSQL connection string.
    if (db.rfind("sqlite:", 0) == 0) {
        sqlite3* c = nullptr;
        sqlite3_open(db.substr(7).c_str(), &c);
        // The running server may hold a lock on the same file; SQLite then retries for up to 60
        // seconds before it gives up.
        sqlite3_busy_timeout(c, 60000);
        const std::string count = std::to_string(n);
        // The recursive g counts x from 1 to n, giving players gen1 to gen<n> with one best each
        // and scores from 0 to 999. score_counts is then derived from the bests, one row per
        // distinct score, so that the two tables agree. It is all one transaction, so the server
        // sees either none of it or the whole board.
        const std::string sql =
            "BEGIN; WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < " + count +
            ") "
            "INSERT INTO players (id, secret_hash, name, tag, created_ms) SELECT 'gen' || x, randomblob(32), "
            "'', 0, 0 FROM g; "
            "WITH RECURSIVE g(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < " +
            count +
            ") "
            "INSERT INTO bests (board, period, player, score, at_ms, round) SELECT 'level:3', 'all', 'gen' "
            "|| x, "
            "abs(random()) % 1000, x, printf('%032x', x) FROM g; "
            "INSERT INTO score_counts (board, period, score, n) SELECT board, period, score, COUNT(*) FROM "
            "bests "
            "WHERE board = 'level:3' AND period = 'all' GROUP BY board, period, score; " +
            std::string(BUMP_BOARD) + "; COMMIT;";
        char* error = nullptr;
        // Leaving here without COMMIT discards the rows already inserted.
        if (sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::cerr << "server_load: fill: " << (error ? error : "failed") << std::endl;
            std::exit(1);
        }
        sqlite3_stmt* s = nullptr;
        // The hash is binary, so it is bound as a blob and not pasted into the SQL text. For n =
        // 1000 the row changed is gen500.
        sqlite3_prepare_v2(c, "UPDATE players SET secret_hash = ? WHERE id = ?", -1, &s, nullptr);
        sqlite3_bind_blob(s, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
        const std::string id = "gen" + std::to_string(middle);
        sqlite3_bind_text(s, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
        // Refreshes the query planner's statistics, which know nothing yet of the rows just added.
        sqlite3_exec(c, "ANALYZE", nullptr, nullptr, nullptr);
        sqlite3_close(c);
        return;
    }
    // The same fill for PostgreSQL. Here a failing statement throws, and the transaction rolls
    // back when `w` is destroyed without a commit.
    pqxx::connection c(db);
    pqxx::work w(c);
    // Two md5 digests of 32 hex digits each decode to 32 bytes, the same length as randomblob(32)
    // gives in the SQLite branch.
    w.exec_params(
        "INSERT INTO players (id, secret_hash, name, tag, created_ms) SELECT 'gen' || x, "
        "decode(md5(x::text) || md5('s' || x::text), 'hex'), '', 0, 0 FROM generate_series(1, $1) x",
        n);
    // The cast to INTEGER rounds, so the product can come out as 1000; the remainder turns that
    // into 0 and keeps scores within 0 to 999. The round id is x in hex padded to 32 digits: 255
    // becomes thirty zeros and ff.
    w.exec_params(
        "INSERT INTO bests (board, period, player, score, at_ms, round) SELECT 'level:3', 'all', 'gen' || x, "
        "(random() * 1000)::INTEGER % 1000, x, lpad(to_hex(x), 32, '0') FROM generate_series(1, $1) x",
        n);
    w.exec(
        "INSERT INTO score_counts (board, period, score, n) SELECT board, period, score, COUNT(*) FROM bests "
        "WHERE board = 'level:3' AND period = 'all' GROUP BY board, period, score");
    // In the same transaction as the entries, so the new generation cannot be seen before the rows
    // it stands for.
    w.exec(BUMP_BOARD);
    w.exec_params("UPDATE players SET secret_hash = $1 WHERE id = $2",
                  pqxx::binarystring(hash.data(), hash.size()), "gen" + std::to_string(middle));
    w.commit();
    // Runs after the commit, so the statistics are taken with the new rows in place.
    pqxx::nontransaction a(c);
    a.exec("ANALYZE");
}

// C clients read `target` for `seconds` on keep-alive connections.
json readFor(unsigned short port, const std::string& what, const std::string& target,
             const std::string& bearer, unsigned clients, double seconds) {
    // Each client returns its own latencies and failure count through its future, so the loop
    // being measured needs no lock.
    std::vector<std::future<std::pair<std::vector<double>, unsigned>>> parts;
    // The deadline only stops new requests; one already under way is finished and counted. That is
    // why the rate below uses the time really elapsed and not `seconds`.
    const auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    const auto began = Clock::now();
    for (unsigned c = 0; c < clients; ++c)
        parts.push_back(std::async(std::launch::async, [&] {
            // One connection per client, kept for the whole run.
            Connection connection(port);
            std::vector<double> latencies;
            unsigned failures = 0;
            while (Clock::now() < until) {
                const auto t = Clock::now();
                const unsigned status = connection.request(http::verb::get, target, "", bearer);
                if (status != 200)
                    ++failures;
                else
                    latencies.push_back(std::chrono::duration<double>(Clock::now() - t).count());
            }
            return std::make_pair(latencies, failures);
        }));
    std::vector<double> all;
    unsigned failures = 0;
    // get() waits for the client, so all of them have finished before the elapsed time is taken
    // and before the locals they hold by reference go away.
    for (auto& p : parts) {
        auto [l, f] = p.get();
        all.insert(all.end(), l.begin(), l.end());
        failures += f;
    }
    return summary(what, all, std::chrono::duration<double>(Clock::now() - began).count(), failures);
}

// Registers the players and draws their tickets one after another on a single connection, then
// records the rounds in parallel, since each one is a whole run of the game.
std::vector<Player> preparePlayers(unsigned short port, const std::string& game, unsigned n, double maxTime) {
    std::vector<Player> players(n);
    Connection c(port);
    for (Player& p : players) {
        std::string body;
        c.request(http::verb::post, "/v1/players", "", "", &body);
        p.secret = json::parse(body).value("secret", "");
        c.request(http::verb::post, "/v1/tickets", R"({"level": 0})", p.secret, &body);
        const json t = json::parse(body);
        p.ticket = t.value("ticket", "");
        // The seed travels as a decimal string because it uses all 64 bits, more than a JSON
        // number read as a double can hold exactly.
        p.seed = std::stoull(t.value("seed", "0"));
    }
    // The threads share this counter: each fetch hands out a different index, so a player is
    // written by one thread only and needs no lock. With 3 players and 2 threads, whichever
    // finishes first takes index 2, and the next fetch gives 3 and ends the loop.
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    // Half the hardware threads, for example 4 of 8; hardware_concurrency may report 0, and then
    // one thread does the work.
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency() / 2); ++t)
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < players.size(); i = next++) {
                // Level 0 and this seed are those of the player's ticket.
                players[i].record = recordRound(game, 0, players[i].seed, maxTime);
                ReplayRecord r;
                std::string error;
                // 3600 frames at 60 per second make 60 seconds. The check of fps also guards the
                // division.
                if (ReplayFile::decode(players[i].record, r, error) && r.fps)
                    players[i].seconds = double(r.frames) / r.fps;
            }
        });
    for (std::thread& t : threads)
        t.join();
    return players;
}

// Sends every prepared round once its turn comes, `clients` at a time. `playedSeconds` is an
// output: it is set to 0 first and then sums the played time of the accepted rounds only.
json submitAll(unsigned short port, const std::vector<Player>& players, unsigned clients,
               double& playedSeconds) {
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::vector<double> latencies;
    unsigned failures = 0;
    playedSeconds = 0;
    const auto began = Clock::now();
    std::vector<std::thread> threads;
    for (unsigned c = 0; c < clients; ++c)
        threads.emplace_back([&] {
            Connection connection(port);
            for (std::size_t i = next++; i < players.size(); i = next++) {
                const Player& p = players[i];
                // Taken before the retry loop, so the latency includes the time spent waiting out
                // a full queue.
                const auto t = Clock::now();
                unsigned status = 0;
                // A full queue says when to come back; a game would wait and send again.
                while ((status = connection.request(http::verb::post, "/v1/rounds?ticket=" + p.ticket,
                                                    std::string(p.record.begin(), p.record.end()),
                                                    p.secret)) == 503)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                const double took = std::chrono::duration<double>(Clock::now() - t).count();
                // Guards the latencies, the failure count and playedSeconds. It is taken only
                // after the answer has come, so the clients still send concurrently.
                std::lock_guard lock(mutex);
                if (status == 201) {
                    latencies.push_back(took);
                    playedSeconds += p.seconds;
                } else {
                    ++failures;
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    return summary("verified rounds", latencies, std::chrono::duration<double>(Clock::now() - began).count(),
                   failures);
}

} // namespace

// Runs the rounds first, then the optional fill, then the reads, so the reads can meet a board
// that already has its entries.
int main(int argc, char** argv) {
    CLI::App app{"Load on a running brimvex-server on 127.0.0.1"};
    unsigned short port = 8640;
    unsigned players = 200, clients = 32;
    double readSeconds = 10, maxTime = 60;
    long fillEntries = 0;
    std::string game, db;
    app.add_option("--port", port);
    app.add_option("--players", players, "players, each submitting one round (0: no rounds)");
    app.add_option("--clients", clients);
    app.add_option("--read-seconds", readSeconds);
    app.add_option("--max-time", maxTime, "the bot's play time per round, seconds");
    app.add_option("--game", game)->required();
    app.add_option("--fill", fillEntries, "generated entries on board 3 before the reads");
    app.add_option("--db", db, "the server's --db, for --fill");
    CLI11_PARSE(app, argc, argv);
    // Comes before fill, which hashes a secret.
    Secrets::initialise();
    // Flushes after every output, so each result can be seen at once even through a pipe.
    std::cout.setf(std::ios::unitbuf);
    if (players > 0) {
        const auto began = Clock::now();
        const std::vector<Player> all = preparePlayers(port, game, players, maxTime);
        double longest = 0;
        for (const Player& p : all)
            longest = std::max(longest, p.seconds);
        const double waited = std::chrono::duration<double>(Clock::now() - began).count();
        // The bot plays faster than real time, so the rest of the longest round is slept off. If
        // that round is 60 seconds long and preparing took 45, the pause is 15000 + 200
        // milliseconds.
        if (longest > waited)
            std::this_thread::sleep_for(
                std::chrono::milliseconds(static_cast<int>((longest - waited) * 1000) + 200));
        double played = 0;
        json r = submitAll(port, all, clients, played);
        r["playedSecondsPerRound"] = all.empty() ? 0 : played / static_cast<double>(all.size());
        std::cout << r.dump() << std::endl;
    }
    // With --fill this becomes the secret of the middle generated player; without it, that of a
    // newly registered player replaces it below.
    std::string secret = "load-secret-of-the-middle-player";
    if (fillEntries > 0) {
        const auto began = Clock::now();
        fill(db, fillEntries, secret);
        std::cout << json{{"measure", "fill"},
                          {"entries", fillEntries},
                          {"seconds", std::chrono::duration<double>(Clock::now() - began).count()}}
                         .dump()
                  << std::endl;
    }
    Connection c(port);
    std::string body;
    if (fillEntries == 0) {
        c.request(http::verb::post, "/v1/players", "", "", &body);
        secret = json::parse(body).value("secret", "");
    }
    // Board 3 is the one fill writes; board 0 belongs to the level the recorded rounds were played
    // on.
    const std::string board = fillEntries > 0 ? "3" : "0";
    // The flag says whether the secret is sent; only around=me depends on who asks. The
    // measurements run one after another, so they do not compete for the server. A score of 500
    // lies in the middle of the generated range.
    for (const auto& [what, target, auth] : std::vector<std::tuple<std::string, std::string, bool>>{
             {"health", "/v1/health", false},
             {"top 50", "/v1/boards/" + board + "?limit=50", false},
             {"around me", "/v1/boards/" + board + "?around=me", true},
             {"rank of a score", "/v1/boards/" + board + "?score=500", false}}) {
        json r = readFor(port, what, target, auth ? secret : "", clients, readSeconds);
        if (fillEntries > 0) r["entries"] = fillEntries;
        std::cout << r.dump() << std::endl;
    }
    return 0;
}
