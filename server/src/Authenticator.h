#pragma once
#include "HttpExchange.h"
#include "KnownPlayers.h"
#include "Storage.h"

#include <optional>

// Finds the player a request speaks for, from its "Authorization: Bearer SECRET". The secret is looked up
// by its hash and the stored hash compared in constant time.
class Authenticator {
  public:
    static std::optional<PlayerRow> player(Storage& storage, const HttpRequest& request);
    // Only who the player is (the id, without the name): from `known` when the secret was seen before.
    static std::optional<PlayerRow> playerId(Storage& storage, const HttpRequest& request,
                                             KnownPlayers& known);
};
