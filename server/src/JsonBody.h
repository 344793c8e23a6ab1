#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Reads a request's JSON body within bounds: at most `maxBytes`, nested at most `maxDepth` deep (checked
// before the parser builds anything, so a deep body costs no memory). Nothing on any error.
class JsonBody {
  public:
    static std::optional<nlohmann::json> parse(const std::string& body, std::size_t maxBytes,
                                               unsigned maxDepth);
    static unsigned depth(const std::string& body);
};
