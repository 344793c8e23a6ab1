#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Everything the server can be told, with the defaults it starts with when told nothing.
struct ServerSettings {
    std::string listen = "127.0.0.1:8640";
    // "sqlite:PATH" or "postgresql://…"; empty: SQLite in $XDG_STATE_HOME/brimvex-server/.
    std::string db;
    // Verification threads; 0: one per core.
    unsigned workers = 0;
    // Threads that read and answer requests.
    unsigned ioThreads = 2;
    // Threads that answer board reads on PostgreSQL, which wait on the database, and the reads that may
    // wait for one.
    unsigned readThreads = 16;
    std::size_t readQueue = 4096;
    // 32 bytes or more of random; empty: made once in the state folder.
    std::string secretFile;
    // "in-process": records are played again on the verification threads with the game's round and replay
    // code; "process": by the game program, one `brimvex replay --check` per record.
    std::string verifier = "in-process";
    // The game that re-plays records, and the data it ships (settings.json names the levels' boards and
    // the achievements); empty: beside the server, as a build folder or an installed game lays them out.
    std::string game;
    std::string gameData;
    std::string gameVersion = BRIMVEX_VERSION;
    // A folder for the records being checked; empty: a fresh one under the temporary folder.
    std::string workDir;

    std::int64_t ticketLifetimeSeconds = 3600;
    std::size_t maxRecordBytes = 64 * 1024;
    std::size_t maxJsonBytes = 4 * 1024;
    unsigned maxJsonDepth = 8;
    std::size_t maxHeaderBytes = 8 * 1024;
    int headerTimeoutMs = 10000;
    int bodyTimeoutMs = 10000;
    unsigned connectionsPerAddress = 64;
    unsigned requestsPerAddressPerMinute = 6000;
    unsigned requestsPerPlayerPerMinute = 600;
    // Rounds that may wait for a verification thread; more are answered 503.
    std::size_t verifyQueue = 256;
    int verifyTimeoutMs = 30000;
    // A round may arrive this much sooner after its ticket than it lasted (clocks, the player's reaction).
    double durationSlack = 0.10;

    // Reads the command line; false with the message in `error` (or the help text) when it is not valid.
    static bool parse(int argc, char** argv, ServerSettings& settings, std::string& message, int& status);
};
