#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// How the text of a configuration attribute becomes a value. The rules are those of a script runtime's
// number conversion, which the file was first written for: surrounding white space is allowed, an empty
// text is 0, anything else that is not a number is not-a-number.
class ConfigValue {
  public:
    // The text as a real: 0 when empty or white space only, NaN when not a number.
    static double toNumber(std::string_view text);
    // The fraction dropped, wrapped modulo 2^32; NaN and infinities give 0.
    static std::uint32_t toUnsigned(double value);
    static std::int32_t toInteger(double value);

    static std::uint32_t readUnsigned(std::string_view text) { return toUnsigned(toNumber(text)); }
    static std::int32_t readInteger(std::string_view text) { return toInteger(toNumber(text)); }
    // An empty text gives 0, non-numeric text NaN.
    static double readReal(std::string_view text) { return toNumber(text); }
    // Only the exact lower-case "true" is true.
    static bool readBoolean(std::string_view text) { return text == "true"; }

    // Comma-separated items, each converted as above; an empty text gives no list at all.
    static std::optional<std::vector<std::uint32_t>> readUnsignedList(std::string_view text);
    static std::optional<std::vector<double>> readRealList(std::string_view text);
};
