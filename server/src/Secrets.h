#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Random identifiers and secrets, and the one-way hash a secret is kept as (libsodium).
class Secrets {
  public:
    static constexpr std::size_t SECRET_BYTES = 32;
    static constexpr std::size_t HASH_BYTES = 32;

    // libsodium must be set up once before any other call; false when it cannot be.
    static bool initialise();
    // `bytes` random bytes as lower-case hex.
    static std::string randomHex(std::size_t bytes);
    static std::uint64_t randomU64();
    // The hash a player's secret is stored as. A secret of 256 random bits needs no salt or slow hash:
    // nobody can search its space, so a plain keyless BLAKE2b is the standard choice.
    static std::vector<std::uint8_t> hashSecret(std::string_view secret);
    // Compares two byte strings in time that depends only on their length.
    static bool equalConstantTime(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
    // BLAKE2b of `data`, 32 bytes, as hex: the identity of a record.
    static std::string contentHash(const std::vector<std::uint8_t>& data);
    // BLAKE2b keyed with `key`: an answer only the holder of the key can give.
    static std::vector<std::uint8_t> keyedHash(const std::vector<std::uint8_t>& key, std::string_view data);
};
