#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The user's language, the way a phone runtime reports it: the system language as two lower-case
// letters (ISO 639-1), except Chinese, which is "zh-CN" (simplified) or "zh-TW" (traditional); "xu" when
// the system names no language we can code. Separately, the user's preferred languages as language tags
// with region or script ("uk-UA", "zh-Hant-TW"), most preferred first.
//
// On the desktop the system language is the POSIX message locale (LC_ALL, then LC_MESSAGES, then LANG),
// or SDL's first preferred locale when none of those is set; the preferred list is GNU's LANGUAGE list
// followed by SDL's preferred locales.
class SystemLocale {
  public:
    static constexpr const char* UNKNOWN = "xu";
    static constexpr const char* CHINESE_SIMPLIFIED = "zh-CN";
    static constexpr const char* CHINESE_TRADITIONAL = "zh-TW";

    // What getMessageLanguage gives for the C and POSIX locales: the program's own, untranslated texts.
    static constexpr const char* UNTRANSLATED = "C";

    static std::string getSystemLanguage();
    // The language GNU gettext shows messages in: with a message locale (LC_ALL, then LC_MESSAGES, then
    // LANG) of C or POSIX, UNTRANSLATED whatever LANGUAGE says; otherwise the first entry of the LANGUAGE
    // list for which `hasTexts` holds, else the locale's language. With no locale set at all, as
    // getSystemLanguage().
    static std::string getMessageLanguage(const std::function<bool(const std::string&)>& hasTexts);
    static std::vector<std::string> getPreferredLanguages();

    // "de_DE.UTF-8" -> "de", "zh_HK" -> "zh-TW", "zh-Hans-SG" -> "zh-CN", "C" or "fil_PH" -> "xu".
    static std::string languageCodeFor(std::string_view localeName);
    // "uk_UA.UTF-8" -> "uk-UA", "zh_TW" -> "zh-TW"; empty for "C", "POSIX" and empty names.
    static std::string languageTagFor(std::string_view localeName);

  private:
    static std::string messageLocaleFromEnvironment();
    static bool isCLocale(std::string_view localeName);
    static std::vector<std::string> sdlPreferredLocales();
};

} // namespace pf
