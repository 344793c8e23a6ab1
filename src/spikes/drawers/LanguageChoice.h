#pragma once
#include <string>
#include <vector>

// The language the player chose in the desktop's options, kept in the profile: "automatic" (the system's,
// an empty code) or one of the game's tables. It takes effect at the next start, where the command line's
// --lang still comes first.
class LanguageChoice {
  public:
    static constexpr const char* PROFILE_KEY = "desktopLanguage";

    // "automatic" first, then every table in the game's order.
    static std::vector<std::string> choices();
    // The kept choice; automatic when none is kept or it names no table.
    static std::string stored();
    static void store(const std::string& code);
    // The choice after `code`, back to automatic after the last.
    static std::string next(const std::string& code);
    // What the row shows for a choice: "automatic" in the current language, else that language's own name.
    static std::string nameOf(const std::string& code);
};
