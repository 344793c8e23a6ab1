#include "app/ReplayCommand.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "app/LaunchOptions.h"
#include "app/ReplayFile.h"
#include "app/ReplayStore.h"
#include "app/Simulator.h"
#include "utils/sound/SoundManager.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>

namespace {

using Json = nlohmann::ordered_json;
constexpr std::uint32_t OLD_DEVICE_FPS = 30;
constexpr std::uint32_t FULL_FPS = 60;

Json outcome(std::uint32_t score, std::uint32_t frames, std::uint32_t reward) {
    return Json{{"score", score}, {"frames", frames}, {"reward", reward}};
}

int refuse(const char* name, const std::string& why) {
    std::fprintf(stderr, "brimvex: replay: %s: %s\n", name, why.c_str());
    return ReplayCommand::EXIT_REFUSED;
}

} // namespace

int ReplayCommand::check(const ReplayRecord& record, const char* name) {
    if (record.fps != OLD_DEVICE_FPS && record.fps != FULL_FPS)
        return refuse(name, "the record's frame rate " + std::to_string(record.fps) +
                                " is not one the game runs at");
    int status = 0;
    const LevelTemplate* level = Simulator::prepareHeadless("replay", record.level, status);
    if (!level) return EXIT_REFUSED;
    Constants::setFrameRate(record.fps);

    Simulator::Options options;
    options.level = record.level;
    options.seed = record.seed;
    options.rounds = 1;
    options.replay = &record;
    ReplayRecord replayed;
    {
        Simulator sim(*level, options);
        const Simulator::Summary summary = sim.play();
        if (summary.rounds == 1) replayed = sim.lastRecord();
    }
    SoundManager::setInstance(nullptr);
    const bool match = replayed.score == record.score && replayed.frames == record.frames &&
                       replayed.reward == record.reward;
    Json line;
    line["file"] = name;
    line["level"] = record.level;
    line["gameVersion"] = record.gameVersion;
    line["recorded"] = outcome(record.score, record.frames, record.reward);
    line["replayed"] = outcome(replayed.score, replayed.frames, replayed.reward);
    line["match"] = match;
    std::cout << line.dump() << std::endl;
    return match ? 0 : EXIT_MISMATCH;
}

int ReplayCommand::run(const LaunchOptions& options) {
    ReplayRecord record;
    std::string error;
    std::string name = options.replayFile;
    if (!options.replayFile.empty()) {
        if (!ReplayFile::read(options.replayFile, record, error))
            return refuse(options.replayFile.c_str(), error);
    } else {
        const std::string profile =
            options.profilePath.empty() ? GlobalProfile::storePath() : options.profilePath;
        const ReplayStore store(profile);
        const auto kind = options.replayBest ? ReplayStore::Kind::Best : ReplayStore::Kind::Last;
        name = "level " + std::to_string(options.simLevel) + (options.replayBest ? " best" : " last");
        const std::optional<ReplayRecord> kept = store.load(options.simLevel, kind);
        if (!kept) return refuse(name.c_str(), "the profile keeps no such round");
        record = *kept;
        if (!options.replayExport.empty()) {
            if (!ReplayFile::write(options.replayExport, record, error)) return refuse(name.c_str(), error);
            if (!options.replayCheck) return 0;
        }
    }
    if (options.replayCheck) return check(record, name.c_str());
    std::fprintf(stderr, "brimvex: replay: watching a round in the window is not built yet: use --check or "
                         "--export\n");
    return EXIT_REFUSED;
}
