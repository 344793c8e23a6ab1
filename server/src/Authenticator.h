#pragma once
#include "HttpExchange.h"
#include "Storage.h"

#include <optional>

// Finds the player a request speaks for, from its "Authorization: Bearer SECRET". The secret is looked up
// by its hash and the stored hash compared in constant time.
class Authenticator {
  public:
    static std::optional<PlayerRow> player(Storage& storage, const HttpRequest& request);
};
