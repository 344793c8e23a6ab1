#include "JsonBody.h"

unsigned JsonBody::depth(const std::string& body) {
    unsigned depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : body) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            deepest = std::max(deepest, ++depth);
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
    }
    return deepest;
}

std::optional<nlohmann::json> JsonBody::parse(const std::string& body, std::size_t maxBytes,
                                              unsigned maxDepth) {
    if (body.size() > maxBytes || depth(body) > maxDepth) return std::nullopt;
    nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}
