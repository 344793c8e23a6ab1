/*
 * Wraps libsodium's random source, BLAKE2b hash and constant-time comparison in standard strings
 * and vectors. The hashes are all HASH_BYTES long and differ in whether a key goes in and whether
 * bytes or hex come out.
 */
#include "Secrets.h"

#include <sodium.h>

bool Secrets::initialise() {
    // sodium_init gives 1 when it has already run, so a repeated call also succeeds.
    return sodium_init() >= 0;
}

std::string Secrets::randomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    // sodium_bin2hex writes a closing NUL, which needs one extra place and is then dropped: 32
    // bytes take 65 characters and return 64.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
    hex.pop_back();
    return hex;
}

std::uint64_t Secrets::randomU64() {
    std::uint64_t value = 0;
    randombytes_buf(&value, sizeof value);
    return value;
}

std::vector<std::uint8_t> Secrets::hashSecret(std::string_view secret) {
    std::vector<std::uint8_t> hash(HASH_BYTES);
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    return hash;
}

bool Secrets::equalConstantTime(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // Two empty strings count as unequal, so an absent hash can't match another absent one.
    if (a.size() != b.size() || a.empty()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string Secrets::contentHash(const std::vector<std::uint8_t>& data) {
    unsigned char hash[HASH_BYTES];
    crypto_generichash(hash, sizeof hash, data.data(), data.size(), nullptr, 0);
    char hex[HASH_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

std::vector<std::uint8_t> Secrets::keyedHash(const std::vector<std::uint8_t>& key, std::string_view data) {
    std::vector<std::uint8_t> out(HASH_BYTES);
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size(), key.data(), key.size());
    return out;
}
