#pragma once
#include "Rounds.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

// Many real rounds, each for its own ticket, ready to be submitted once every round's time has passed,
// and clients that submit them the way a game does: again and again until the server answers 201.
struct Submission {
    Rounds::Player player;
    Rounds::TicketAnswer ticket;
    std::vector<std::uint8_t> bytes;
    std::uint32_t score = 0;
    std::string id;
};

class Workload {
  public:
    // `count` rounds of `level` over `players` players; the rounds are made `threads` at a time.
    static std::vector<Submission> prepare(const HttpClient& http, int count, int players, unsigned level,
                                           std::string& error);

    struct Outcome {
        std::vector<std::string> acknowledged;
        // Answers that are neither a success nor worth a retry: each is a fault.
        std::vector<std::string> refused;
        std::atomic<unsigned> retries{0};
        // The 201s so far, readable while the clients run: faults can be timed by the answers.
        std::atomic<std::size_t> answered{0};
    };
    // `clients` threads share the submissions; each retries a submission on no answer or a 5xx until
    // `deadlineSeconds` have passed. With a `gap`, a client starts its next submission no sooner than that
    // after its last one began, so the submissions go on at a steady rate however fast the server is.
    static void submitAll(unsigned short port, const std::vector<Submission>& submissions, unsigned clients,
                          double deadlineSeconds, Outcome& outcome,
                          std::chrono::milliseconds gap = std::chrono::milliseconds(0));
};
