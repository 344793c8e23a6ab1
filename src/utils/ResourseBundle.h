#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

// One string table: the texts of one language, by key.
//
// A table file is UTF-8 text of key=value lines. Empty and blank lines and lines starting with "#" are
// skipped; every other line splits at its first "=" into a key and a value taken exactly as written (no
// trimming). In a value, backslash + n is a line break and nothing else is an escape; then the first
// carriage return of the value goes, so CR LF files read as LF files. A later key replaces an earlier one.
// A line that is not UTF-8 is left out with a warning naming file:line.
class ResourseBundle {
  public:
    using Map = std::map<std::string, std::string, std::less<>>;

    // A line longer than this is no text of a menu: it is left out with one warning naming file:line.
    static constexpr std::size_t MAX_LINE_BYTES = 64 * 1024;

    // fileName only names the file in a warning.
    static ResourseBundle getBundle(std::string_view bytes, std::string_view fileName = "string table");

    // The text stored under exactly `key`, or none.
    std::optional<std::string> getString(std::string_view key) const;

    const Map& getMap() const { return map_; }
    std::size_t size() const { return map_.size(); }

  private:
    static void parseLine(std::string_view line, Map& into);
    static std::string unescape(std::string_view raw);

    Map map_;
};
