// libFuzzer target for the level file reader (built with -DBRIMVEX_FUZZ=ON, run by `make fuzz`).
// It aborts when a refused file gives no single "file:line: ..." message, when a file is half kept, or when
// an accepted file holds a number outside what a real level can use.
#include "spikes/parser/ConfigParser.h"
#include "spikes/parser/LevelReader.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// Aborting, unlike assert, also works in a build with NDEBUG, and libFuzzer reports the abort as a
// crash and keeps the input that caused it.
void check(bool holds) {
    if (!holds) std::abort();
}

void checkLevel(const LevelTemplate& level) {
    // Worked out once from type and form, since both the random spike limit and the side check of
    // each hit's spikes below depend on it.
    const unsigned sides = LevelReader::getSideCount(level.getType(), level.getForm());
    check(level.getType() <= LevelReader::TYPE_CUSTOM);
    check(sides >= LevelReader::MIN_FORM && sides <= LevelReader::MAX_CORNERS);
    check(level.getId() <= LevelReader::MAX_ID && level.getCount() <= LevelReader::MAX_SCORE);
    check(level.getLevelCost() <= LevelReader::MAX_COST && level.getThemeCost() <= LevelReader::MAX_COST &&
          level.getBallCost() <= LevelReader::MAX_COST);
    check(!level.getStuffThemes().empty() && !level.getStuffBalls().empty());
    for (const BallTemplate& ball : level.getBalls()) {
        check(ball.getSize() > 0 && ball.getSize() <= LevelReader::MAX_BALL_SIZE);
        check(ball.getSpeed() > 0 && ball.getSpeed() <= LevelReader::MAX_BALL_SPEED);
        // Unlike size and speed, the speed modifier may be zero.
        check(ball.getSpeedMod() >= 0 && ball.getSpeedMod() <= LevelReader::MAX_SPEED_MOD);
    }
    for (const RandomSpikesTemplate& spikes : level.getRSpikesList()) {
        check(spikes.getMinSpikes() <= spikes.getMaxSpikes());
        check(spikes.getMaxSpikes() <= sides * LevelReader::MAX_SPIKES_PER_SIDE);
    }
    for (const RandomBonusesTemplate& bonuses : level.getRBonusesList())
        check(bonuses.getMax() <= LevelReader::MAX_BONUSES_AT_ONCE);
    for (const auto& [score, hit] : level.getHits()) {
        check(score <= LevelReader::MAX_SCORE);
        // Sides count from zero: with 4 sides, 0 to 3 pass and 4 aborts.
        for (const SpikeTemplate& spike : hit.getSpikes())
            check(spike.getSide() < sides &&
                  spike.getX() <= static_cast<unsigned>(LevelReader::MAX_SIDE_POSITION));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input has no terminating zero and may hold zero bytes, so the length is passed along.
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A new parser for each input, so levels from an earlier one cannot affect the checks.
    ConfigParser parser;
    std::string error;
    if (!parser.parse(text, "fuzz.xml", error)) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test on the name given to parse.
        check(error.rfind("fuzz.xml:", 0) == 0 && error.find('\n') == std::string::npos);
        check(!parser.isLoaded() && parser.getLevels().empty());
        return 0;
    }
    std::set<unsigned> ids;
    for (const LevelTemplate& level : parser.getLevels()) {
        checkLevel(level);
        // The insert reports false for an identifier already in the set, so two levels numbered 7
        // abort at the second.
        check(ids.insert(level.getId()).second);
    }
    return 0;
}
