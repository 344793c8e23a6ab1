#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The three spans a board ranks over: all time, the ISO week and the UTC day a round was played in.
// Each round counts in one period of each window; a board is read for the period now is in.
class BoardWindow {
  public:
    enum class Kind { All, Week, Day };

    static std::optional<Kind> parse(const std::string& name);
    static const char* name(Kind kind);
    // The period of `kind` that the moment `unixMs` falls in: "all", "2027-W01" or "2027-01-03".
    static std::string period(Kind kind, std::int64_t unixMs);
    // The UTC date of `unixMs` as YYYY-MM-DD.
    static std::string date(std::int64_t unixMs);
    // The moment as ISO 8601 in UTC with milliseconds.
    static std::string iso8601(std::int64_t unixMs);
    static constexpr Kind ALL_KINDS[] = {Kind::All, Kind::Week, Kind::Day};
};
