#pragma once
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf {

// Identifiers of outside services and the game's addresses: the shipped res/settings.json with the
// player's own settings.json from the data folder laid over it (objects merge key by key, anything else
// replaces). A value is looked up by a JSON pointer ("/push/applicationId", "/leaderboards/3") together
// with the form it must have; a missing or malformed value is written to the debug output once and
// answers nothing, so the feature that needed it does nothing. Values that reach another program (web
// addresses, the e-mail address) must pass their form first, so nothing from a settings file can be
// taken for an option or a command.
class Settings {
  public:
    enum class Form {
        Text,          // any non-empty text without control characters
        ConsoleId,     // 18 symbols of [A-Za-z0-9_-], as the game-services consoles issue them
        Uuid,          // 8-4-4-4-12 hexadecimal
        ChannelId,     // lower-case letters and underscores
        WebAddress,    // http:// or https:// followed by printable symbols without spaces or quotes
        Email,         // local@domain.tld of plain symbols
        ReverseDomain, // com.example.game
    };

    static constexpr const char* FILE_NAME = "settings.json";
    // A few kilobytes of identifiers and addresses: a file far larger is not a settings file.
    static constexpr std::size_t MAX_FILE_BYTES = 1u << 20;

    static constexpr const char* APPLICATION_ID = "/applicationId";
    static constexpr const char* STORE_NAME = "/store/name";
    static constexpr const char* STORE_ADDRESS = "/store/address";
    static constexpr const char* AD_NETWORK = "/ads/network";
    static constexpr const char* AD_APPLICATION_ID = "/ads/applicationId";
    static constexpr const char* AD_REWARDED_UNIT = "/ads/rewardedVideoUnit";
    static constexpr const char* ANALYTICS_PROPERTY = "/analytics/propertyId";
    static constexpr const char* PUSH_APPLICATION_ID = "/push/applicationId";
    static constexpr const char* CHANNEL_ID = "/notificationChannel/id";
    static constexpr const char* CHANNEL_NAME = "/notificationChannel/name";
    static constexpr const char* SUPPORT_EMAIL = "/supportEmail";
    static constexpr const char* CREDITS_CODE = "/credits/code";
    static constexpr const char* CREDITS_SOUND = "/credits/sound";
    static constexpr const char* LEADERBOARDS = "/leaderboards";
    static constexpr const char* ACHIEVEMENTS = "/achievements";

    // The game's settings.
    static Settings& get();

    Settings() = default;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Reads the shipped file and lays the user's file over it. Either may be missing (the user's usually
    // is); an unreadable or malformed one is reported and left out.
    void load(const std::string& shippedPath, const std::string& userPath);
    // The same from texts; an empty text counts as no file.
    void loadTexts(const std::string& shipped, const std::string& user);

    // The text at the pointer when present and of the form; otherwise nothing (reported once per pointer,
    // and printed only for the first fault of each file).
    std::optional<std::string> getText(const std::string& pointer, Form form = Form::Text) const;
    // Element `index` of the array at the pointer, with the same rules.
    std::optional<std::string> getTextAt(const std::string& pointer, std::size_t index, Form form) const;
    // Whether anything is set at the pointer, asked without a report (for settings that may be left out).
    bool has(const std::string& pointer) const;

    // Every line reported so far, for tests and the log.
    const std::vector<std::string>& reports() const { return reports_; }

    static bool matches(const std::string& value, Form form);
    // The folder a profile file lies in: where the user's settings, the inbox and the logs live too.
    // Empty for a profile that lives in memory.
    static std::string dataFolderFor(const std::string& profilePath);

  private:
    static constexpr const char* SHIPPED_FILE = "the shipped settings";
    static constexpr const char* USER_FILE = "the user's settings";
    static std::optional<nlohmann::json> parse(const std::string& text, const char* what,
                                               std::vector<std::string>& reports);
    void report(const std::string& pointer, const std::string& line) const;

    nlohmann::json values_ = nlohmann::json::object();
    // The user's file alone, to tell which file a faulty setting came from.
    nlohmann::json userValues_ = nlohmann::json::object();
    mutable std::set<std::string> reported_;
    mutable std::set<std::string> printedFrom_;
    mutable std::vector<std::string> reports_;
};

} // namespace pf
