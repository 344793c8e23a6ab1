#include "Authenticator.h"

#include "Secrets.h"

std::optional<PlayerRow> Authenticator::player(Storage& storage, const HttpRequest& request) {
    constexpr std::string_view BEARER = "Bearer ";
    constexpr std::size_t MAX_SECRET = 128;
    const std::string& header = request.authorization;
    if (header.size() <= BEARER.size() || header.compare(0, BEARER.size(), BEARER) != 0) return std::nullopt;
    const std::string_view secret = std::string_view(header).substr(BEARER.size());
    if (secret.size() > MAX_SECRET) return std::nullopt;
    const std::vector<std::uint8_t> hash = Secrets::hashSecret(secret);
    std::optional<PlayerRow> found = storage.playerBySecretHash(hash);
    if (!found || !Secrets::equalConstantTime(found->secretHash, hash)) return std::nullopt;
    return found;
}
