/*
 * Works out the user's language from environment variables and SDL, whose locale names come in
 * several spellings. languageTagFor turns a raw name into a hyphenated tag, and languageCodeFor
 * cuts that tag down to a short code, choosing between the two Chinese codes by script or region.
 * The public getters differ in which sources they ask and in what order. Nothing is cached, so
 * each call reads its sources again.
 */
#include "platform/services/SystemLocale.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace pf {

namespace {

constexpr std::size_t MIN_LANGUAGE_LETTERS = 2;
constexpr std::size_t MAX_LANGUAGE_LETTERS = 3;
constexpr std::size_t ISO_639_1_LETTERS = 2;
constexpr std::size_t SCRIPT_LETTERS = 4;
constexpr std::size_t REGION_LETTERS = 2;

// POSIX order of precedence for the language of messages.
constexpr const char* MESSAGE_LOCALE_VARIABLES[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
// GNU gettext's colon-separated list of fallback languages.
constexpr const char* LANGUAGE_LIST_VARIABLE = "LANGUAGE";

// An unset variable and one set to nothing both come back empty, so callers need a single test;
// building a string from a null pointer would be undefined.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isAlpha(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The parts are views into the caller's text, which must outlive them. There is always at least
// one part, even for an empty tag, so callers may take front() unchecked.
std::vector<std::string_view> splitSubtags(std::string_view tag) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= tag.size()) {
        std::size_t end = tag.find_first_of("-_", start);
        if (end == std::string_view::npos) end = tag.size();
        parts.push_back(tag.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Unlike splitSubtags this drops empty items and returns copies: "uk::en" gives "uk" and "en", and
// an empty list gives nothing.
std::vector<std::string> splitList(const std::string& list, char separator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(separator, start);
        if (end == std::string::npos) end = list.size();
        if (end > start) items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// The first telling subtag after the language decides: "zh-Hans-HK" is simplified because HANS
// comes before HK. With none, as in plain "zh", the answer is simplified.
bool isTraditionalChinese(const std::vector<std::string_view>& subtags) {
    for (std::size_t i = 1; i < subtags.size(); ++i) {
        std::string part = upper(subtags[i]);
        if (part == "HANT" || part == "TW" || part == "HK" || part == "MO") return true;
        if (part == "HANS") return false;
    }
    return false;
}

} // namespace

std::string SystemLocale::languageTagFor(std::string_view localeName) {
    // POSIX names carry an encoding (".UTF-8") and a modifier ("@euro") that say nothing about the language.
    std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
    std::vector<std::string_view> subtags = splitSubtags(name);
    std::string_view language = subtags.front();
    // The length test alone turns away "C", "POSIX" and the empty name.
    if (language.size() < MIN_LANGUAGE_LETTERS || language.size() > MAX_LANGUAGE_LETTERS ||
        !isAlpha(language))
        return {};
    std::string tag = lower(language);
    for (std::size_t i = 1; i < subtags.size(); ++i) {
        std::string_view part = subtags[i];
        // A doubled or trailing separator leaves an empty part; skipping it keeps "de__DE" from
        // becoming "de--DE".
        if (part.empty()) continue;
        tag += '-';
        // Case follows the part's shape: "ZH_hant_tw" becomes "zh-Hant-TW". Four digits are not a
        // script, so a part like "1996" is added unchanged.
        if (part.size() == SCRIPT_LETTERS && isAlpha(part))
            tag += upper(part.substr(0, 1)) + lower(part.substr(1));
        else if (part.size() == REGION_LETTERS)
            tag += upper(part);
        else
            tag += part;
    }
    return tag;
}

std::string SystemLocale::languageCodeFor(std::string_view localeName) {
    std::string tag = languageTagFor(localeName);
    if (tag.empty()) return UNKNOWN;
    std::vector<std::string_view> subtags = splitSubtags(tag);
    std::string_view language = subtags.front();
    if (language == "zh") return isTraditionalChinese(subtags) ? CHINESE_TRADITIONAL : CHINESE_SIMPLIFIED;
    // Three-letter languages make a valid tag ("fil-PH") and are turned away only here, as they
    // have no two-letter form.
    if (language.size() != ISO_639_1_LETTERS) return UNKNOWN;
    return std::string(language);
}

std::string SystemLocale::getSystemLanguage() {
    std::string locale = messageLocaleFromEnvironment();
    // A locale that is set but has no code, such as "C", ends the search with "xu"; SDL is not
    // asked then.
    if (!locale.empty()) return languageCodeFor(locale);
    std::vector<std::string> sdl = sdlPreferredLocales();
    return sdl.empty() ? std::string(UNKNOWN) : languageCodeFor(sdl.front());
}

std::string SystemLocale::getMessageLanguage(const std::function<bool(const std::string&)>& hasTexts) {
    const std::string locale = messageLocaleFromEnvironment();
    if (locale.empty()) return getSystemLanguage();
    // gettext ignores LANGUAGE under the C locale: a program run with LC_ALL=C speaks its own language.
    if (isCLocale(locale)) return UNTRANSLATED;
    for (const std::string& entry : splitList(environment(LANGUAGE_LIST_VARIABLE), ':')) {
        const std::string code = languageCodeFor(entry);
        // The callback gets the short code ("zh-TW", "de"), not the raw entry, and is not asked
        // about entries without a code.
        if (code != UNKNOWN && hasTexts(code)) return code;
    }
    return languageCodeFor(locale);
}

bool SystemLocale::isCLocale(std::string_view localeName) {
    const std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
    return name == "C" || name == "POSIX";
}

std::vector<std::string> SystemLocale::getPreferredLanguages() {
    std::vector<std::string> names = splitList(environment(LANGUAGE_LIST_VARIABLE), ':');
    std::vector<std::string> sdl = sdlPreferredLocales();
    names.insert(names.end(), sdl.begin(), sdl.end());

    std::vector<std::string> tags;
    for (const std::string& name : names) {
        std::string tag = languageTagFor(name);
        // Comparing finished tags merges spellings: "de_DE.UTF-8" and "de-DE" count once, at the
        // earlier place, while "de" and "de-DE" both stay.
        if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
    }
    return tags;
}

std::string SystemLocale::messageLocaleFromEnvironment() {
    for (const char* variable : MESSAGE_LOCALE_VARIABLES) {
        std::string value = environment(variable);
        // An empty LC_ALL counts as unset, so the next variable is tried.
        if (!value.empty()) return value;
    }
    return {};
}

std::vector<std::string> SystemLocale::sdlPreferredLocales() {
    std::vector<std::string> names;
#if SDL_VERSION_ATLEAST(2, 0, 14)
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return names;
    // SDL ends the array with an entry whose language is null; country may be null in any entry.
    for (const SDL_Locale* l = locales; l->language; ++l) {
        std::string name = l->language;
        if (l->country) name += std::string("_") + l->country;
        names.push_back(std::move(name));
    }
    // One call frees the whole array with its strings, so the names had to be copied first.
    SDL_free(locales);
#endif
    return names;
}

} // namespace pf
