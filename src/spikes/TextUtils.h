#pragma once
#include "platform/display/TextField.h"

#include <string>
#include <string_view>

// Text formats for the game's text fields. The Latin-and-Cyrillic Noto faces have no Han or Hangul, and
// the text engine has no fallback chain, so Chinese and Korean get the matching CJK face instead.
class TextUtils {
  public:
    static constexpr const char* FONT_LIGHT = "notoel";
    static constexpr const char* FONT_BOLD = "notob";

    static pf::TextFormat createTextFormat(std::string_view font = "Verdana", double size = 12,
                                           pf::Rgb color = 0, bool adapt = true);
    // The face that shows `font` in `languageCode`: only the light and bold faces change, and only for
    // Chinese and Korean.
    static std::string adaptFont(std::string_view font, std::string_view languageCode);
};
