#pragma once
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace pf {

// JSON text in and out without surprises. A document nested deeper than any the game writes is refused
// before it is parsed (a few hundred kilobytes of brackets would otherwise exhaust the stack of whatever
// walks it); text that is not UTF-8 is refused on the way in and replaced on the way out, so no writer of
// a JSON line ever throws on a name or a version text it was handed.
class JsonText {
  public:
    // Every file the game reads is a handful of levels deep.
    static constexpr std::size_t MAX_DEPTH = 64;

    // False, with the reason in `error`, for text that is not one JSON document within maxDepth levels.
    static bool parse(std::string_view text, nlohmann::json& value, std::string& error,
                      std::size_t maxDepth = MAX_DEPTH);
    // One line of JSON; bytes that are not UTF-8 become U+FFFD.
    static std::string dump(const nlohmann::json& value);
    // How deep arrays and objects nest in the text (strings are skipped); stops counting past `limit`.
    static std::size_t depthOf(std::string_view text, std::size_t limit);
};

} // namespace pf
