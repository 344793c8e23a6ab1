#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Each UTC day's challenge: one level and one seed for every player, taken from a keyed hash of the date
// with the server's secret, so nobody can work out tomorrow's ahead, and every server sharing the secret
// names the same one.
class DailyChallenge {
  public:
    struct Day {
        std::string date;
        std::uint32_t level = 0;
        std::uint64_t seed = 0;
    };

    DailyChallenge(std::vector<std::uint8_t> key, std::uint32_t levels)
        : key_(std::move(key)), levels_(levels) {}
    Day of(const std::string& date) const;

  private:
    std::vector<std::uint8_t> key_;
    std::uint32_t levels_;
};
