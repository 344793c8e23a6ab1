#pragma once
#include "platform/net/HttpClient.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace pf {

// Reading a brimvex-server's answers without trusting them: a body is taken only as one shallow JSON
// object, a field only with the type it should have.
class ServerAnswer {
  public:
    // The answers are a few levels deep; anything deeper is not one of them.
    static constexpr std::size_t MAX_DEPTH = 8;

    // The body of a 2xx answer as an object; none for any other answer or body.
    static std::optional<nlohmann::json> object(const HttpResponse& response);
    // The body of any answer as an object (refusals carry their reason in one).
    static std::optional<nlohmann::json> anyObject(const HttpResponse& response);
    // A text field that is there and not empty.
    static std::optional<std::string> text(const nlohmann::json& object, const char* name);
    // A whole number field from 0 up.
    static std::optional<std::uint64_t> count(const nlohmann::json& object, const char* name);
    // A 64-bit seed as the server writes it: a decimal string, nothing else.
    static std::optional<std::uint64_t> seed(const std::string& text);
    // A ticket as POST /v1/tickets answers it: its token, the seed the round must use and its level, each
    // of its type; none if any is missing. `daily` is the challenge's date, empty for a level's ticket.
    struct TicketAnswer {
        std::string token;
        std::uint64_t seed = 0;
        std::uint64_t level = 0;
        std::string daily;
    };
    static std::optional<TicketAnswer> ticket(const HttpResponse& response);
    // What the debug output says of an answer: its status, or why there was none. Never the body, which
    // may hold a secret.
    static std::string describe(const HttpResponse& response);
};

} // namespace pf
