#pragma once
#include "HttpClient.h"

#include "replay/ReplayRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// Real rounds for the tests, recorded by the game itself, and the calls a client makes around them.
namespace Rounds {

struct Made {
    std::vector<std::uint8_t> bytes;
    ReplayRecord record;
    std::string error;
};

// `brimvex sim --level L --seed S --rounds 1 [--bot] --max-time T --record DIR`: one round on exactly seed S.
Made play(unsigned level, std::uint64_t seed, double maxTime, bool bot = true);
// Rounds one after another in one launch, as a player plays them: the first on seeds[0], each later one on
// its own seed (`sim --later-seeds`) and from what the round before it left.
std::vector<Made> playRun(unsigned level, const std::vector<std::uint64_t>& seeds, double maxTime,
                          bool bot = true);
std::vector<std::uint8_t> encode(const ReplayRecord& record);

struct Player {
    std::string id;
    std::string secret;
};
struct TicketAnswer {
    std::string ticket;
    unsigned level = 0;
    std::uint64_t seed = 0;
    unsigned status = 0;
};

Player newPlayer(const HttpClient& http);
TicketAnswer ticket(const HttpClient& http, const Player& player, const std::string& body);
HttpResult submit(const HttpClient& http, const Player& player, const std::string& ticket,
                  const std::vector<std::uint8_t>& bytes);
// The id the server gives the round of these bytes.
std::string idOf(const std::vector<std::uint8_t>& bytes);
// Seconds to wait after a ticket before its round may be submitted.
double waitFor(const ReplayRecord& record);

} // namespace Rounds
