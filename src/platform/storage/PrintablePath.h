#pragma once
#include <string>
#include <string_view>

namespace pf {

// A path or name fit for the terminal: control bytes (an escape sequence could recolour or move the cursor)
// are shown as \xNN, and a backslash as \\, so the name stays readable and unambiguous.
class PrintablePath {
  public:
    static std::string of(std::string_view path);
};

} // namespace pf
