#pragma once
#include "HttpExchange.h"

#include <nlohmann/json.hpp>

#include <string>

// The shapes of the API's answers: JSON bodies, and refusals as {"error": a sentence, "reason": a code}.
namespace ApiAnswer {

inline HttpResponse json(unsigned status, const nlohmann::json& body) {
    HttpResponse r;
    r.status = status;
    r.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return r;
}

inline HttpResponse refuse(unsigned status, const std::string& reason, const std::string& sentence,
                           int retryAfter = 0) {
    HttpResponse r = json(status, {{"error", sentence}, {"reason", reason}});
    r.retryAfter = retryAfter;
    return r;
}

} // namespace ApiAnswer
