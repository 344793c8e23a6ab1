/*
 * Turns a bearer header into a player row along two paths that share one hashing step. The full
 * path reads storage; the lighter one asks the map of known hashes first and fills it after a
 * storage hit. A failed lookup is not remembered, so an unknown secret reaches storage again on
 * the next request.
 */
#include "Authenticator.h"

#include "Secrets.h"

namespace {

// The hash of the request's bearer secret; nothing when it carries none (or one far too long to be ours).
std::optional<std::vector<std::uint8_t>> secretHashOf(const HttpRequest& request) {
    constexpr std::string_view BEARER = "Bearer ";
    constexpr std::size_t MAX_SECRET = 128;
    const std::string& header = request.authorization;
    // The <= also refuses a header that is only the prefix, whose secret would be empty.
    if (header.size() <= BEARER.size() || header.compare(0, BEARER.size(), BEARER) != 0) return std::nullopt;
    const std::string_view secret = std::string_view(header).substr(BEARER.size());
    if (secret.size() > MAX_SECRET) return std::nullopt;
    return Secrets::hashSecret(secret);
}

} // namespace

std::optional<PlayerRow> Authenticator::playerId(Storage& storage, const HttpRequest& request,
                                                 KnownPlayers& known) {
    const std::optional<std::vector<std::uint8_t>> hash = secretHashOf(request);
    if (!hash) return std::nullopt;
    // A hit fills in only the id and the hash; callers that show the name need player().
    if (std::optional<std::string> id = known.idOf(*hash)) return PlayerRow{std::move(*id), *hash, "", 0};
    std::optional<PlayerRow> found = player(storage, request);
    if (found) known.remember(found->secretHash, found->id);
    return found;
}

std::optional<PlayerRow> Authenticator::player(Storage& storage, const HttpRequest& request) {
    const std::optional<std::vector<std::uint8_t>> secretHash = secretHashOf(request);
    if (!secretHash) return std::nullopt;
    const std::vector<std::uint8_t>& hash = *secretHash;
    std::optional<PlayerRow> found = storage.playerBySecretHash(hash);
    if (!found || !Secrets::equalConstantTime(found->secretHash, hash)) return std::nullopt;
    return found;
}
