#pragma once
#include <nlohmann/json.hpp>

#include <string>

// One JSON object per line on stderr, each with its time and level; lines from several threads never mix.
class JsonLog {
  public:
    static void write(const char* level, const std::string& event,
                      nlohmann::json fields = nlohmann::json::object());
    static void info(const std::string& event, nlohmann::json fields = nlohmann::json::object()) {
        write("info", event, std::move(fields));
    }
    static void error(const std::string& event, nlohmann::json fields = nlohmann::json::object()) {
        write("error", event, std::move(fields));
    }
};
