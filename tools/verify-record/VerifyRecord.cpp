// brimvex_verify_record RES_DIR FILE.bvr...: plays each recorded round again headless and prints one JSON
// line per file with the recorded and the replayed score, frames and reward. Status 0 when every round
// ends as recorded, 1 when one does not or a file cannot be read, 2 on a wrong command line.
//
// It links the round and the replay module only (no window, no audio device, no text raster): what a
// server that verifies scores links.
#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "replay/HeadlessRound.h"
#include "replay/RecordCheck.h"
#include "replay/ReplayFile.h"
#include "spikes/Resources.h"
#include "spikes/parser/ConfigParser.h"
#include "utils/sound/SoundManager.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

constexpr int EXIT_MISMATCH = 1;
constexpr int EXIT_USAGE = 2;

nlohmann::ordered_json outcome(const ReplayRecord& r) {
    return {{"score", r.score}, {"frames", r.frames}, {"reward", r.reward}};
}

bool verify(const std::string& path) {
    ReplayRecord record;
    std::string error;
    if (!ReplayFile::read(path, record, error)) {
        std::fprintf(stderr, "brimvex_verify_record: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    const LevelTemplate* level = ConfigParser::getInstance().getLevel(record.level);
    if (!level) {
        std::fprintf(stderr, "brimvex_verify_record: %s: no level %u\n", path.c_str(), record.level);
        return false;
    }
    Constants::setFrameRate(record.fps);
    RecordCheck::Outcome result;
    {
        RecordCheck check(*level, record);
        result = check.play();
    }
    nlohmann::ordered_json line;
    line["file"] = path;
    line["recorded"] = outcome(record);
    line["replayed"] = outcome(result.replayed);
    line["match"] = result.matches;
    std::cout << line.dump() << std::endl;
    return result.matches;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: brimvex_verify_record RES_DIR FILE.bvr...\n");
        return EXIT_USAGE;
    }
    // The coins a round collects stay in memory.
    GlobalProfile::open("");
    Resources::setRoot(argv[1]);
    std::string error;
    if (!HeadlessRound::loadConfiguration(error)) {
        std::fprintf(stderr, "brimvex_verify_record: cannot read the level configuration: %s\n",
                     error.c_str());
        return EXIT_MISMATCH;
    }
    HeadlessRound::loadPictures();
    HeadlessRound::silenceSounds();
    bool all = true;
    for (int i = 2; i < argc; ++i)
        all = verify(argv[i]) && all;
    SoundManager::setInstance(nullptr);
    return all ? 0 : EXIT_MISMATCH;
}
