/*
 * Makes real recorded rounds for the tests by running the game's simulator, and wraps the HTTP
 * calls that a round needs. A test usually goes from a new player to a ticket, plays the ticket's
 * level and seed, then submits the recorded bytes with the player's secret. Simulator failures are
 * reported per round in its error field, while the HTTP helpers return empty values or the raw
 * status.
 */
#include "Rounds.h"

#include "Program.h"
#include "Secrets.h"

#include "replay/ReplayFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace Rounds {

namespace {

// One run of `sim`: its first round on seeds[0], the next ones on the later seeds in turn.
std::vector<Made> playRunOnce(unsigned level, const std::vector<std::uint64_t>& seeds, double maxTime,
                              bool bot) {
    // One entry per seed in the same order; seeds must hold at least one, as front() is used here
    // and below.
    std::vector<Made> made(seeds.size());
    char folder[] = "/tmp/brimvex-server-round-XXXXXX";
    if (!::mkdtemp(folder)) {
        made.front().error = "no folder";
        return made;
    }
    std::vector<std::string> argv = {BRIMVEX_BINARY, "sim",
                                     "--level",      std::to_string(level),
                                     "--seed",       std::to_string(seeds.front()),
                                     "--rounds",     std::to_string(seeds.size()),
                                     "--max-time",   std::to_string(maxTime),
                                     "--record",     folder};
    // Seeds 7, 8, 9 become --seed 7, --rounds 3 and --later-seeds 8,9.
    std::string later;
    for (std::size_t i = 1; i < seeds.size(); ++i)
        later += (later.empty() ? "" : ",") + std::to_string(seeds[i]);
    if (!later.empty()) argv.insert(argv.end(), {"--later-seeds", later});
    if (bot) argv.push_back("--bot");
    std::string out;
    // SDL's dummy drivers let the simulator run without a display or a sound device.
    const int status =
        Program::run(argv, out, 60000, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        char name[32];
        // File numbers start at 1: the first round of level 2 is level2-round0001.bvr.
        std::snprintf(name, sizeof name, "-round%04zu.bvr", i + 1);
        const std::string file = std::string(folder) + "/level" + std::to_string(level) + name;
        std::string error;
        // A non-zero status fails every round of the run, without trying to read its files.
        if (status != 0 || !ReplayFile::read(file, made[i].record, error))
            made[i].error = "sim failed: " + out + error;
        else {
            // The file's exact bytes are kept beside the decoded record, so a test can submit them
            // unchanged.
            const std::string bytes = Program::readFile(file);
            made[i].bytes.assign(bytes.begin(), bytes.end());
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return made;
}

} // namespace

std::vector<Made> playRun(unsigned level, const std::vector<std::uint64_t>& seeds, double maxTime, bool bot) {
    // A bot that has given up still has to find a spike; when it takes too long the simulator abandons the
    // round and records nothing. It gets longer next time.
    constexpr int TRIES = 4;
    std::vector<Made> made;
    // A start of 10 allows 10, 20, 40, then 80. One failed round repeats the whole run, and after
    // the last try the result is returned with its errors still set.
    for (int i = 0; i < TRIES; ++i, maxTime *= 2) {
        made = playRunOnce(level, seeds, maxTime, bot);
        if (std::all_of(made.begin(), made.end(), [](const Made& m) { return m.error.empty(); })) break;
    }
    return made;
}

Made play(unsigned level, std::uint64_t seed, double maxTime, bool bot) {
    return playRun(level, {seed}, maxTime, bot).front();
}

std::vector<std::uint8_t> encode(const ReplayRecord& record) {
    return ReplayFile::encode(record);
}

Player newPlayer(const HttpClient& http) {
    const HttpResult r = http.request("POST", "/v1/players");
    // With exceptions off, a body that is not JSON gives a discarded value, which fails
    // is_object() below.
    const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
    if (r.status != 201 || !j.is_object()) return {};
    return {j.value("id", ""), j.value("secret", "")};
}

TicketAnswer ticket(const HttpClient& http, const Player& player, const std::string& body) {
    const HttpResult r = http.request("POST", "/v1/tickets", body, player.secret);
    TicketAnswer t;
    // Set before the check, so a refused ticket still shows its status to the test.
    t.status = r.status;
    const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
    if (r.status != 201 || !j.is_object()) return t;
    t.ticket = j.value("ticket", "");
    t.level = j.value("level", 0u);
    // The seed travels as a decimal string, which holds all 64 bits; a missing one becomes 0.
    t.seed = std::stoull(j.value("seed", "0"));
    return t;
}

HttpResult submit(const HttpClient& http, const Player& player, const std::string& ticket,
                  const std::vector<std::uint8_t>& bytes) {
    // Building the string from iterators keeps zero bytes in the recording.
    return http.request("POST", "/v1/rounds?ticket=" + ticket, std::string(bytes.begin(), bytes.end()),
                        player.secret, "application/octet-stream");
}

std::string idOf(const std::vector<std::uint8_t>& bytes) {
    Secrets::initialise();
    // The id is the first 32 characters of the content hash, so equal bytes give equal ids.
    return Secrets::contentHash(bytes).substr(0, 32);
}

double waitFor(const ReplayRecord& record) {
    // The round's length in seconds: 600 frames at 60 fps give 10. A record with an fps of 0 gives
    // 0 instead of a division by zero.
    return record.fps ? static_cast<double>(record.frames) / record.fps : 0;
}

} // namespace Rounds
