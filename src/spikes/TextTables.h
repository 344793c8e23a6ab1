#pragma once
#include "utils/ResourseBundle.h"

#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game's fourteen string tables and everything that turns a text key into what the player reads:
// lookup in the current language, placeholder filling, two-digit numbers and countdowns.
class TextTables {
  public:
    struct LanguageFile {
        const char* code;
        const char* asset; // the file's name under res/ without its extension
    };
    static constexpr LanguageFile LANGUAGE_FILES[] = {
        {"be", "strings_be"},       {"de", "strings_de"},       {"en", "strings_en_us"}, {"es", "strings_es"},
        {"fr", "strings_fr"},       {"id", "strings_id"},       {"ko", "strings_ko"},    {"pt", "strings_pt"},
        {"ru", "strings_ru_ru"},    {"tr", "strings_tr"},       {"uk", "strings_uk"},    {"vi", "strings_vi"},
        {"zh-CN", "strings_zh_cn"}, {"zh-TW", "strings_zh_tw"},
    };
    // The game's name on the loading screen, which shows before any table is loaded: these four
    // languages have a name of their own (each table's MAIN_TITLE holds the same), all others GAME_NAME.
    struct LocalisedTitle {
        const char* code;
        const char* title;
    };
    static constexpr LocalisedTitle LOCALISED_TITLES[] = {
        {"zh-CN", "布林维克斯"}, {"zh-TW", "布林維克斯"}, {"ko", "브림벡스"}, {"vi", "Brimvéc"}};
    static constexpr const char* GAME_NAME = "Brimvex";
    static std::string getTitleBeforeLoading(std::string_view languageCode);

    static constexpr const char* FALLBACK_LANGUAGE = "en";
    // What the platform reports for a language it has no code for.
    static constexpr const char* UNKNOWN_LANGUAGE = "xu";
    static constexpr std::size_t PREFERRED_LANGUAGE_LETTERS = 2;
    // The shipped tables are under 10 KiB; a file far larger is none of ours and is not read.
    static constexpr std::size_t MAX_TABLE_BYTES = 1024 * 1024;

    using Langs = std::map<std::string, ResourseBundle, std::less<>>;
    // The raw bytes of a loaded asset by name, or none when it is missing or could not be read.
    using AssetReader = std::function<std::optional<std::string>(const std::string& assetName)>;

    // Builds every table from its file. A language whose file is missing or over MAX_TABLE_BYTES gets no
    // table (and so the English texts), with one warning on stderr.
    static void loadTexts(const AssetReader& readAsset);
    static void loadTexts(const std::map<std::string, std::string>& assetBytes);
    static const Langs& getLangs() { return LANGS; }

    // The text of `key` (any case) in the current language; a language without a table reads English;
    // a key its table lacks reads as the key itself, upper-cased.
    static std::string getText(std::string_view key);
    // The text of `key` in the table of `languageCode`, whatever the current language; the key when that
    // table or key is missing.
    static std::string getTextIn(std::string_view languageCode, std::string_view key);

    // Replaces the first "{0}", "{1}", "{2}" … of `text` with the values in order. Only placeholders of
    // the original text count: a value that itself holds "{1}" is left as it is.
    static std::string fillPlaceholders(std::string_view text, const std::vector<std::string>& values);
    template <class... Args> static std::string fillPlaceholders(std::string_view text, const Args&... args) {
        return fillPlaceholders(text, std::vector<std::string>{toText(args)...});
    }

    // 0 to 9 as "00" to "09", every other number as its plain decimal text.
    static std::string leadingZero(long long n);
    // Whole seconds as hh:mm:ss ("08:00:00"); 100 hours or more give three hour digits. A negative time
    // reads as 00:00:00.
    static std::string secToString(long long secs);

    // The current language code: the system language, or, when that is "xu", the first two characters
    // of the first preferred language. Asked anew on every call.
    static std::string getLanguage();
    static std::string resolveLanguage(std::string_view systemLanguage,
                                       const std::vector<std::string>& preferred);
    // Stands in for the system language (the command line's --lang); empty gives the system's back.
    static void setLanguageOverride(std::string_view code);
    static const std::string& getLanguageOverride() { return languageOverride_; }

  private:
    static std::string toText(std::string_view s) { return std::string(s); }
    static std::string toText(double value);
    template <std::integral T> static std::string toText(T value) { return std::to_string(value); }

    static inline Langs LANGS;
    static inline std::string languageOverride_;
};
