#include "Rounds.h"

#include "Program.h"
#include "Secrets.h"

#include "replay/ReplayFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <unistd.h>

namespace Rounds {

namespace {

Made playOnce(unsigned level, std::uint64_t seed, double maxTime, bool bot) {
    Made made;
    char folder[] = "/tmp/brimvex-server-round-XXXXXX";
    if (!::mkdtemp(folder)) {
        made.error = "no folder";
        return made;
    }
    std::vector<std::string> argv = {
        BRIMVEX_BINARY, "sim", "--level",    std::to_string(level),   "--seed",   std::to_string(seed),
        "--rounds",     "1",   "--max-time", std::to_string(maxTime), "--record", folder};
    if (bot) argv.push_back("--bot");
    std::string out;
    const int status =
        Program::run(argv, out, 60000, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    const std::string file = std::string(folder) + "/level" + std::to_string(level) + "-round0001.bvr";
    std::string error;
    if (status != 0 || !ReplayFile::read(file, made.record, error))
        made.error = "sim failed: " + out + error;
    else {
        const std::string bytes = Program::readFile(file);
        made.bytes.assign(bytes.begin(), bytes.end());
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return made;
}

} // namespace

Made play(unsigned level, std::uint64_t seed, double maxTime, bool bot) {
    // A bot that has given up still has to find a spike; when it takes too long the simulator abandons the
    // round and records nothing. It gets longer next time.
    constexpr int TRIES = 4;
    Made made;
    for (int i = 0; i < TRIES; ++i, maxTime *= 2) {
        made = playOnce(level, seed, maxTime, bot);
        if (made.error.empty()) break;
    }
    return made;
}

std::vector<std::uint8_t> encode(const ReplayRecord& record) {
    return ReplayFile::encode(record);
}

Player newPlayer(const HttpClient& http) {
    const HttpResult r = http.request("POST", "/v1/players");
    const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
    if (r.status != 201 || !j.is_object()) return {};
    return {j.value("id", ""), j.value("secret", "")};
}

TicketAnswer ticket(const HttpClient& http, const Player& player, const std::string& body) {
    const HttpResult r = http.request("POST", "/v1/tickets", body, player.secret);
    TicketAnswer t;
    t.status = r.status;
    const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
    if (r.status != 201 || !j.is_object()) return t;
    t.ticket = j.value("ticket", "");
    t.level = j.value("level", 0u);
    t.seed = std::stoull(j.value("seed", "0"));
    return t;
}

HttpResult submit(const HttpClient& http, const Player& player, const std::string& ticket,
                  const std::vector<std::uint8_t>& bytes) {
    return http.request("POST", "/v1/rounds?ticket=" + ticket, std::string(bytes.begin(), bytes.end()),
                        player.secret, "application/octet-stream");
}

std::string idOf(const std::vector<std::uint8_t>& bytes) {
    Secrets::initialise();
    return Secrets::contentHash(bytes).substr(0, 32);
}

double waitFor(const ReplayRecord& record) {
    return record.fps ? static_cast<double>(record.frames) / record.fps : 0;
}

} // namespace Rounds
