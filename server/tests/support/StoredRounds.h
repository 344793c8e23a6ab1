#pragma once
#include <cstdint>
#include <map>
#include <string>

// What a server's database holds, read behind the server's back: the rounds by id, and each player's
// all-time best on a board.
struct StoredRounds {
    std::map<std::string, std::string> playerOfRound;
    std::map<std::string, std::uint32_t> scoreOfRound;
    std::map<std::string, std::uint32_t> bestOfPlayer;
    std::string error;

    static StoredRounds read(const std::string& db, const std::string& board);
};
