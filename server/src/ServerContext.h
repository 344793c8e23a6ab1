#pragma once
#include "DailyChallenge.h"
#include "Metrics.h"
#include "RateLimiter.h"
#include "RoundVerifier.h"
#include "ServerSettings.h"
#include "StartStates.h"
#include "Storage.h"
#include "TicketSigner.h"
#include "WorkerPool.h"

#include <memory>
#include <set>
#include <string>

// What the request handlers share: the settings, the storage, the keys, the verification pool, the
// counters. Made once at start and alive until the process ends.
struct ServerContext {
    ServerSettings settings;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<TicketSigner> tickets;
    std::unique_ptr<DailyChallenge> daily;
    std::unique_ptr<RoundVerifier> verifier;
    std::unique_ptr<WorkerPool> pool;
    // Board reads, when the storage's reads wait on a database server; without it (SQLite, the fuzzer)
    // they are answered on the calling thread.
    std::unique_ptr<WorkerPool> readers;
    Metrics metrics;
    std::unique_ptr<RateLimiter> perAddress;
    std::unique_ptr<RateLimiter> perPlayer;
    // The game's levels are 0 … levels − 1.
    std::uint32_t levels = 0;
    // What a round of each level may start from, by the level configuration the re-play plays.
    StartStates startStates;
    std::set<std::string> achievements;
};
