#pragma once
#include "Ticket.h"

#include <optional>
#include <string>
#include <vector>

// Turns a ticket into the text the client carries and back. The text is the ticket's fields and an
// HMAC-SHA-256 over them with the server's secret (libsodium's crypto_auth_hmacsha256): a client can read
// its ticket but can change nothing in it, and every server holding the same secret accepts it.
class TicketSigner {
  public:
    explicit TicketSigner(std::vector<std::uint8_t> key);

    std::string sign(const Ticket& ticket) const;
    // The ticket, or nothing when the text is malformed or its signature does not hold.
    std::optional<Ticket> verify(const std::string& text) const;

  private:
    std::string mac(const std::string& payload) const;

    std::vector<std::uint8_t> key_;
};
