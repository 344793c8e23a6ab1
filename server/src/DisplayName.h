#pragma once
#include <string>

// A name a player shows on the boards: valid UTF-8, put in Unicode normal form C, 1 to 16 characters
// (code points) after that, with no control or format characters (which could hide text or turn it
// around on another player's screen).
class DisplayName {
  public:
    static constexpr std::size_t MAX_CHARACTERS = 16;

    // The normalised name in `name`, or false with the reason code and a sentence.
    static bool normalise(const std::string& input, std::string& name, std::string& reason, std::string& why);
};
