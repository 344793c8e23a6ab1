#include "JsonBody.h"

#include "platform/storage/JsonText.h"

#include <limits>

unsigned JsonBody::depth(const std::string& body) {
    return static_cast<unsigned>(pf::JsonText::depthOf(body, std::numeric_limits<unsigned>::max()));
}

std::optional<nlohmann::json> JsonBody::parse(const std::string& body, std::size_t maxBytes,
                                              unsigned maxDepth) {
    // The game's own depth count, which stops at the first level past the bound.
    if (body.size() > maxBytes || pf::JsonText::depthOf(body, maxDepth) > maxDepth) return std::nullopt;
    nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}
