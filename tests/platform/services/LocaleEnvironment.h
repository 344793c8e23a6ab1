#pragma once
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

// Sets the locale variables for one test and puts the previous ones back afterwards, so a test sees
// exactly the environment it describes, whatever the machine running it uses.
class LocaleEnvironment {
  public:
    static constexpr const char* VARIABLES[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

    LocaleEnvironment() {
        for (const char* name : VARIABLES) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    LocaleEnvironment(const LocaleEnvironment&) = delete;
    LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

    void set(const char* name, const char* value) { ::setenv(name, value, 1); }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};
