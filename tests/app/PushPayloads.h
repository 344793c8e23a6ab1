#pragma once
#include <nlohmann/json.hpp>

#include <string>

// Push payloads as the push service nests them: the custom data is a JSON text inside the raw payload,
// which is a JSON text inside the notification's payload.
inline std::string nestedPayload(const nlohmann::json& custom) {
    const nlohmann::json raw = {{"custom", custom.dump()}, {"title", "A gift"}};
    return nlohmann::json({{"rawPayload", raw.dump()}, {"body", "Coins for you"}}).dump();
}

inline std::string giftPayload(const std::string& id, long long coins) {
    return nestedPayload({{"i", id}, {"a", {{"rubies", coins}}}});
}
