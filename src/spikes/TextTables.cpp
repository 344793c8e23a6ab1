/*
 * Loads the string tables and turns keys, numbers and times into the text to show. loadTexts()
 * fills the static LANGS that getText() and getTextIn() read, so it has to run first; until then a
 * key comes back upper-cased. getText() picks its table through getLanguage(), where a language
 * override goes ahead of the system's answer. Filling placeholders, formatting times and the title
 * shown before loading need no table.
 */
#include "spikes/TextTables.h"

#include "platform/services/SystemLocale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <iostream>

namespace {

constexpr long long SECONDS_PER_MINUTE = 60;
constexpr long long MINUTES_PER_HOUR = 60;
constexpr long long SMALLEST_TWO_DIGIT = 10;
constexpr char TIME_SEPARATOR = ':';

// Keys are looked up in upper case. The cast matters because toupper() is undefined for a negative
// char, which a byte above 127 can be.
std::string upperAscii(std::string_view key) {
    std::string out(key);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Turns a reader that throws into a missing table, so one bad file doesn't stop the others from
// loading. When the reader simply returns nothing, reason keeps the caller's text.
std::optional<std::string> readGuarded(const TextTables::AssetReader& readAsset, const std::string& name,
                                       std::string& reason) {
    if (!readAsset) return std::nullopt;
    try {
        return readAsset(name);
    } catch (const std::exception& e) {
        reason = e.what();
        return std::nullopt;
    } catch (...) {
        reason = "read failed";
        return std::nullopt;
    }
}

} // namespace

void TextTables::loadTexts(const AssetReader& readAsset) {
    // A second load starts afresh: a language that fails this time doesn't keep its earlier table.
    LANGS.clear();
    for (const LanguageFile& file : LANGUAGE_FILES) {
        std::string reason = "missing";
        std::optional<std::string> bytes = readGuarded(readAsset, file.asset, reason);
        if (bytes && bytes->size() > MAX_TABLE_BYTES) {
            reason = std::to_string(bytes->size()) + " bytes, over " + std::to_string(MAX_TABLE_BYTES);
            // Dropped here so that an oversized file takes the same warning path as an unreadable
            // one.
            bytes.reset();
        }
        if (!bytes) {
            bool english = std::string_view(file.code) == FALLBACK_LANGUAGE;
            std::cerr << "warning: string table " << file.asset << " unreadable (" << reason
                      << "); language \"" << file.code << "\" "
                      << (english ? "has no fallback, keys show as they are" : "falls back to English")
                      << '\n';
            continue;
        }
        LANGS.insert_or_assign(file.code,
                               ResourseBundle::getBundle(*bytes, std::string(file.asset) + ".txt"));
    }
}

void TextTables::loadTexts(const std::map<std::string, std::string>& assetBytes) {
    loadTexts([&assetBytes](const std::string& name) -> std::optional<std::string> {
        auto it = assetBytes.find(name);
        if (it == assetBytes.end()) return std::nullopt;
        return it->second;
    });
}

std::string TextTables::getText(std::string_view key) {
    std::string upperKey = upperAscii(key);
    auto bundle = LANGS.find(getLanguage());
    // English steps in for a missing table only; a key that the chosen table lacks is not looked
    // up in English.
    if (bundle == LANGS.end()) bundle = LANGS.find(FALLBACK_LANGUAGE);
    if (bundle == LANGS.end()) return upperKey;
    std::optional<std::string> text = bundle->second.getString(upperKey);
    return text ? std::move(*text) : upperKey;
}

std::string TextTables::getTextIn(std::string_view languageCode, std::string_view key) {
    std::string upperKey = upperAscii(key);
    auto bundle = LANGS.find(std::string(languageCode));
    if (bundle == LANGS.end()) return upperKey;
    std::optional<std::string> text = bundle->second.getString(upperKey);
    return text ? std::move(*text) : upperKey;
}

std::string TextTables::fillPlaceholders(std::string_view text, const std::vector<std::string>& values) {
    struct Hit {
        std::size_t pos;
        std::size_t length;
        std::size_t value;
    };
    // Found in the original text first, so that an inserted value is never searched.
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::string placeholder = "{" + std::to_string(i) + "}";
        std::size_t pos = text.find(placeholder);
        if (pos != std::string_view::npos) hits.push_back({pos, placeholder.size(), i});
    }
    // Hits are collected in the order of the values, but the copying below walks the text
    // forwards: "{1} of {0}" with the values 3 and 7 gives "7 of 3".
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.pos < b.pos; });

    std::string out;
    std::size_t from = 0;
    for (const Hit& hit : hits) {
        out.append(text.substr(from, hit.pos - from));
        out.append(values[hit.value]);
        from = hit.pos + hit.length;
    }
    out.append(text.substr(from));
    return out;
}

std::string TextTables::toText(double value) {
    // to_chars writes the shortest text that reads back as the same double, whatever the locale,
    // and 32 characters are enough for it.
    std::array<char, 32> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string();
}

std::string TextTables::leadingZero(long long n) {
    // Only 0 to 9 get the zero: a negative number keeps its sign in front.
    if (n >= 0 && n < SMALLEST_TWO_DIGIT) return "0" + std::to_string(n);
    return std::to_string(n);
}

std::string TextTables::secToString(long long secs) {
    if (secs < 0) secs = 0;
    // For 3725 seconds, 1 hour leaves a rest of 125, which is 2 minutes and 5 seconds: "01:02:05".
    long long hours = secs / SECONDS_PER_MINUTE / MINUTES_PER_HOUR;
    long long rest = secs - hours * MINUTES_PER_HOUR * SECONDS_PER_MINUTE;
    long long minutes = rest / SECONDS_PER_MINUTE;
    long long seconds = rest - minutes * SECONDS_PER_MINUTE;
    return leadingZero(hours) + TIME_SEPARATOR + leadingZero(minutes) + TIME_SEPARATOR + leadingZero(seconds);
}

std::string TextTables::getLanguage() {
    const auto hasTable = [](const std::string& code) {
        return std::any_of(std::begin(LANGUAGE_FILES), std::end(LANGUAGE_FILES),
                           [&code](const LanguageFile& file) { return code == file.code; });
    };
    std::string system =
        languageOverride_.empty() ? pf::SystemLocale::getMessageLanguage(hasTable) : languageOverride_;
    // A system language reported as untranslated is settled as English here; only the unknown code
    // goes on to the preferred languages.
    if (system == pf::SystemLocale::UNTRANSLATED) return FALLBACK_LANGUAGE;
    if (system != UNKNOWN_LANGUAGE) return system;
    return resolveLanguage(system, pf::SystemLocale::getPreferredLanguages());
}

std::string TextTables::resolveLanguage(std::string_view systemLanguage,
                                        const std::vector<std::string>& preferred) {
    if (systemLanguage != UNKNOWN_LANGUAGE) return std::string(systemLanguage);
    if (preferred.empty() || preferred.front().empty()) return std::string(systemLanguage);
    // Keeps the language and drops what follows: "pt-BR" becomes "pt".
    return preferred.front().substr(0, PREFERRED_LANGUAGE_LETTERS);
}

std::string TextTables::getTitleBeforeLoading(std::string_view languageCode) {
    for (const LocalisedTitle& entry : LOCALISED_TITLES)
        if (languageCode == entry.code) return entry.title;
    return GAME_NAME;
}

void TextTables::setLanguageOverride(std::string_view code) {
    // An empty code is stored as it is, because getLanguage() takes an empty override to mean that
    // there is none.
    languageOverride_ = code.empty() ? std::string() : pf::SystemLocale::languageCodeFor(code);
}
