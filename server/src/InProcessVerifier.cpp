#include "InProcessVerifier.h"

#include "app/Constants.h"
#include "replay/RecordCheck.h"
#include "replay/ReplayFile.h"
#include "replay/RoundContext.h"
#include "spikes/parser/ConfigParser.h"

#include <memory>

namespace {

// Made on a thread's first check and kept for the next ones: the pools it holds then give back what a
// round took, as they do between a player's rounds.
RoundContext& contextOfThisThread() {
    thread_local std::unique_ptr<RoundContext> context;
    if (!context) context = std::make_unique<RoundContext>();
    return *context;
}

} // namespace

std::optional<ReplayOutcome> InProcessVerifier::replay(const std::vector<std::uint8_t>& bvr,
                                                       std::string& error) {
    ReplayRecord record;
    if (!ReplayFile::decode(bvr, record, error)) return std::nullopt;
    const LevelTemplate* level = ConfigParser::getInstance().getLevel(record.level);
    if (!level) {
        error = "the game has no level " + std::to_string(record.level);
        return std::nullopt;
    }
    contextOfThisThread();
    Constants::setFrameRate(record.fps);
    RecordCheck::Outcome result;
    {
        RecordCheck check(*level, record);
        result = check.play(std::chrono::steady_clock::now() + timeout_);
    }
    if (result.timedOut) {
        error = "the check did not end in time";
        return std::nullopt;
    }
    ReplayOutcome out;
    out.score = result.replayed.score;
    out.frames = result.replayed.frames;
    out.reward = result.replayed.reward;
    if (result.replayed.secondChance) {
        out.secondChanceAccepted = result.replayed.secondChance->accepted;
        out.secondChanceFrame = result.replayed.secondChance->frame;
    }
    return out;
}
