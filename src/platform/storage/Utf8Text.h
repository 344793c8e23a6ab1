#pragma once
#include <string_view>

namespace pf {

// Whether bytes from a file are well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
// Text is checked where it enters, so that nothing later (a JSON writer, the text raster) meets bytes it
// cannot take.
class Utf8Text {
  public:
    static bool isValid(std::string_view text);
};

} // namespace pf
