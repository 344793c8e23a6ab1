#pragma once
#include <cstdint>
#include <string>

// What a ticket promises: this player may submit one round of this level played on this seed, from the
// moment it was issued. `nonce` makes each ticket one of a kind, so that it can be used only once.
struct Ticket {
    std::string player;
    std::uint32_t level = 0;
    // The UTC date (YYYY-MM-DD) of the daily challenge the ticket is for, or empty.
    std::string daily;
    std::uint64_t seed = 0;
    std::int64_t issuedMs = 0;
    std::string nonce;
};
