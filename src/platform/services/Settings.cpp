/*
 * Reads two JSON texts, lays the player's over the shipped one and hands out single values by JSON
 * pointer, each checked against the form the caller names. load() turns the files into texts, and
 * loadTexts() parses and merges them into values_. getText() looks there and returns nothing for a
 * missing or ill-formed value, after report() has kept a line about it. The player's values are
 * also held apart in userValues_, so that report() can tell which file a fault belongs to.
 */
#include "platform/services/Settings.h"

#include "platform/storage/GuardedFile.h"
#include "platform/storage/JsonText.h"
#include "platform/storage/PrintablePath.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace pf {

namespace {

constexpr std::size_t CONSOLE_ID_LENGTH = 18;
constexpr std::size_t MAX_ADDRESS_LENGTH = 2048;
constexpr std::size_t UUID_GROUPS[] = {8, 4, 4, 4, 12};

// These tests compare plain ranges, so no locale changes the result and a byte of a UTF-8 sequence
// is neither letter nor digit.
bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isAlnum(char c) {
    return isLower(c) || isUpper(c) || isDigit(c);
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool allOf(const std::string& s, bool (*ok)(char)) {
    return std::all_of(s.begin(), s.end(), ok);
}

// One index walks the text through all five groups, with a dash before each group but the first:
// 32 hexadecimal digits and 4 dashes, 36 characters in all.
bool isUuid(const std::string& s) {
    std::size_t at = 0;
    for (std::size_t g = 0; g < std::size(UUID_GROUPS); ++g) {
        if (g > 0) {
            if (at >= s.size() || s[at] != '-') return false;
            ++at;
        }
        for (std::size_t i = 0; i < UUID_GROUPS[g]; ++i, ++at) {
            if (at >= s.size() || !isHex(s[at])) return false;
        }
    }
    // Anything left after the last group makes the text too long.
    return at == s.size();
}

bool isWebAddress(const std::string& s) {
    const bool scheme = s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0;
    if (!scheme || s.size() > MAX_ADDRESS_LENGTH) return false;
    // The scheme test has made sure that "//" is there: the host starts at 8 for https and at 7
    // for http.
    const std::size_t hostStart = s.find("//") + 2;
    if (hostStart >= s.size() || !isAlnum(s[hostStart])) return false;
    // Printable ASCII only, and none of the symbols that quote or separate in a command line.
    return std::all_of(s.begin(), s.end(), [](char c) {
        // Bytes above 0x7F fail whether char is signed (below the space) or unsigned (not below
        // 0x7F).
        return c > ' ' && c < 0x7F && c != '"' && c != '\'' && c != '`' && c != '\\' && c != '<' && c != '>';
    });
}

bool isEmail(const std::string& s) {
    const std::size_t at = s.find('@');
    // Exactly one '@', and not in first place, which also makes local.front() below valid.
    if (at == std::string::npos || at == 0 || s.find('@', at + 1) != std::string::npos) return false;
    const std::string local = s.substr(0, at);
    const std::string domain = s.substr(at + 1);
    const bool localOk = isAlnum(local.front()) && allOf(local, [](char c) {
                             return isAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
                         });
    // The test for empty must come first, since front() and back() need a character.
    const bool domainOk = !domain.empty() && isAlnum(domain.front()) && isAlnum(domain.back()) &&
                          domain.find('.') != std::string::npos &&
                          allOf(domain, [](char c) { return isAlnum(c) || c == '.' || c == '-'; });
    return localOk && domainOk;
}

// Needs at least two parts, none of them empty: "org.example.app" passes, while "app", "org..app"
// and "Org.app" do not.
bool isReverseDomain(const std::string& s) {
    if (s.empty() || s.front() == '.' || s.back() == '.' || s.find("..") != std::string::npos) return false;
    if (s.find('.') == std::string::npos) return false;
    return allOf(s, [](char c) { return isLower(c) || isDigit(c) || c == '_' || c == '.'; });
}

bool isPlainText(const std::string& s) {
    return !s.empty() && std::none_of(s.begin(), s.end(), [](char c) {
        // Without the cast, UTF-8 bytes would be negative where char is signed and count as
        // control characters, so accented text would be refused.
        return static_cast<unsigned char>(c) < ' ' || c == 0x7F;
    });
}

const char* formName(Settings::Form form) {
    switch (form) {
    case Settings::Form::Text:
        return "a text";
    case Settings::Form::ConsoleId:
        return "an 18-symbol console identifier";
    case Settings::Form::Uuid:
        return "an 8-4-4-4-12 hexadecimal identifier";
    case Settings::Form::ChannelId:
        return "lower-case letters and underscores";
    case Settings::Form::WebAddress:
        return "an http(s) web address";
    case Settings::Form::Email:
        return "an e-mail address";
    case Settings::Form::ReverseDomain:
        return "a reverse-domain identifier";
    }
    return "a value";
}

// The file's text, or nothing: `why` says what stands there instead (empty when nothing does).
std::optional<std::string> readFile(const std::string& path, std::string& why) {
    std::string text;
    switch (GuardedFile::read(path, Settings::MAX_FILE_BYTES, text, why)) {
    case GuardedFile::Outcome::Read:
        return text;
    case GuardedFile::Outcome::Missing:
        // An empty reason is how load() tells an absent file, which is fine for the player's, from
        // one that was refused.
        why.clear();
        return std::nullopt;
    case GuardedFile::Outcome::Refused:
        break;
    }
    return std::nullopt;
}

} // namespace

Settings& Settings::get() {
    // Built on the first call; later calls share the same object and what was loaded into it.
    static Settings settings;
    return settings;
}

bool Settings::matches(const std::string& value, Form form) {
    switch (form) {
    case Form::Text:
        return isPlainText(value);
    case Form::ConsoleId:
        return value.size() == CONSOLE_ID_LENGTH &&
               allOf(value, [](char c) { return isAlnum(c) || c == '_' || c == '-'; });
    case Form::Uuid:
        return isUuid(value);
    case Form::ChannelId:
        return !value.empty() && allOf(value, [](char c) { return isLower(c) || c == '_'; });
    case Form::WebAddress:
        return isWebAddress(value);
    case Form::Email:
        return isEmail(value);
    case Form::ReverseDomain:
        return isReverseDomain(value);
    }
    // Reached only by a value outside the enum, which matches nothing.
    return false;
}

std::string Settings::dataFolderFor(const std::string& profilePath) {
    if (profilePath.empty()) return {};
    // "/data/p.db" gives "/data"; a bare file name has no parent and gives an empty text, just as
    // an empty path does.
    return std::filesystem::path(profilePath).parent_path().string();
}

void Settings::load(const std::string& shippedPath, const std::string& userPath) {
    std::string why;
    std::optional<std::string> shipped = readFile(shippedPath, why);
    if (!shipped) {
        std::string line =
            "settings: cannot read " + PrintablePath::of(shippedPath) + (why.empty() ? "" : ": it " + why);
        std::fprintf(stderr, "%s\n", line.c_str());
        reports_.push_back(line);
    }
    // The player's file is optional: only a file that is there but unreadable is worth a line.
    std::optional<std::string> user = userPath.empty() ? std::nullopt : readFile(userPath, why);
    // With no user path, `why` may still hold the shipped file's reason, so the path is tested as
    // well.
    if (!user && !userPath.empty() && !why.empty()) {
        std::string line = "settings: " + PrintablePath::of(userPath) + " " + why + "; left out";
        std::fprintf(stderr, "%s\n", line.c_str());
        reports_.push_back(line);
    }
    // A file that could not be read goes on as an empty text, which loadTexts() skips without a
    // second report.
    loadTexts(shipped.value_or(""), user.value_or(""));
}

void Settings::loadTexts(const std::string& shipped, const std::string& user) {
    values_ = nlohmann::json::object();
    userValues_ = nlohmann::json::object();
    // New texts may be reported afresh. The lines in reports_ stay, because load() may have just
    // added its own.
    reported_.clear();
    printedFrom_.clear();
    if (!shipped.empty()) {
        if (auto base = parse(shipped, SHIPPED_FILE, reports_)) values_ = std::move(*base);
    }
    if (!user.empty()) {
        if (auto over = parse(user, USER_FILE, reports_)) {
            // A merge patch goes key by key: {"a":{"b":1,"c":2}} under {"a":{"b":3}} gives b 3 and
            // c 2. A null in the player's file removes the shipped setting, and an array replaces
            // the whole shipped array. It must run before the move below empties `over`.
            values_.merge_patch(*over);
            userValues_ = std::move(*over);
        }
    }
}

std::optional<nlohmann::json> Settings::parse(const std::string& text, const char* what,
                                              std::vector<std::string>& reports) {
    nlohmann::json value;
    std::string why;
    if (!JsonText::parse(text, value, why) || !value.is_object()) {
        // Valid JSON of another kind, such as [1], has no parse error to quote.
        if (why.empty()) why = "holds no object";
        std::string line =
            std::string("settings: ") + what + " are not a JSON object (the text " + why + "); left out";
        std::fprintf(stderr, "%s\n", line.c_str());
        reports.push_back(line);
        return std::nullopt;
    }
    return value;
}

void Settings::report(const std::string& pointer, const std::string& line) const {
    // A setting that is read again and again adds its line only once per load.
    if (!reported_.insert(pointer).second) return;
    reports_.push_back(line);
    // A file of wrong types would otherwise fill the terminal with a line per setting: the first fault of
    // each file is printed, the rest are only kept in reports().
    const char* file = SHIPPED_FILE;
    // A malformed pointer throws here too; the fault then counts against the shipped file, as does
    // a setting found in neither.
    try {
        if (userValues_.contains(nlohmann::json::json_pointer(pointer))) file = USER_FILE;
    } catch (const nlohmann::json::exception&) {
    }
    if (!printedFrom_.insert(file).second) return;
    std::fprintf(stderr, "%s (the first fault of %s; any further ones are not printed)\n", line.c_str(),
                 file);
}

std::optional<std::string> Settings::getText(const std::string& pointer, Form form) const {
    const nlohmann::json* value = nullptr;
    try {
        const nlohmann::json::json_pointer at(pointer);
        // contains() goes first because at() throws on an absent value, which the handler below
        // would report as an invalid name.
        if (values_.contains(at)) value = &values_.at(at);
    } catch (const nlohmann::json::exception&) {
        report(pointer, "settings: " + pointer + " is not a valid setting name");
        return std::nullopt;
    }
    if (value == nullptr) {
        report(pointer, "settings: " + pointer + " is missing; the feature that needs it is off");
        return std::nullopt;
    }
    // The type is tested before get(), which throws on a number or an object.
    if (!value->is_string() || !matches(value->get<std::string>(), form)) {
        report(pointer,
               "settings: " + pointer + " is not " + formName(form) + "; the feature that needs it is off");
        return std::nullopt;
    }
    return value->get<std::string>();
}

// Tells only whether something stands there, whatever its type or form, and reports nothing; a
// malformed pointer counts as absent.
bool Settings::has(const std::string& pointer) const {
    try {
        return values_.contains(nlohmann::json::json_pointer(pointer));
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

std::optional<std::string> Settings::getTextAt(const std::string& pointer, std::size_t index,
                                               Form form) const {
    // "/list" with index 2 asks for "/list/2"; an index past the end is reported as missing, so a
    // caller that counts up should ask has() first.
    return getText(pointer + "/" + std::to_string(index), form);
}

} // namespace pf
