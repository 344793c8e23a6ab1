/*
 * Turns each call into a single JSON line and sends it to stderr with one fwrite under a lock.
 */
#include "JsonLog.h"

#include "BoardWindow.h"
#include "Clock.h"

#include <cstdio>
#include <mutex>

void JsonLog::write(const char* level, const std::string& event, nlohmann::json fields) {
    static std::mutex mutex;
    nlohmann::json line = nlohmann::json::object();
    line["time"] = BoardWindow::iso8601(Clock::nowMs());
    line["level"] = level;
    line["event"] = event;
    for (auto& [key, value] : fields.items())
        line[key] = value;
    // With `replace`, bytes that are not valid UTF-8 become U+FFFD; the default handler would
    // throw from the log call.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
